# The core tests load the simulated engine from bin/ as the program does.
if(TARGET tarvix_core_tests AND TARGET zelvo_sim)
  add_dependencies(tarvix_core_tests zelvo_sim)
endif()
# The control-channel test drives the simulator through simctl.
if(TARGET tarvix_core_tests AND TARGET simctl)
  add_dependencies(tarvix_core_tests simctl)
endif()
