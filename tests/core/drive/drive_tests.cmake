# The link's tests decode the simulated engine's frames and run the stand-in
# preview as it is laid out in the working folder.
target_include_directories(tarvix_core_tests PRIVATE ${CMAKE_SOURCE_DIR}/sim)
if(TARGET tarv3d)
  add_dependencies(tarvix_core_tests tarv3d)
endif()

# The body-model tests read the generated template from the working folder.
if(TARGET tarvix_core_tests AND TARGET tarvix_body_template_data)
  add_dependencies(tarvix_core_tests tarvix_body_template_data)
endif()
