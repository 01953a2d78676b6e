# The tools of tools/ answer --help and refuse unknown options: the core
# tests run each built one (tools_options_test.cpp).
set(_tarvix_tools tarvix_avatar_gen_tool body_template tarvix_make_firmware form_ui guide_video
                  tarvix_fold_pending pmx_humanoid_gen tarvix_resource_tool simctl)
set(_tarvix_built_tools)
foreach(_tool ${_tarvix_tools})
  if(TARGET ${_tool})
    list(APPEND _tarvix_built_tools ${_tool})
  endif()
endforeach()
if(TARGET tarvix_core_tests)
  add_dependencies(tarvix_core_tests ${_tarvix_built_tools})
  list(JOIN _tarvix_built_tools "," _tarvix_tool_list)
  target_compile_definitions(tarvix_core_tests PRIVATE TARVIX_TOOLS="${_tarvix_tool_list}")
endif()
