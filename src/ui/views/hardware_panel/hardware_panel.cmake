# The hardware panel's pictures, drawn by us as SVG in resources/hardware_panel
# and rendered at build: the body diagram in white and in gray lines goes into
# the resource bundle (:/tarvix/images/), the calibration step pictures and
# the magnetometer guide video into the working folder's data/image/.
set(_hp_svg ${CMAKE_SOURCE_DIR}/resources/hardware_panel)
set(_hp_work ${CMAKE_BINARY_DIR}/work/data/image)
set(_hp_bundle ${TARVIX_BUNDLE_STAGE}/tarvix/images)
file(MAKE_DIRECTORY ${_hp_work} ${_hp_bundle})

# The gray figure is the white one with its line colour changed: the
# lightest gray that reads on the light themes' near-white diagram.
set(_hp_gray_svg ${CMAKE_BINARY_DIR}/generated/hardware_panel/human_bg1_gray.svg)
file(READ ${_hp_svg}/human_bg1.svg _hp_white)
string(REPLACE "stroke=\"#ffffff\"" "stroke=\"#747474\"" _hp_gray "${_hp_white}")
file(CONFIGURE OUTPUT ${_hp_gray_svg} CONTENT "${_hp_gray}" @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_hp_svg}/human_bg1.svg)

set(_hp_diagram ${_hp_bundle}/human_bg1.png ${_hp_bundle}/human_bg1_gray.png)
add_custom_command(OUTPUT ${_hp_diagram}
  COMMAND tarvix_resource_tool png ${_hp_svg}/human_bg1.svg ${_hp_bundle}/human_bg1.png 590 1400
  COMMAND tarvix_resource_tool png ${_hp_gray_svg} ${_hp_bundle}/human_bg1_gray.png 590 1400
  DEPENDS tarvix_resource_tool ${_hp_svg}/human_bg1.svg ${_hp_gray_svg}
  COMMENT "Body diagram pictures"
  VERBATIM)
set_property(GLOBAL APPEND PROPERTY TARVIX_BUNDLE_GENERATED ${_hp_diagram})

set(_hp_media)
set(_hp_commands)
foreach(_step 0 1 2 3)
  list(APPEND _hp_media ${_hp_work}/human_bg_${_step}.png)
  list(APPEND _hp_commands
    COMMAND tarvix_resource_tool png ${_hp_svg}/human_bg_${_step}.svg ${_hp_work}/human_bg_${_step}.png 600 600)
endforeach()
add_custom_command(OUTPUT ${_hp_media}
  ${_hp_commands}
  DEPENDS tarvix_resource_tool ${_hp_svg}/human_bg_0.svg ${_hp_svg}/human_bg_1.svg ${_hp_svg}/human_bg_2.svg
          ${_hp_svg}/human_bg_3.svg
  COMMENT "Calibration step pictures data/image/human_bg_*.png"
  VERBATIM)

find_program(TARVIX_FFMPEG ffmpeg REQUIRED)
add_custom_command(OUTPUT ${_hp_work}/mag_calibrate.mp4
  COMMAND guide_video ${TARVIX_FFMPEG} ${_hp_work}/mag_calibrate.mp4
  DEPENDS guide_video
  COMMENT "Magnetometer guide video data/image/mag_calibrate.mp4"
  VERBATIM)
add_custom_target(tarvix_guide_media ALL DEPENDS ${_hp_media} ${_hp_work}/mag_calibrate.mp4)
tarvix_work_content(tarvix_guide_media)
