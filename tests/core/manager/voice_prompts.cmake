# The calibration tests check the generated voice prompts in the working folder.
if(TARGET tarvix_core_tests AND TARGET tarvix_voice_prompts)
  add_dependencies(tarvix_core_tests tarvix_voice_prompts)
endif()
