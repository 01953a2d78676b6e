# The calibration maths pins results to a fraction of a degree across
# compilers: no fast-math, no contraction.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/cal_util.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cal_analyse.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")
