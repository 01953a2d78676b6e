# The frame's one-file collection, uncompressed, registered explicitly by
# register_frame_resources() (a static library would drop an initialiser).
qt_add_resources(_tarvix_frame_rc ${CMAKE_CURRENT_LIST_DIR}/frameless.qrc OPTIONS --no-compress)
target_sources(tarvix_ui PRIVATE ${_tarvix_frame_rc})
