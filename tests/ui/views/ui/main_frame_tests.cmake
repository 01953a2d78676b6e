# The form's texts as lupdate extracts them from the .ui, for the test that
# compares them with the captions.
if(TARGET tarvix_ui_tests AND DEFINED TARVIX_FORM_UI)
  set(_form_texts ${CMAKE_BINARY_DIR}/generated/form/main_frame_texts.ts)
  add_custom_command(OUTPUT ${_form_texts}
    COMMAND ${CMAKE_COMMAND} -E rm -f ${_form_texts}
    COMMAND Qt6::lupdate -silent -no-obsolete ${TARVIX_FORM_UI} -ts ${_form_texts}
    DEPENDS ${TARVIX_FORM_UI}
    COMMENT "Texts of the main window form (lupdate)")
  add_custom_target(tarvix_form_texts DEPENDS ${_form_texts})
  add_dependencies(tarvix_form_texts tarvix_main_frame_ui)
  add_dependencies(tarvix_ui_tests tarvix_form_texts)
endif()

# Pictures of the four pages in the dark and the light theme at 1280 x 850,
# taken under Xvfb as test artefacts (artefacts/main_frame in the build tree),
# with the list of captions that do not fit.
tarvix_screenshot_program(main_frame_shots ${CMAKE_CURRENT_LIST_DIR}/main_frame_shots.cpp
  main_frame_screenshots main_frame)
