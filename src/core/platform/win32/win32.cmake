# The Windows forms call advapi32 (the registry), user32, gdi32, shell32 and dwmapi.
if(WIN32)
  target_link_libraries(tarvix_core PRIVATE advapi32 user32 gdi32 shell32 dwmapi)
endif()
