# The body-model benchmark reads the generated template.
if(TARGET pose_driver_bench AND TARGET tarvix_body_template_data)
  add_dependencies(pose_driver_bench tarvix_body_template_data)
endif()
