# Widget tests use QSignalSpy and QTest's event helpers.
if(TARGET tarvix_ui_tests)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  target_link_libraries(tarvix_ui_tests PRIVATE Qt6::Test)
endif()
# tarvix_ui_tests also checks the style sheets against the rule-file reader.
if(TARGET tarvix_ui_tests)
  target_link_libraries(tarvix_ui_tests PRIVATE tarvix_style_rules)
endif()
# The staleness check of the .ts catalogues runs lupdate over the catalogue marks.
if(TARGET tarvix_ui_tests AND TARGET tarvix_i18n_marks)
  add_dependencies(tarvix_ui_tests tarvix_i18n_marks)
  target_link_libraries(tarvix_ui_tests PRIVATE tarvix_ts_fold)
endif()
# The start-up tests run the program's start-up in a process of its own.
if(TARGET tarvix_ui_tests)
  add_executable(tarvix_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup/startup_probe.cpp)
  target_link_libraries(tarvix_startup_probe PRIVATE tarvix_ui tarvix_warnings)
  add_dependencies(tarvix_startup_probe zelvo_sim)
  add_dependencies(tarvix_ui_tests tarvix_startup_probe)
endif()
