# Cross-building the client for 64-bit Windows with Debian's mingw-w64 (posix threads).
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CLIENT_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${CLIENT_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CLIENT_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CLIENT_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${CLIENT_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${CLIENT_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")
set(CLIENT_DLLTOOL ${CLIENT_MINGW_TRIPLE}-dlltool)

set(CMAKE_FIND_ROOT_PATH /usr/${CLIENT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables run through Wine when CTest or gtest discovery starts them.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
