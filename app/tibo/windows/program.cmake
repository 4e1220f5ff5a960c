# tibo.exe: the program on Windows, a GUI program with its icon, manifest and version, linked
# statically (no DLL beyond Windows' own); and tibo-<version>-win64.zip of it with its licence
# and a short README.txt.
set(TIBO_RC_DIR ${CMAKE_CURRENT_SOURCE_DIR}/windows)
math(EXPR rc_major "${PROJECT_VERSION_MAJOR}")
math(EXPR rc_minor "${PROJECT_VERSION_MINOR}")
set(TIBO_RC_VERSION "${rc_major},${rc_minor},0,0")
configure_file(windows/tibo.rc.in tibo.rc @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS windows/tibo.ico
                                                              windows/tibo.manifest)

add_executable(tibo WIN32 main.cpp command_line.cpp window_system.cpp
                          ${CMAKE_CURRENT_BINARY_DIR}/tibo.rc)
tibo_target(tibo)
target_compile_definitions(tibo PRIVATE TIBO_VERSION="${PROJECT_VERSION}")
target_link_libraries(tibo PRIVATE tibo_host tibo_assets tibo_win32)
set_target_properties(tibo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
if(TIBO_LTO_FLAGS)
  target_compile_options(tibo PRIVATE ${TIBO_LTO_FLAGS})
  target_link_options(tibo PRIVATE ${TIBO_LTO_FLAGS})
endif()

set(zip_folder ${CMAKE_CURRENT_BINARY_DIR}/zip)
set(zip ${PROJECT_BINARY_DIR}/tibo-${PROJECT_VERSION}-win64.zip)
configure_file(windows/README.txt.in ${zip_folder}/README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${zip_folder}/LICENSE COPYONLY)
add_custom_command(OUTPUT ${zip}
                   COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:tibo> ${zip_folder}/tibo.exe
                   COMMAND ${CMAKE_STRIP} ${zip_folder}/tibo.exe
                   COMMAND ${CMAKE_COMMAND} -E rm -f ${zip}
                   COMMAND ${CMAKE_COMMAND} -E chdir ${zip_folder} ${CMAKE_COMMAND} -E tar cf ${zip}
                           --format=zip tibo.exe LICENSE README.txt
                   DEPENDS tibo ${zip_folder}/README.txt ${zip_folder}/LICENSE
                   COMMENT "Packing ${zip}")
add_custom_target(tibo_zip DEPENDS ${zip})
