# The core tests load the simulated engine from bin/ as the program does.
if(TARGET tarvix_core_tests AND TARGET zelvo_sim)
  add_dependencies(tarvix_core_tests zelvo_sim)
endif()
