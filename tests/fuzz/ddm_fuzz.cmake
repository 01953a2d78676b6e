if(TARGET ddm_fuzz AND TARGET tarvix_firmware_fixtures)
  add_dependencies(ddm_fuzz tarvix_firmware_fixtures)
endif()
