if(TARVIX_SANITIZE OR TARVIX_FUZZ OR TARVIX_COVERAGE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "The sanitizer and fuzz build needs clang (-DCMAKE_CXX_COMPILER=clang++-14)")
  endif()
endif()
if(TARVIX_SANITIZE)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${_san})
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARVIX_COVERAGE)
  # Source coverage (scripts/fuzz_coverage): the fuzz targets only replay
  # their corpora there, so the libraries go without libFuzzer's own
  # instrumentation, whose hooks the tools that link them would lack.
  add_compile_options(-fprofile-instr-generate -fcoverage-mapping)
  add_link_options(-fprofile-instr-generate)
elseif(TARVIX_FUZZ)
  # Coverage instrumentation for everything the fuzz targets reach.
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
