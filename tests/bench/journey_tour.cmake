# journey_tour: screenshots of every page and panel and the soak run, on the
# real program under Xvfb (scripts/journey_screenshots, scripts/soak).
if(TARGET tarvix_journey_tests)
  set(_journeys ${CMAKE_SOURCE_DIR}/tests/journeys)
  add_executable(journey_tour ${CMAKE_CURRENT_LIST_DIR}/journey_tour.cpp ${_journeys}/journey_test_util.cpp
    ${_journeys}/a11y_test_util.cpp ${_journeys}/window_test_util.cpp)
  target_link_libraries(journey_tour PRIVATE tarvix_formats Qt6::Core Qt6::Gui Qt6::DBus GTest::gtest tarvix_warnings)
  target_include_directories(journey_tour PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_compile_definitions(journey_tour PRIVATE TARVIX_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(journey_tour tarvix_journey_tests)
endif()
