# The skeleton import tests read avatars made by the project's own generators.
if(TARGET tarvix_core_tests)
  target_link_libraries(tarvix_core_tests PRIVATE tarvix_avatar_gen pmx_humanoid)
endif()
