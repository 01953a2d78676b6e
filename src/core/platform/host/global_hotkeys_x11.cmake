# The X11 form of the system-wide hot keys grabs keys on a connection of its own.
if(NOT WIN32)
  find_package(X11 REQUIRED)
  target_link_libraries(tarvix_core PRIVATE X11::X11)
endif()
