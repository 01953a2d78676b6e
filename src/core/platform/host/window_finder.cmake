# The host window finder talks to the X server over XCB.
if(NOT WIN32)
  pkg_check_modules(TARVIX_XCB REQUIRED IMPORTED_TARGET xcb)
  target_link_libraries(tarvix_core PRIVATE PkgConfig::TARVIX_XCB)
endif()
