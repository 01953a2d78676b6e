# The controller's firmware-update benchmark runs the window offscreen on the
# simulated engine in bin/, with the firmware fixtures of the core tests.
if(TARGET tarvix_ui)
  add_executable(firmware_update_ui_bench ${CMAKE_CURRENT_SOURCE_DIR}/firmware_update_ui.cpp)
  tarvix_automoc(firmware_update_ui_bench)
  target_link_libraries(firmware_update_ui_bench PRIVATE tarvix_ui benchmark::benchmark Qt6::Test tarvix_warnings)
  target_include_directories(firmware_update_ui_bench PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(firmware_update_ui_bench PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  foreach(_dep zelvo_sim tarvix_firmware_fixtures)
    if(TARGET ${_dep})
      add_dependencies(firmware_update_ui_bench ${_dep})
    endif()
  endforeach()
endif()
