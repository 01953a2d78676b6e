# The toast benchmark runs widgets (a QApplication of its own, offscreen) on
# the stepped clock of the toast tests.
if(TARGET tarvix_ui)
  add_executable(toast_memory_bench ${CMAKE_CURRENT_SOURCE_DIR}/toast_memory.cpp
                 ${CMAKE_SOURCE_DIR}/tests/ui/common/toast/toast_test_util.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/ui_bench_main.cpp)
  tarvix_automoc(toast_memory_bench)
  target_link_libraries(toast_memory_bench PRIVATE tarvix_ui benchmark::benchmark tarvix_warnings)
  target_include_directories(toast_memory_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(toast_memory_bench PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
