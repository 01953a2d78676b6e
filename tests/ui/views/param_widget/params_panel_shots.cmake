# Pictures of the capture-parameter and manual skeleton pages in the dark and
# the light theme, in Chinese and English, taken under Xvfb as test
# artefacts (artefacts/param_widget in the build tree), with the captions
# that do not fit.
tarvix_screenshot_program(params_panel_shots ${CMAKE_CURRENT_LIST_DIR}/params_panel_shots.cpp
  params_panel_screenshots param_widget)
