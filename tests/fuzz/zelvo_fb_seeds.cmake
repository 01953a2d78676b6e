# Seeds for zelvo_fb_fuzz: records the simulated engine's builders write,
# generated at build time by a small tool so none are committed.
add_executable(zelvo_fb_seed_writer ${CMAKE_CURRENT_LIST_DIR}/zelvo_fb_seed_writer.cpp
  ${CMAKE_SOURCE_DIR}/tests/formats/zelvo_fb/zelvo_fb_test_util.cpp)
target_link_libraries(zelvo_fb_seed_writer PRIVATE tarvix_formats tarvix_warnings)
target_include_directories(zelvo_fb_seed_writer PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
set(_seed_dir ${CMAKE_BINARY_DIR}/fuzz-seeds/zelvo_fb_fuzz)
add_custom_command(OUTPUT ${_seed_dir}/state.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_seed_dir}
  COMMAND zelvo_fb_seed_writer ${_seed_dir}
  DEPENDS zelvo_fb_seed_writer)
add_custom_target(zelvo_fb_fuzz_seeds ALL DEPENDS ${_seed_dir}/state.bin)
add_dependencies(zelvo_fb_fuzz zelvo_fb_fuzz_seeds)
