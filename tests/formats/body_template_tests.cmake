# The template loader's tests read the generated file as well as damaged copies.
if(TARGET tarvix_formats_tests AND TARGET tarvix_body_template_data)
  add_dependencies(tarvix_formats_tests tarvix_body_template_data)
endif()
