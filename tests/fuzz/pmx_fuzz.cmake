# Seeds of the PMX fuzz target: humanoids from the generator in tools/.
set(_pmx_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/pmx_fuzz)
# The large one spans several of the file stream's 64 KiB windows.
set(_pmx_seed_files ${_pmx_seeds}/humanoid_utf16.pmx ${_pmx_seeds}/humanoid_utf8_w4.pmx ${_pmx_seeds}/small_w2.pmx
  ${_pmx_seeds}/large_w4.pmx)
add_custom_command(OUTPUT ${_pmx_seed_files}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_pmx_seeds}
  COMMAND pmx_humanoid_gen ${_pmx_seeds}/humanoid_utf16.pmx
  COMMAND pmx_humanoid_gen ${_pmx_seeds}/humanoid_utf8_w4.pmx --utf8 --width 4 --uvs 1 --foot 2 2
  COMMAND pmx_humanoid_gen ${_pmx_seeds}/small_w2.pmx --bare --width 2 --foot 2 2
  COMMAND pmx_humanoid_gen ${_pmx_seeds}/large_w4.pmx --width 4 --extra-vertices 700
  DEPENDS pmx_humanoid_gen
  COMMENT "PMX fuzz seeds")
add_custom_target(pmx_fuzz_seeds ALL DEPENDS ${_pmx_seed_files})
add_dependencies(pmx_fuzz pmx_fuzz_seeds)
