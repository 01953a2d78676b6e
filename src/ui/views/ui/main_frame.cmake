# The main window's form: tools/form writes main_frame.ui (Qt Designer's
# format, which lupdate reads) from the transcribed table main_frame.form and
# the form's style sheet, and the form in parts the window is built from:
# uic compiles each stack page and scroll contents as a form of its own, and
# ui/views/ui/ui_main_frame.h (Ui_MainFrame) builds the form from them, each
# part made under its final parent. The one thing the parts add to the
# table is named here and nowhere else: the vertical splitters the window's
# columns are made in (--splitters: the left column's two panels, the right
# column's control panel, below the preview the window puts above it). Its
# setupUi (about 900 objects) is compiled once, in ui_main_frame.cpp, with
# little optimisation and line tables only (variable tracking gives up on it).
if(NOT DEFINED TARVIX_FORM_STYLE_SHEET)
  message(FATAL_ERROR "The form needs the form's style sheet of the resource bundle (TARVIX_FORM_STYLE_SHEET)")
endif()
set(_form_dir ${CMAKE_BINARY_DIR}/generated/form)
# lupdate reads the captions from here too (src/ui/common/i18n.cmake).
set(TARVIX_FORM_UI ${_form_dir}/main_frame.ui CACHE INTERNAL "The main window's form (.ui)")
set(_form_header ${_form_dir}/ui/views/ui/ui_main_frame.h)
set(_form_source ${_form_dir}/ui_main_frame.cpp)
# uic's code of the whole form, which the form's tests build beside the parts.
set(_form_uic ${_form_dir}/main_frame_uic.h)
add_custom_command(OUTPUT ${TARVIX_FORM_UI} ${_form_uic}
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form
          --sheet ${TARVIX_FORM_STYLE_SHEET} --out ${TARVIX_FORM_UI}
  COMMAND Qt6::uic -o ${_form_uic} ${TARVIX_FORM_UI}
  DEPENDS form_ui Qt6::uic ${CMAKE_CURRENT_LIST_DIR}/main_frame.form ${TARVIX_FORM_STYLE_SHEET}
  COMMENT "Main window form from its table")
add_custom_command(OUTPUT ${_form_header} ${_form_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_form_dir}/ui/views/ui ${_form_dir}/parts
  COMMAND form_ui --form ${CMAKE_CURRENT_LIST_DIR}/main_frame.form --sheet ${TARVIX_FORM_STYLE_SHEET}
          --parts ${_form_header} --source ${_form_source} --include ui/views/ui/ui_main_frame.h
          --uic $<TARGET_FILE:Qt6::uic> --work ${_form_dir}/parts
          --splitters "split_left=frame_2,frame_3 split_right=control_panel"
  DEPENDS form_ui Qt6::uic ${CMAKE_CURRENT_LIST_DIR}/main_frame.form ${TARVIX_FORM_STYLE_SHEET}
  COMMENT "Main window form in parts (uic)")
target_sources(tarvix_ui PRIVATE ${_form_header} ${_form_source})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set_source_files_properties(${_form_source} PROPERTIES
    COMPILE_OPTIONS "-O1;-g1" SKIP_AUTOMOC ON SKIP_AUTOUIC ON SKIP_PRECOMPILE_HEADERS ON)
endif()
target_include_directories(tarvix_ui PUBLIC ${_form_dir})
# The text extraction needs the .ui written first.
add_custom_target(tarvix_main_frame_ui DEPENDS ${TARVIX_FORM_UI} ${_form_uic})
foreach(_extracting lupdate i18n_fold)
  if(TARGET ${_extracting})
    add_dependencies(${_extracting} tarvix_main_frame_ui)
  endif()
endforeach()
