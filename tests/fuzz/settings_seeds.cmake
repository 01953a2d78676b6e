# Seeds and dictionaries of the settings fuzz targets, written at build time
# from the catalogue by a small tool, so they follow its items.
add_executable(settings_seed_writer ${CMAKE_CURRENT_LIST_DIR}/settings_seed_writer.cpp)
target_link_libraries(settings_seed_writer PRIVATE tarvix_core tarvix_warnings)
target_include_directories(settings_seed_writer PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src
  ${CMAKE_CURRENT_LIST_DIR})
set(_settings_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds)
add_custom_command(OUTPUT ${_settings_seeds}/config_file_fuzz.dict
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_settings_seeds}/tarv_setting_fuzz ${_settings_seeds}/config_file_fuzz
  COMMAND settings_seed_writer ${_settings_seeds}
  DEPENDS settings_seed_writer)
add_custom_target(settings_fuzz_seeds ALL DEPENDS ${_settings_seeds}/config_file_fuzz.dict)
add_dependencies(tarv_setting_fuzz settings_fuzz_seeds)
add_dependencies(config_file_fuzz settings_fuzz_seeds)
