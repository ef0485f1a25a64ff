# The two real-window executables; included from app/CMakeLists.txt.
if(CLIENT_BUILD_SDL)
  add_library(sdl_entry STATIC ${CMAKE_CURRENT_LIST_DIR}/sdl_entry.cpp)
  target_link_libraries(sdl_entry PUBLIC core platform_sdl desktop client_state)
  target_compile_definitions(sdl_entry PRIVATE CLIENT_VERSION="${PROJECT_VERSION}")

  add_executable(client ${CMAKE_CURRENT_LIST_DIR}/main_sdl.cpp)
  target_link_libraries(client PRIVATE sdl_entry)

  add_executable(client-fullscreen ${CMAKE_CURRENT_LIST_DIR}/main_fullscreen.cpp)
  target_link_libraries(client-fullscreen PRIVATE sdl_entry)

  # At the top of the build folder, beside the tools, where run.sh and the smoke test look.
  set_target_properties(client client-fullscreen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()
