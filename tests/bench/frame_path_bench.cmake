# The frame-path benchmark loads the simulated engine from bin/.
if(TARGET frame_path_bench AND TARGET zelvo_sim)
  add_dependencies(frame_path_bench zelvo_sim)
endif()
