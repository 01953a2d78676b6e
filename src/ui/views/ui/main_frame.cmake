# The main window's form: tools/form writes main_frame.ui (Qt Designer's
# format) from the transcribed table main_frame.form and the form's style
# sheet, uic compiles it, and tools/form places uic's code into
# ui/views/ui/ui_main_frame.h (Ui_MainFrame): pages and scroll contents made
# under their final parents, the root's sheet given by the caller, and the
# right column's control panel made where the window wants it (its splitter).
if(NOT DEFINED TARVIX_FORM_STYLE_SHEET)
  message(FATAL_ERROR "The form needs the form's style sheet of the resource bundle (TARVIX_FORM_STYLE_SHEET)")
endif()
set(_form_dir ${CMAKE_BINARY_DIR}/generated/form)
# lupdate reads the captions from here too (src/ui/common/i18n.cmake).
set(TARVIX_FORM_UI ${_form_dir}/main_frame.ui CACHE INTERNAL "The main window's form (.ui)")
set(_form_header ${_form_dir}/ui/views/ui/ui_main_frame.h)
add_custom_command(OUTPUT ${TARVIX_FORM_UI}
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form
          --sheet ${TARVIX_FORM_STYLE_SHEET} --out ${TARVIX_FORM_UI}
  DEPENDS form_ui ${CMAKE_CURRENT_LIST_DIR}/main_frame.form ${TARVIX_FORM_STYLE_SHEET}
  COMMENT "Main window form from its table")
set(_uic_header ${_form_dir}/main_frame_uic.h)
add_custom_command(OUTPUT ${_form_header}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_form_dir}/ui/views/ui
  COMMAND Qt6::uic -o ${_uic_header} ${TARVIX_FORM_UI}
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form --place ${_uic_header}
          --host control_panel --out ${_form_header}
  DEPENDS Qt6::uic form_ui ${TARVIX_FORM_UI} ${CMAKE_CURRENT_LIST_DIR}/main_frame.form
  COMMENT "uic main_frame.ui, placed")
target_sources(tarvix_ui PRIVATE ${_form_header})
target_include_directories(tarvix_ui PUBLIC ${_form_dir})
# The text extraction needs the .ui written first.
add_custom_target(tarvix_main_frame_ui DEPENDS ${TARVIX_FORM_UI})
foreach(_extracting lupdate i18n_fold)
  if(TARGET ${_extracting})
    add_dependencies(${_extracting} tarvix_main_frame_ui)
  endif()
endforeach()
