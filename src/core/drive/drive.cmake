# The rotation maths and the body model reproduce exact floating-point
# results (signed zeros, evaluation order): no fast-math, no contraction.
set_source_files_properties(
  ${CMAKE_CURRENT_LIST_DIR}/utils.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filters.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PoseDriveTemp.cpp
  PROPERTIES COMPILE_OPTIONS "-ffp-contract=off;-fno-fast-math")
