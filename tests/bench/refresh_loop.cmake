# The refresh loop's benchmark runs UIUpdate against the simulated engine with
# the main window shown (a QApplication of its own; run it under Xvfb).
if(TARGET tarvix_ui)
  add_executable(refresh_loop_bench ${CMAKE_CURRENT_SOURCE_DIR}/refresh_loop.cpp)
  target_link_libraries(refresh_loop_bench PRIVATE tarvix_ui tarvix_warnings)
  target_include_directories(refresh_loop_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(refresh_loop_bench PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(refresh_loop_bench zelvo_sim)
endif()
