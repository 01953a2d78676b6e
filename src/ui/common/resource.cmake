# The resource bundle (resources/tarvix.qrc), compiled by rcc into tarvix_ui.
#
# Every file of the bundle is laid into a staging folder at its resource path:
# files kept under resources/ at that path are copied, the rest are generated
# here (style sheets from the rule file, artwork rendered from SVG, the icon
# fonts from their packages, translations). The splash picture goes into the
# working folder instead (data/image/tarvix_logo_large.png).
set(_res_src ${CMAKE_SOURCE_DIR}/resources)
set(_stage ${CMAKE_BINARY_DIR}/resources/bundle)
set(_gen ${CMAKE_BINARY_DIR}/generated/ui)
set(TARVIX_WORK_DIR ${CMAKE_BINARY_DIR}/work CACHE INTERNAL "The prepared working folder")
file(MAKE_DIRECTORY ${_stage} ${_gen}/ui/common)

# -- the icon-font packages, fetched into the build tree ---------------------
set(TARVIX_ICON_FONT_PACKAGES ${CMAKE_SOURCE_DIR}/build/icon-fonts CACHE PATH
    "Folder the icon-font packages are fetched into (scripts/icon_fonts)")
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/icon_fonts ${TARVIX_ICON_FONT_PACKAGES}
                RESULT_VARIABLE _fetch)
if(NOT _fetch EQUAL 0)
  message(FATAL_ERROR "The icon-font packages could not be fetched (scripts/icon_fonts)")
endif()
# Debian's Python carries fontTools (python3-fonttools); prefer it over others.
find_program(TARVIX_PYTHON python3 HINTS /usr/bin NO_DEFAULT_PATH)
if(NOT TARVIX_PYTHON)
  find_program(TARVIX_PYTHON python3 REQUIRED)
endif()
set(_fa4_css /usr/share/fonts-font-awesome/css/font-awesome.css)
set(_fa4_ttf /usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf)
set(_jetbrains /usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Light.ttf)
foreach(_f ${_fa4_css} ${_fa4_ttf} ${_jetbrains})
  if(NOT EXISTS ${_f})
    message(FATAL_ERROR "${_f} is missing: run scripts/install")
  endif()
endforeach()

set(_icon_sets fa fa5s fa5 mdi mdi6 msc ri)
set(_icon_fonts)
foreach(_s IN LISTS _icon_sets)
  list(APPEND _icon_fonts ${_stage}/tarvix/font/icons/${_s}.ttf)
endforeach()
set(TARVIX_ICON_FONT_TABLES ${_gen}/ui/common/icon_font_tables.h)
add_custom_command(OUTPUT ${_icon_fonts} ${TARVIX_ICON_FONT_TABLES}
  COMMAND ${TARVIX_PYTHON} ${CMAKE_SOURCE_DIR}/tools/icon_fonts/make_icon_fonts.py
          --npm ${TARVIX_ICON_FONT_PACKAGES}/node_modules --fa4 ${_fa4_css} ${_fa4_ttf}
          --out ${_stage}/tarvix/font/icons --header ${TARVIX_ICON_FONT_TABLES}
  DEPENDS ${CMAKE_SOURCE_DIR}/tools/icon_fonts/make_icon_fonts.py ${CMAKE_SOURCE_DIR}/tools/icon_fonts/package-lock.json
  COMMENT "Icon fonts and their name tables")
set(_generated ${_icon_fonts})

# -- style sheets --------------------------------------------------------------
set(TARVIX_FORM_STYLE_SHEET ${_gen}/main_style.qss CACHE INTERNAL "The form's style sheet (all 127 rules)")
set(TARVIX_FORM_STYLE_HEADER ${_gen}/ui/common/main_style_sheet.h)
add_custom_command(OUTPUT ${_stage}/theme/qss/dark.qss ${TARVIX_FORM_STYLE_SHEET} ${TARVIX_FORM_STYLE_HEADER}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_stage}/theme/qss
  COMMAND tarvix_resource_tool style ${_res_src}/style/main_style.rules
          ${_stage}/theme/qss/dark.qss ${TARVIX_FORM_STYLE_SHEET} ${TARVIX_FORM_STYLE_HEADER}
  DEPENDS tarvix_resource_tool ${_res_src}/style/main_style.rules
  COMMENT "Style sheets from the rule file")
list(APPEND _generated ${_stage}/theme/qss/dark.qss)

# -- artwork -------------------------------------------------------------------
function(_tarvix_render_png svg out width height)
  get_filename_component(_dir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_dir}
    COMMAND tarvix_resource_tool png ${svg} ${out} ${width} ${height}
    DEPENDS tarvix_resource_tool ${svg}
    COMMENT "Rendering ${out}")
endfunction()
foreach(_icon success warning error information)
  _tarvix_render_png(${_res_src}/art/toast/${_icon}.svg ${_stage}/icon/icons/${_icon}.png 196 196)
  list(APPEND _generated ${_stage}/icon/icons/${_icon}.png)
endforeach()
foreach(_icon close close_gray)
  _tarvix_render_png(${_res_src}/art/toast/${_icon}.svg ${_stage}/icon/icons/${_icon}.png 134 134)
  list(APPEND _generated ${_stage}/icon/icons/${_icon}.png)
endforeach()
add_custom_command(OUTPUT ${_stage}/tarvix/images/tarvix.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_stage}/tarvix/images
  COMMAND tarvix_resource_tool ico ${_res_src}/art/tarvix_icon.svg ${_stage}/tarvix/images/tarvix.ico
  DEPENDS tarvix_resource_tool ${_res_src}/art/tarvix_icon.svg
  COMMENT "Window icon (ten sizes)")
list(APPEND _generated ${_stage}/tarvix/images/tarvix.ico)
set(TARVIX_SPLASH_PICTURE ${TARVIX_WORK_DIR}/data/image/tarvix_logo_large.png CACHE INTERNAL "")
_tarvix_render_png(${_res_src}/art/tarvix_logo_large.svg ${TARVIX_SPLASH_PICTURE} 640 400)
add_custom_target(tarvix_splash_picture ALL DEPENDS ${TARVIX_SPLASH_PICTURE})
tarvix_work_content(tarvix_splash_picture)

add_custom_command(OUTPUT ${_stage}/tarvix/font/JetBrainsMono-Light.ttf
  COMMAND ${CMAKE_COMMAND} -E copy ${_jetbrains} ${_stage}/tarvix/font/JetBrainsMono-Light.ttf
  DEPENDS ${_jetbrains})
list(APPEND _generated ${_stage}/tarvix/font/JetBrainsMono-Light.ttf)

# -- translations: compiled from resources/i18n/*.ts (see i18n.cmake) ----------
if(DEFINED TARVIX_QM_FILES)
  list(APPEND _generated ${TARVIX_QM_FILES})
endif()

# -- the bundle ----------------------------------------------------------------
# Other units add generated files to the bundle by writing them to
# ${TARVIX_BUNDLE_STAGE}/<resource path> with a custom command of their own
# fragment, appending that path to the global property TARVIX_BUNDLE_GENERATED
# and listing the resource path in resources/tarvix.qrc. The bundle is put
# together once every fragment of tarvix_ui has been read.
set(TARVIX_BUNDLE_STAGE ${_stage})
function(_tarvix_add_bundle)
  get_property(_others GLOBAL PROPERTY TARVIX_BUNDLE_GENERATED)
  set(_known ${_generated} ${_others})
  file(STRINGS ${_res_src}/tarvix.qrc _qrc_lines REGEX "<file>")
  set(_bundle_files)
  foreach(_line IN LISTS _qrc_lines)
    string(REGEX REPLACE ".*<file>(.*)</file>.*" "\\1" _path "${_line}")
    set(_staged ${_stage}/${_path})
    if(EXISTS ${_res_src}/${_path})
      add_custom_command(OUTPUT ${_staged}
        COMMAND ${CMAKE_COMMAND} -E copy ${_res_src}/${_path} ${_staged}
        DEPENDS ${_res_src}/${_path})
    elseif(NOT _staged IN_LIST _known)
      message(FATAL_ERROR "resources/tarvix.qrc lists ${_path}, which is neither under resources/ nor generated")
    endif()
    list(APPEND _bundle_files ${_staged})
  endforeach()
  set(_qrc_cpp ${_gen}/qrc_tarvix.cpp)
  add_custom_command(OUTPUT ${_qrc_cpp}
    COMMAND ${CMAKE_COMMAND} -E copy ${_res_src}/tarvix.qrc ${_stage}/tarvix.qrc
    COMMAND Qt6::rcc --name tarvix --format-version 3 -o ${_qrc_cpp} ${_stage}/tarvix.qrc
    DEPENDS ${_res_src}/tarvix.qrc ${_bundle_files}
    COMMENT "Resource bundle")
  target_sources(tarvix_ui PRIVATE ${_qrc_cpp})
endfunction()
cmake_language(DEFER CALL _tarvix_add_bundle)
target_sources(tarvix_ui PRIVATE ${TARVIX_ICON_FONT_TABLES} ${TARVIX_FORM_STYLE_HEADER})
target_include_directories(tarvix_ui PUBLIC ${_gen})
add_dependencies(tarvix_ui tarvix_splash_picture)
