# The engine record schema, compiled by flatc into zelvo_fb_generated.h.
tarvix_flatbuffers(tarvix_formats ${CMAKE_CURRENT_LIST_DIR}/zelvo_fb.fbs)
