// Writes generated test avatars into a folder:
//   tarvix_avatar_gen_tool <folder> [--fuzz-seeds]
// humanoid_vrm0.vrm, humanoid_vrm0_strided.vrm, humanoid_two_skins.vrm,
// humanoid_vrm1.vrm. With --fuzz-seeds, small ones of each kind also in the
// split form of vrm_fuzz (a 0 byte, the JSON text, a NUL byte, the binary
// chunk), named *.split.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "avatar_gen/avatar_gen.h"

#include "common/tool_options.h"

namespace {

bool write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::fprintf(stderr, "cannot write %s\n", path.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(argc, argv, "<folder> [--fuzz-seeds]", {{"--fuzz-seeds"}})) return *done;
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--fuzz-seeds") != 0)) {
        std::fprintf(stderr, "usage: %s <folder> [--fuzz-seeds]\n", argv[0]);
        return 2;
    }
    using tarvix::avatar_gen::AvatarOptions;
    const std::filesystem::path folder = argv[1];
    const bool fuzz_seeds = argc == 3;
    std::filesystem::create_directories(folder);
    struct Item {
        const char* name;
        AvatarOptions options;
    };
    AvatarOptions strided;
    strided.strided = true;
    AvatarOptions two_skins;
    two_skins.second_skin_for_feet = true;
    AvatarOptions vrm1;
    vrm1.version = AvatarOptions::Version::vrm1;
    for (Item item : {Item{"humanoid_vrm0.vrm", AvatarOptions{}}, Item{"humanoid_vrm0_strided.vrm", strided},
                      Item{"humanoid_two_skins.vrm", two_skins}, Item{"humanoid_vrm1.vrm", vrm1}}) {
        const auto avatar = tarvix::avatar_gen::make_humanoid(item.options);
        if (!write(folder / item.name, std::string(avatar.glb.begin(), avatar.glb.end()))) return 1;
        if (!fuzz_seeds) continue;
        item.options.sole_grid = 3;
        const auto parts = tarvix::avatar_gen::make_humanoid_parts(item.options);
        const std::string split = std::string(1, '\0') + tarvix::importer::to_json_text(parts.json) + std::string(1, '\0') +
                                  std::string(parts.bin.begin(), parts.bin.end());
        if (!write(folder / (std::string(item.name) + ".split"), split)) return 1;
    }
    return 0;
}
