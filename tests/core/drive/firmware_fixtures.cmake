# Firmware containers written by tarvix_make_firmware under the default
# password, for the container and update tests and as fuzz seeds.
set(TARVIX_FIRMWARE_FIXTURES ${CMAKE_BINARY_DIR}/test-data/firmware)
set(_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/ddm_fuzz)
# A key file that does not exist: the tool falls back to the built-in default.
set(_no_key ${TARVIX_FIRMWARE_FIXTURES}/no_key_file)
set(_fixture_outputs)
foreach(_spec "firm_small.bin;12;3000;3;1" "firm_two_seg.bin;13;2048;2;2" "firm_one.bin;14;1;1;3"
              "firm_oversized.bin;15;262145;4;4" "host_firm_small.bin;7;1500;3;5")
  list(GET _spec 0 _name)
  list(GET _spec 1 _version)
  list(GET _spec 2 _size)
  list(GET _spec 3 _pieces)
  list(GET _spec 4 _seed)
  # Small containers only make good fuzz seeds.
  if(_size LESS 10000)
    set(_seed_copy 1)
  else()
    set(_seed_copy 0)
  endif()
  add_custom_command(OUTPUT ${TARVIX_FIRMWARE_FIXTURES}/${_name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TARVIX_FIRMWARE_FIXTURES} ${_seeds}
    COMMAND tarvix_make_firmware --out ${TARVIX_FIRMWARE_FIXTURES}/${_name} --version ${_version}
            --synthetic ${_size} --seed ${_seed} --pieces ${_pieces} --key-file ${_no_key}
    COMMAND ${CMAKE_COMMAND} -E $<IF:$<BOOL:${_seed_copy}>,copy,true> ${TARVIX_FIRMWARE_FIXTURES}/${_name} ${_seeds}/${_name}
    DEPENDS tarvix_make_firmware
    COMMENT "firmware container ${_name}")
  list(APPEND _fixture_outputs ${TARVIX_FIRMWARE_FIXTURES}/${_name})
endforeach()
# A fuzz seed only: an image as one sealed frame, the form without a container.
add_custom_command(OUTPUT ${_seeds}/frame_small.bin
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_seeds}
  COMMAND tarvix_make_firmware --out ${_seeds}/frame_small.bin --form frame --synthetic 700 --seed 6 --key-file ${_no_key}
  DEPENDS tarvix_make_firmware
  COMMENT "firmware frame fuzz seed")
list(APPEND _fixture_outputs ${_seeds}/frame_small.bin)
add_custom_target(tarvix_firmware_fixtures DEPENDS ${_fixture_outputs})
add_dependencies(tarvix_core_tests tarvix_firmware_fixtures)
target_compile_definitions(tarvix_core_tests PRIVATE TARVIX_FIRMWARE_FIXTURES="${TARVIX_FIRMWARE_FIXTURES}")
