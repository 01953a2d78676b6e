# The body-model tests read the generated template from the working folder.
if(TARGET tarvix_core_tests AND TARGET tarvix_body_template_data)
  add_dependencies(tarvix_core_tests tarvix_body_template_data)
endif()
