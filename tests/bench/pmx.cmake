# The benchmark's 20 MB model, generated once at build time so that the
# benchmark process measures loading alone.
set(_pmx_bench_model ${CMAKE_BINARY_DIR}/bench-data/pmx_20mb.pmx)
add_custom_command(OUTPUT ${_pmx_bench_model}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/bench-data
  COMMAND pmx_humanoid_gen ${_pmx_bench_model} --extra-vertices 250000
  DEPENDS pmx_humanoid_gen
  COMMENT "20 MB PMX benchmark model")
add_custom_target(pmx_bench_model DEPENDS ${_pmx_bench_model})
add_dependencies(pmx_bench pmx_bench_model)
