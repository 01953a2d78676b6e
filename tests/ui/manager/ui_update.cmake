# The refresh thread's test runs passes against the simulated engine.
if(TARGET tarvix_ui_tests AND TARGET zelvo_sim)
  add_dependencies(tarvix_ui_tests zelvo_sim)
endif()
