# The finishing window's test is compiled alone: the batches of the widget
# tests stay as they were (two of the form's tests cannot share one).
if(TARGET tarvix_ui_tests)
  set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/finishing_window_test.cpp
                              TARGET_DIRECTORY tarvix_ui_tests PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
