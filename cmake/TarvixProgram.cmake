# The program tarvix (src/main.cpp) in bin/ beside the simulated engine, and
# its prepared working folder work/ with data/ and log/ (the run command
# starts it there; the splash picture and the generated data land in it).
if(NOT TARGET tarvix_ui)
  return()
endif()
add_executable(tarvix ${CMAKE_SOURCE_DIR}/src/main.cpp)
target_link_libraries(tarvix PRIVATE tarvix_ui tarvix_warnings)
tarvix_qt_libraries_first(tarvix)
if(WIN32)
  set_target_properties(tarvix PROPERTIES WIN32_EXECUTABLE ON)
endif()
set(TARVIX_WORK_DIR ${CMAKE_BINARY_DIR}/work)
add_custom_target(tarvix_work_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TARVIX_WORK_DIR}/data ${TARVIX_WORK_DIR}/log)
tarvix_work_content(tarvix_work_folder)
# Once every directory is read: what the working folder holds (the body
# template, the firmware, the voice prompts, the pictures, the preview, the
# driver folder …) and the engine the program loads when no other is named.
function(_tarvix_program_needs)
  get_property(_content GLOBAL PROPERTY TARVIX_WORK_CONTENT)
  add_dependencies(tarvix ${_content} zelvo_sim)
endfunction()
cmake_language(DEFER CALL _tarvix_program_needs)
