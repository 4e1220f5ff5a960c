# The profile file store: a library, its tests and, with TIBO_FUZZ, its fuzz target.
set(TIBO_PROFILE_DIR ${CMAKE_CURRENT_LIST_DIR})

add_library(tibo_profile STATIC
  ${TIBO_PROFILE_DIR}/core/profile_text.cpp
  ${TIBO_PROFILE_DIR}/core/profile_file.cpp)
tibo_target(tibo_profile)
target_include_directories(tibo_profile PUBLIC ${TIBO_PROFILE_DIR}/..)

tibo_test(profile_text_test ${TIBO_PROFILE_DIR}/tests/profile_text_test.cpp)
target_link_libraries(profile_text_test PRIVATE tibo_profile)

tibo_test(profile_file_test ${TIBO_PROFILE_DIR}/tests/profile_file_test.cpp)
target_link_libraries(profile_file_test PRIVATE tibo_profile)

if(TIBO_FUZZ)
  # Built from the sources, so that the fuzzer's coverage instrumentation reaches them.
  add_executable(profile-fuzz
    ${TIBO_PROFILE_DIR}/fuzz/profile_fuzz.cpp
    ${TIBO_PROFILE_DIR}/core/profile_text.cpp)
  tibo_target(profile-fuzz)
  target_include_directories(profile-fuzz PRIVATE ${TIBO_PROFILE_DIR}/..)
  target_compile_options(profile-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(profile-fuzz PRIVATE -fsanitize=fuzzer,address,undefined)
  set_target_properties(profile-fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endif()
