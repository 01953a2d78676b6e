# Every hook of the refresh host is required: a controller that provides them
# all compiles, one that leaves one out does not. The two tests build their
# variant of refresh_hooks_required.cpp on demand (it is outside `all`).
if(TARGET tarvix_ui)
  foreach(_variant complete missing_one)
    set(_target tarvix_refresh_hooks_${_variant})
    add_library(${_target} OBJECT EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/refresh_hooks_required.cpp)
    target_include_directories(${_target} PRIVATE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${_target} PRIVATE tarvix_ui)
    add_test(NAME RefreshHooks.${_variant} COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target ${_target})
    # Two builds in one tree at once would race on its files.
    set_tests_properties(RefreshHooks.${_variant} PROPERTIES LABELS ui RESOURCE_LOCK tarvix_build_tree)
  endforeach()
  target_compile_definitions(tarvix_refresh_hooks_missing_one PRIVATE TARVIX_LEAVE_ONE_HOOK_OUT)
  # Refused for the missing hook itself, not for any other error.
  set_tests_properties(RefreshHooks.missing_one PROPERTIES PASS_REGULAR_EXPRESSION "abstract class")
endif()
