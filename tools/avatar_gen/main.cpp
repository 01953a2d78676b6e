// Writes generated test avatars into a folder:
//   tarvix_avatar_gen_tool <folder>
// humanoid_vrm0.vrm, humanoid_vrm0_strided.vrm, humanoid_two_skins.vrm,
// humanoid_vrm1.vrm.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "avatar_gen/avatar_gen.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    using tarvix::avatar_gen::AvatarOptions;
    const std::filesystem::path folder = argv[1];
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
    for (const Item& item : {Item{"humanoid_vrm0.vrm", AvatarOptions{}}, Item{"humanoid_vrm0_strided.vrm", strided},
                             Item{"humanoid_two_skins.vrm", two_skins}, Item{"humanoid_vrm1.vrm", vrm1}}) {
        const auto avatar = tarvix::avatar_gen::make_humanoid(item.options);
        std::ofstream out(folder / item.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(avatar.glb.data()), static_cast<std::streamsize>(avatar.glb.size()));
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", (folder / item.name).string().c_str());
            return 1;
        }
    }
    return 0;
}
