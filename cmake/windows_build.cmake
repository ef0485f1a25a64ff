# Settings of the Windows build, included from the top CMakeLists.txt before any target.

# Nothing here needs SDL, the fuzzers or a sanitizer runtime (mingw-w64 has none).
set(CLIENT_BUILD_SDL OFF CACHE BOOL "" FORCE)
set(CLIENT_BUILD_FUZZ OFF CACHE BOOL "" FORCE)
set(CLIENT_SANITIZE OFF CACHE BOOL "" FORCE)
set(CLIENT_BUILD_BENCH OFF CACHE BOOL "" FORCE)

# A DLL needs no position-independent flag; GCC warns about it on this target.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)

# GCC does not keep the stack 32-byte aligned on 64-bit Windows, yet spills AVX registers
# with aligned moves (GCC bug 54412); the assembler turns them into unaligned ones, so the
# AVX2 and AVX-512 paths are safe at any optimisation level.
add_compile_options(-Wa,-muse-unaligned-vector-move)

# The executables and the DLL run on a bare system: the compiler's own runtimes (libgcc,
# libstdc++, winpthread) are linked in rather than shipped as DLLs beside them.
add_link_options(-static-libgcc -static-libstdc++ -static)

# The sample world comes from the Linux worldgen (the content libraries are not cross-built).
set(CLIENT_SAMPLE_WORLD "" CACHE PATH "Folder holding the sample world for the Windows package")
# The Linux build whose worldgen and isowalk-replay the Windows tests use (scripts/windows.sh).
set(CLIENT_HOST_TOOLS "" CACHE PATH "Linux build folder holding isowalk-replay, for the Wine tests")

set(CLIENT_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/isowalk-${PROJECT_VERSION}-windows-x86_64.zip)
