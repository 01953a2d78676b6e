# Seeds for pickle_fuzz: a structure or an error of the reader each, written
# at build time by a small tool (tests/fuzz/corpus/pickle_fuzz/ keeps what
# campaigns found).
add_executable(pickle_seed_writer ${CMAKE_CURRENT_LIST_DIR}/pickle_seed_writer.cpp)
target_link_libraries(pickle_seed_writer PRIVATE tarvix_formats tarvix_warnings)
target_include_directories(pickle_seed_writer PRIVATE ${CMAKE_SOURCE_DIR}/src)
set(_pickle_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/pickle_fuzz)
add_custom_command(OUTPUT ${_pickle_seeds}/scalars
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_pickle_seeds}
  COMMAND pickle_seed_writer ${_pickle_seeds}
  DEPENDS pickle_seed_writer)
add_custom_target(pickle_fuzz_seeds ALL DEPENDS ${_pickle_seeds}/scalars)
add_dependencies(pickle_fuzz pickle_fuzz_seeds)
