# Warnings apply to our own targets only; third-party headers come in as
# system headers through their imported targets.
add_library(tarvix_warnings INTERFACE)
target_compile_options(tarvix_warnings INTERFACE -Wall -Wextra)
if(TARVIX_WERROR)
  target_compile_options(tarvix_warnings INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports -Wrestrict inside libstdc++'s std::string operator+ and
  # insert at -O2 (GCC bug 105651); it is a false positive in the library.
  target_compile_options(tarvix_warnings INTERFACE -Wno-restrict)
endif()
