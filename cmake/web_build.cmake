# Settings of the browser build (emcmake cmake), included from the top CMakeLists.txt before
# any target: the core and the browser host compiled to WebAssembly. The content libraries,
# the tools and the suites stay native; the build tools it needs (the font packer) come from a
# native build.

set(CLIENT_BUILD_SDL OFF CACHE BOOL "" FORCE)
set(CLIENT_BUILD_FUZZ OFF CACHE BOOL "" FORCE)
set(CLIENT_SANITIZE OFF CACHE BOOL "" FORCE)
set(CLIENT_BUILD_BENCH OFF CACHE BOOL "" FORCE)
set(CLIENT_BUILD_TESTS OFF CACHE BOOL "" FORCE)

# WebAssembly SIMD (every current browser has it): the compiler vectorises the scalar blitter
# kernels' loops and the host's pixel conversion with it.
add_compile_options(-msimd128)
add_link_options(-msimd128)

# The native build whose unifont_pack packs the font table (scripts/web.sh).
set(CLIENT_HOST_TOOLS "" CACHE PATH "Native build folder holding unifont_pack")
# client_host_tool(NAME FOLDER): the native program NAME from CLIENT_HOST_TOOLS (in FOLDER
# there, or at its top) as an imported target of that name.
function(client_host_tool name folder)
  find_program(tool_path ${name} PATHS ${CLIENT_HOST_TOOLS}/${folder} ${CLIENT_HOST_TOOLS}
               NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH NO_CACHE)
  if(NOT tool_path)
    message(FATAL_ERROR "The browser build needs CLIENT_HOST_TOOLS: a native build folder holding ${name}")
  endif()
  add_executable(${name} IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${tool_path})
endfunction()
client_host_tool(unifont_pack tools/build/fontgen)
# And its codepage_pack: the code page tables as glibc's iconv converts them.
client_host_tool(codepage_pack tools/build/codepagegen)

# nlohmann-json is header-only: Debian's headers, seen through a folder that holds only them,
# so that no other native header comes before emscripten's own.
find_path(CLIENT_NLOHMANN_INCLUDE nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT CLIENT_NLOHMANN_INCLUDE)
  message(FATAL_ERROR "nlohmann/json.hpp not found: install the Debian package 'nlohmann-json3-dev'")
endif()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/native-headers)
file(CREATE_LINK ${CLIENT_NLOHMANN_INCLUDE}/nlohmann ${CMAKE_BINARY_DIR}/native-headers/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/native-headers)
