# In-process journeys: the program's start-up in the test binary, its window
# on an X server of the test's own. gtest_discover_tests gives every journey
# a CTest entry, and so a process, of its own.
if(TARVIX_WITH_UI AND TARGET tarvix_ui AND TARGET tarvix)
  find_package(Qt6 6.4 REQUIRED COMPONENTS Test)
  file(GLOB _inproc_journeys CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/inproc/*_journey.cpp)
  add_executable(tarvix_inproc_journeys
    ${_inproc_journeys}
    ${CMAKE_CURRENT_LIST_DIR}/inproc_journey_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journey_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/core/zelvo_worker/sim_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/core/drive/radio_sim_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/inproc_journey_main.cpp)
  tarvix_batch(tarvix_inproc_journeys)
  tarvix_automoc(tarvix_inproc_journeys)
  tarvix_precompile(tarvix_inproc_journeys <QtWidgets> <QtTest> <gmock/gmock.h> <gtest/gtest.h>)
  target_include_directories(tarvix_inproc_journeys PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tarvix_inproc_journeys PRIVATE tarvix_ui Qt6::Test GTest::gmock GTest::gtest tarvix_warnings)
  target_compile_definitions(tarvix_inproc_journeys PRIVATE
    TARVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(tarvix_inproc_journeys tarvix zelvo_sim)
  # The avatar journey makes its avatars with the generators of tools/.
  foreach(_shipped tarv3d tarvix_body_template_data tarvix_sim_firmware tarvix_firmware_fixtures
                   tarvix_avatar_gen_tool pmx_humanoid_gen)
    if(TARGET ${_shipped})
      add_dependencies(tarvix_inproc_journeys ${_shipped})
    endif()
  endforeach()
  # The time limit is a backstop for a hang: a wait that reaches its own
  # limit (support/wait_limit.h, up to four minutes here) reports first.
  gtest_discover_tests(tarvix_inproc_journeys
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "inproc."
    PROPERTIES LABELS journey RUN_SERIAL TRUE TIMEOUT 600
      ENVIRONMENT "TARVIX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endif()

# The language tour: one process a language (each starts the program once).
if(TARVIX_WITH_UI AND TARGET tarvix_ui AND TARGET tarvix)
  add_executable(tarvix_language_tour
    ${CMAKE_SOURCE_DIR}/tests/journeys/language_tour.cpp
    ${CMAKE_CURRENT_LIST_DIR}/inproc_journey_util.cpp
    ${CMAKE_CURRENT_LIST_DIR}/journey_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/core/zelvo_worker/sim_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/core/drive/radio_sim_test_util.cpp
    ${CMAKE_SOURCE_DIR}/tests/support/inproc_journey_main.cpp)
  tarvix_automoc(tarvix_language_tour)
  target_include_directories(tarvix_language_tour PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(tarvix_language_tour PRIVATE tarvix_ui Qt6::Test GTest::gmock GTest::gtest tarvix_warnings)
  target_compile_definitions(tarvix_language_tour PRIVATE
    TARVIX_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(tarvix_language_tour tarvix zelvo_sim)
  foreach(_shipped tarv3d tarvix_body_template_data tarvix_sim_firmware tarvix_firmware_fixtures)
    if(TARGET ${_shipped})
      add_dependencies(tarvix_language_tour ${_shipped})
    endif()
  endforeach()
  gtest_discover_tests(tarvix_language_tour
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    TEST_PREFIX "languages."
    PROPERTIES LABELS languages TIMEOUT 600
      ENVIRONMENT "TARVIX_TEST_TMP=${CMAKE_BINARY_DIR}/test-tmp")
endif()
