# Widget tests use QSignalSpy and QTest's event helpers.
if(TARGET tarvix_ui_tests)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  target_link_libraries(tarvix_ui_tests PRIVATE Qt6::Test)
endif()
# tarvix_ui_tests also checks the style sheets against the rule-file reader.
if(TARGET tarvix_ui_tests)
  target_link_libraries(tarvix_ui_tests PRIVATE tarvix_style_rules)
endif()
# The staleness check of the .ts catalogues reads them with the fold's reader,
# and the fold tool is run on catalogues of the test's own.
if(TARGET tarvix_ui_tests AND TARGET tarvix_ts_fold)
  target_link_libraries(tarvix_ui_tests PRIVATE tarvix_ts_fold)
  add_dependencies(tarvix_ui_tests tarvix_fold_pending)
  target_compile_definitions(tarvix_ui_tests PRIVATE TARVIX_FOLD_PENDING="$<TARGET_FILE:tarvix_fold_pending>")
endif()
# The start-up tests run the program's start-up in a process of its own.
if(TARGET tarvix_ui_tests)
  add_executable(tarvix_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup/startup_probe.cpp)
  target_link_libraries(tarvix_startup_probe PRIVATE tarvix_ui tarvix_warnings)
  target_include_directories(tarvix_startup_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(tarvix_startup_probe PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  tarvix_qt_libraries_first(tarvix_startup_probe)
  add_dependencies(tarvix_startup_probe zelvo_sim)
  add_dependencies(tarvix_ui_tests tarvix_startup_probe)
endif()
# A screenshot program: built from `source` beside the tests, and run as the
# test `test_name` under Xvfb (when there is one), writing its pictures to
# artefacts/<folder> in the build tree.
function(tarvix_screenshot_program name source test_name folder)
  if(NOT TARGET tarvix_ui)
    return()
  endif()
  add_executable(${name} ${source})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE TARVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE tarvix_ui tarvix_warnings)
  find_program(TARVIX_XVFB_RUN xvfb-run)
  if(TARVIX_XVFB_RUN)
    add_test(NAME ${test_name}
      COMMAND ${TARVIX_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
              $<TARGET_FILE:${name}> ${CMAKE_BINARY_DIR}/artefacts/${folder})
    set_tests_properties(${test_name} PROPERTIES LABELS ui ENVIRONMENT "QT_QPA_PLATFORM=xcb")
  endif()
endfunction()
