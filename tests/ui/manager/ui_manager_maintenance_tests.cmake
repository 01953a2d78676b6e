# The maintenance tests flash the firmware fixtures and step the simulated
# radio as the core's radio tests do.
if(TARGET tarvix_ui_tests)
  target_sources(tarvix_ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/drive/radio_sim_test_util.cpp)
  if(TARGET tarvix_firmware_fixtures)
    add_dependencies(tarvix_ui_tests tarvix_firmware_fixtures)
  endif()
  target_compile_definitions(tarvix_ui_tests PRIVATE TARVIX_FIRMWARE_FIXTURES="${CMAKE_BINARY_DIR}/test-data/firmware")
endif()
