# Seeds of vrm_fuzz: the generated test avatars, written at build time (again
# whenever the generator changes).
if(TARGET vrm_fuzz AND TARGET tarvix_avatar_gen_tool)
  set(_vrm_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/vrm_fuzz)
  add_custom_command(OUTPUT ${_vrm_seeds}/humanoid_vrm0.vrm
    COMMAND tarvix_avatar_gen_tool ${_vrm_seeds} --fuzz-seeds
    DEPENDS tarvix_avatar_gen_tool
    COMMENT "Generating vrm_fuzz seeds")
  add_custom_target(vrm_fuzz_seeds ALL DEPENDS ${_vrm_seeds}/humanoid_vrm0.vrm)
  add_dependencies(vrm_fuzz vrm_fuzz_seeds)
endif()
