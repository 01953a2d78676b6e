# The hardware panel's tests under a private X server: the 3D preview host
# with the stand-in preview, the guide video through Qt Multimedia, and the
# screenshots (build/screenshots/, looked at by hand; never committed).
if(NOT TARGET tarvix_ui)
  return()
endif()
find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(TARVIX_TEST_XCB REQUIRED IMPORTED_TARGET xcb)
set(_x11_dir ${CMAKE_CURRENT_LIST_DIR})
add_executable(tarvix_ui_x11_tests
  ${_x11_dir}/x11_main.cpp ${_x11_dir}/preview_host_x11.cpp ${_x11_dir}/panel_screenshots_x11.cpp)
tarvix_automoc(tarvix_ui_x11_tests)
target_include_directories(tarvix_ui_x11_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
# Qt Multimedia of its own for the video file's check and a look into the
# guide's video widget; the guide's player and widget are the media module's.
target_link_libraries(tarvix_ui_x11_tests PRIVATE tarvix_ui Qt6::Test GTest::gtest tarvix_warnings PkgConfig::TARVIX_TEST_XCB
  Qt6::Multimedia Qt6::MultimediaWidgets)
target_compile_definitions(tarvix_ui_x11_tests PRIVATE
  TARVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(tarvix_ui_x11_tests tarv3d tarvix_guide_media)
add_test(NAME tarvix_ui_x11_tests COMMAND tarvix_ui_x11_tests)
# The preview's start and its window's appearance are timed against real
# processes: run alone, so a loaded machine does not starve them.
set_tests_properties(tarvix_ui_x11_tests PROPERTIES LABELS ui TIMEOUT 600 RUN_SERIAL TRUE)
