# The firmware-update benchmark runs the driver against the simulated engine in bin/.
if(TARGET otp_update_bench AND TARGET zelvo_sim)
  add_dependencies(otp_update_bench zelvo_sim)
endif()
