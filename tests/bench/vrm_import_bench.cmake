# The importer benchmark builds its avatar with the generator in tools/.
if(TARGET vrm_import_bench)
  target_link_libraries(vrm_import_bench PRIVATE tarvix_avatar_gen)
endif()
