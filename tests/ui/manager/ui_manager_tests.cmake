# The controller's tests run it on the simulated engine, loaded as the program loads it.
if(TARGET tarvix_ui_tests)
  target_sources(tarvix_ui_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/core/zelvo_worker/sim_test_util.cpp)
  if(TARGET zelvo_sim)
    add_dependencies(tarvix_ui_tests zelvo_sim)
  endif()
endif()
