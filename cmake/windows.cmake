# The build for Windows: GoogleTest built from its sources (Debian's googletest package has them),
# and every test program run under Wine in a prefix of the build folder's own.
set(TIBO_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources, built for Windows")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
add_subdirectory(${TIBO_GTEST_SOURCE} googletest EXCLUDE_FROM_ALL SYSTEM)

find_program(WINE_PROGRAM wine)
find_program(WINESERVER_PROGRAM wineserver)
# Made once for the build folder (tools/wine-prefix); the tests run in it without a display. Wine
# says nothing of its own (WINEDEBUG=-all) and offers no Mono or Gecko.
set(TIBO_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine/console)
set(TIBO_WINE_ENVIRONMENT WINEPREFIX=${TIBO_WINE_PREFIX} WINEDEBUG=-all
    WINEDLLOVERRIDES=mscoree,mshtml= DISPLAY=)
set(CMAKE_CROSSCOMPILING_EMULATOR env ${TIBO_WINE_ENVIRONMENT} ${WINE_PROGRAM})

if(WINE_PROGRAM)
  add_test(NAME wine_prefix
           COMMAND env ${TIBO_WINE_ENVIRONMENT} sh ${PROJECT_SOURCE_DIR}/tools/wine-prefix)
  set_tests_properties(wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
endif()

# A test program built for Windows is one CTest test, run under Wine: each start costs Wine's
# start-up, so its tests run in one go. PROPERTIES go to the test.
function(tibo_wine_test name)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix ${ARGN})
endfunction()
