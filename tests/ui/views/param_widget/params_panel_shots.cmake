# Pictures of the capture-parameter and manual skeleton pages in the dark and
# the light theme, in Chinese and English, taken under Xvfb as test
# artefacts (artefacts/param_widget in the build tree), with the captions
# that do not fit.
if(TARGET tarvix_ui)
  add_executable(params_panel_shots ${CMAKE_CURRENT_LIST_DIR}/params_panel_shots.cpp)
  target_include_directories(params_panel_shots PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(params_panel_shots PRIVATE TARVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(params_panel_shots PRIVATE tarvix_ui tarvix_warnings)
  find_program(TARVIX_XVFB_RUN xvfb-run)
  if(TARVIX_XVFB_RUN)
    add_test(NAME params_panel_screenshots
      COMMAND ${TARVIX_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:params_panel_shots> ${CMAKE_BINARY_DIR}/artefacts/param_widget)
    set_tests_properties(params_panel_screenshots PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endif()
