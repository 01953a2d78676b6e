# The Windows forms call advapi32 (the registry), user32, gdi32, shell32 and dwmapi.
if(WIN32)
  target_link_libraries(tarvix_core PRIVATE advapi32 user32 gdi32 shell32 dwmapi)
  # Our own pipe helper library, which the preview pipe loads from drive/
  # below the working folder: the run needs it copied there.
  add_library(sec_pipe SHARED ${CMAKE_CURRENT_LIST_DIR}/sec_pipe/sec_pipe.c)
  set_target_properties(sec_pipe PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/drive)
  target_link_libraries(sec_pipe PRIVATE advapi32)
  add_dependencies(tarvix_core sec_pipe)
endif()
