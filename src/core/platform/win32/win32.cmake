# The Windows forms call user32, gdi32, shell32 and dwmapi.
if(WIN32)
  target_link_libraries(tarvix_core PRIVATE user32 gdi32 shell32 dwmapi)
endif()
