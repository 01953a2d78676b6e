# The frame's title bar hands its drag to the X11 window manager over XCB.
if(NOT WIN32)
  pkg_check_modules(TARVIX_UI_XCB REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(tarvix_ui PRIVATE PkgConfig::TARVIX_UI_XCB)
endif()
