# The hardware panel's widget tests use QTest's event helpers and QSignalSpy.
if(TARGET tarvix_ui_tests)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  target_link_libraries(tarvix_ui_tests PRIVATE Qt6::Test)
endif()
