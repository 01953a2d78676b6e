# Seeds of vrm_fuzz: the generated test avatars, written at build time.
if(TARGET vrm_fuzz AND TARGET tarvix_avatar_gen_tool)
  add_custom_command(TARGET vrm_fuzz POST_BUILD
    COMMAND tarvix_avatar_gen_tool ${CMAKE_BINARY_DIR}/fuzz-seeds/vrm_fuzz --fuzz-seeds
    COMMENT "Generating vrm_fuzz seeds")
endif()
