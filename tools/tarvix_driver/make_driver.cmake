# Writes the stand-in driver library OUT for the program version VERSION.
if(NOT OUT)
  message(FATAL_ERROR "make_driver.cmake: OUT is not set")
endif()
get_filename_component(_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${_dir})
file(WRITE ${OUT}.tmp "Tarvix SteamVR driver (stand-in, not loadable)\nversion ${VERSION}\n")
file(RENAME ${OUT}.tmp ${OUT})
