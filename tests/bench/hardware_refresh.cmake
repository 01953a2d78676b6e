# The hardware panel's refresh pass with 15 live trackers, on widgets
# (a QApplication of its own, offscreen).
if(TARGET tarvix_ui)
  add_executable(hardware_refresh_bench ${CMAKE_CURRENT_SOURCE_DIR}/hardware_refresh.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/ui_bench_main.cpp)
  tarvix_automoc(hardware_refresh_bench)
  target_link_libraries(hardware_refresh_bench PRIVATE tarvix_ui benchmark::benchmark tarvix_warnings)
  target_include_directories(hardware_refresh_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(hardware_refresh_bench PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
