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
add_dependencies(tarvix tarvix_work_folder)
# The engine the program loads when no other is named.
if(TARGET zelvo_sim)
  add_dependencies(tarvix zelvo_sim)
else()
  cmake_language(DEFER CALL add_dependencies tarvix zelvo_sim)
endif()
