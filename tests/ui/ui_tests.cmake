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
