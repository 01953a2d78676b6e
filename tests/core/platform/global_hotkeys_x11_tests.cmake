# The hot-key tests change the private X server's keyboard mapping themselves.
if(TARGET tarvix_core_tests AND UNIX AND NOT APPLE)
  find_package(X11 REQUIRED)
  target_link_libraries(tarvix_core_tests PRIVATE X11::X11)
endif()
