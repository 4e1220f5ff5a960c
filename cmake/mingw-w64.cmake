# Cross-building Tibo for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64):
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# `make win` does this. The POSIX-threads flavour of the compiler: the standard library's threads
# need it; everything is linked statically, so the program needs no DLL beyond Windows' own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TIBO_MINGW_PREFIX x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${TIBO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TIBO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TIBO_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TIBO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
