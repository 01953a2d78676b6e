# The PMX tests build their models with the humanoid builder of tools/.
target_link_libraries(tarvix_formats_tests PRIVATE pmx_humanoid)
