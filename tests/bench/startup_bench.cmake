# startup_bench: its own main (it starts programs and times them), so it is
# not one of the Google Benchmark programs; it needs the start-up probe.
if(TARGET tarvix_startup_probe)
  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench_main.cpp)
  target_link_libraries(startup_bench PRIVATE Qt6::Widgets tarvix_warnings)
  target_include_directories(startup_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(startup_bench PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(startup_bench tarvix_startup_probe)
endif()
