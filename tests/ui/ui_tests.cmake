# tarvix_ui_tests also checks the style sheets against the rule-file reader.
if(TARGET tarvix_ui_tests)
  target_link_libraries(tarvix_ui_tests PRIVATE tarvix_style_rules)
endif()
