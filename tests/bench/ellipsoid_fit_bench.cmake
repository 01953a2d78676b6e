# The fit benchmark measures the conditioning with Eigen itself.
if(TARGET ellipsoid_fit_bench)
  target_link_libraries(ellipsoid_fit_bench PRIVATE Eigen3::Eigen)
endif()
