# The main window's form: tools/form writes main_frame.ui (Qt Designer's
# format) from the transcribed table main_frame.form and the form's style
# sheet, uic compiles it, and tools/form places uic's code (pages and scroll
# contents made under their final parents, the root's sheet given by the
# caller, the right column's control panel and the left column's two panels
# made where the window wants them, in their splitters). Then setupUi and
# retranslateUi (about 900 objects) are moved out of the header
# ui/views/ui/ui_main_frame.h (Ui_MainFrame) into one source of the library,
# compiled once with little optimisation and line tables only: inline, every
# unit that made the form compiled them again, for minutes each (variable
# tracking gave up on them).
if(NOT DEFINED TARVIX_FORM_STYLE_SHEET)
  message(FATAL_ERROR "The form needs the form's style sheet of the resource bundle (TARVIX_FORM_STYLE_SHEET)")
endif()
set(_form_dir ${CMAKE_BINARY_DIR}/generated/form)
# lupdate reads the captions from here too (src/ui/common/i18n.cmake).
set(TARVIX_FORM_UI ${_form_dir}/main_frame.ui CACHE INTERNAL "The main window's form (.ui)")
set(_form_header ${_form_dir}/ui/views/ui/ui_main_frame.h)
set(_form_source ${_form_dir}/ui_main_frame.cpp)
set(_form_uic ${_form_dir}/main_frame_uic.h)
add_custom_command(OUTPUT ${TARVIX_FORM_UI}
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form
          --sheet ${TARVIX_FORM_STYLE_SHEET} --out ${TARVIX_FORM_UI}
  DEPENDS form_ui ${CMAKE_CURRENT_LIST_DIR}/main_frame.form ${TARVIX_FORM_STYLE_SHEET}
  COMMENT "Main window form from its table")
set(_form_placed ${_form_dir}/uic/main_frame_placed.h)
add_custom_command(OUTPUT ${_form_header} ${_form_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_form_dir}/ui/views/ui ${_form_dir}/uic
  COMMAND Qt6::uic -o ${_form_uic} ${TARVIX_FORM_UI}
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form --place ${_form_uic}
          --host control_panel,frame_2,frame_3,page_1,page_2,page_3 --out ${_form_placed}
  COMMAND ${CMAKE_COMMAND} -DIN=${_form_placed} -DHEADER=${_form_header} -DSOURCE=${_form_source}
          -DINCLUDE=ui/views/ui/ui_main_frame.h -DFORM=MainFrame -P ${CMAKE_SOURCE_DIR}/cmake/TarvixSplitForm.cmake
  DEPENDS Qt6::uic form_ui ${TARVIX_FORM_UI} ${CMAKE_CURRENT_LIST_DIR}/main_frame.form
          ${CMAKE_SOURCE_DIR}/cmake/TarvixSplitForm.cmake
  COMMENT "uic main_frame.ui, placed and split")
target_sources(tarvix_ui PRIVATE ${_form_header} ${_form_source})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set_source_files_properties(${_form_source} PROPERTIES
    COMPILE_OPTIONS "-O1;-g1" SKIP_AUTOMOC ON SKIP_AUTOUIC ON SKIP_PRECOMPILE_HEADERS ON)
endif()
target_include_directories(tarvix_ui PUBLIC ${_form_dir})
# The text extraction needs the .ui written first.
add_custom_target(tarvix_main_frame_ui DEPENDS ${TARVIX_FORM_UI})
foreach(_extracting lupdate i18n_fold)
  if(TARGET ${_extracting})
    add_dependencies(${_extracting} tarvix_main_frame_ui)
  endif()
endforeach()
