# The importer tests build their avatars with the generator in tools/.
target_link_libraries(tarvix_formats_tests PRIVATE tarvix_avatar_gen)
