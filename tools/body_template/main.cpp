// Writes the body-model template (format: src/formats/body_template.h).
//
//   body_template <output file> [--damaged <folder>]
//
// With --damaged, also one small damaged template per error the reader
// reports, into the folder (the fuzz target's seeds).
//
// A hand-made body of our own, about 1.79 m from the soles to the crown,
// standing in a T pose: y up, +x the wearer's left, +z forward, the pelvis
// joint at the origin, soles about 7.5 cm below the ankles (y = -0.95, where
// the body model's foot tables put them) and the crown at about y = 0.84. The joint
// positions follow ordinary adult proportions; the vertex table holds only the
// rows the body model reads, each placed on the skin next to its segment
// (trackers on the outside of thighs, shins and arms, on the lower back, the
// sternum, the forehead, the back of the hands and the top of the feet).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>
#include <utility>

#include "formats/body_template.h"

#include "common/tool_options.h"

namespace {

using tarvix::BodyTemplate;
using Vec3 = std::array<double, 3>;

// Joints of the left side; the right side mirrors x.
constexpr std::array<Vec3, BodyTemplate::joint_count> joints = {{
    {0.0, 0.0, 0.0},            // 0 pelvis
    {0.09, -0.09, -0.004},      // 1 left hip
    {-0.09, -0.09, -0.004},     // 2 right hip
    {0.0, 0.105, -0.012},       // 3 spine1
    {0.1, -0.5, 0.004},         // 4 left knee
    {-0.1, -0.5, 0.004},        // 5 right knee
    {0.0, 0.235, 0.004},        // 6 spine2
    {0.096, -0.872, -0.03},     // 7 left ankle
    {-0.096, -0.872, -0.03},    // 8 right ankle
    {0.0, 0.29, 0.012},         // 9 spine3
    {0.11, -0.935, 0.095},      // 10 left foot (ball)
    {-0.11, -0.935, 0.095},     // 11 right foot
    {0.0, 0.545, -0.012},       // 12 neck
    {0.075, 0.45, -0.005},      // 13 left collar
    {-0.075, 0.45, -0.005},     // 14 right collar
    {0.0, 0.665, 0.02},         // 15 head
    {0.175, 0.47, -0.015},      // 16 left shoulder
    {-0.175, 0.47, -0.015},     // 17 right shoulder
    {0.435, 0.47, -0.025},      // 18 left elbow
    {-0.435, 0.47, -0.025},     // 19 right elbow
    {0.695, 0.47, -0.025},      // 20 left wrist
    {-0.695, 0.47, -0.025},     // 21 right wrist
    {0.78, 0.465, -0.028},      // 22 left hand
    {-0.78, 0.465, -0.028},     // 23 right hand
}};

struct VertexPoint {
    int row;
    Vec3 position;
};

// Skin points (metres, template frame). Rows come in left/right pairs where
// the body model reads both sides.
constexpr VertexPoint vertices[] = {
    {3160, {0.0, 0.03, -0.118}},      // lower back, the pelvis tracker
    {1769, {0.02, 0.0, 0.118}},       // belly below the navel
    {3507, {0.0, 0.075, -0.112}},     // lower back, a hand higher (VR placement)
    {907, {0.168, -0.28, 0.0}},       // outer left thigh
    {4393, {-0.168, -0.28, 0.0}},     // outer right thigh
    {833, {0.1, -0.25, 0.078}},       // front of the left thigh
    {4321, {-0.1, -0.25, 0.078}},     // front of the right thigh
    {1032, {0.158, -0.36, 0.03}},     // outer left thigh above the knee (VR)
    {4516, {-0.158, -0.36, 0.03}},    // outer right thigh above the knee (VR)
    {1074, {0.104, -0.68, 0.058}},    // left shin
    {4560, {-0.104, -0.68, 0.058}},   // right shin
    {1043, {0.1, -0.62, -0.07}},      // left calf
    {4529, {-0.1, -0.62, -0.07}},     // right calf
    {3365, {0.1, -0.882, 0.06}},      // top of the left foot, the foot tracker
    {3334, {0.102, -0.87, -0.078}},   // back of the left heel (VR)
    {6734, {-0.102, -0.87, -0.078}},  // back of the right heel (VR)
    {3496, {0.0, 0.42, 0.12}},        // sternum, the chest tracker
    {751, {0.06, 0.4, -0.11}},        // left shoulder blade
    {3165, {0.0, 0.745, 0.104}},      // forehead between the eyes
    {1376, {0.3, 0.515, -0.015}},     // top of the left upper arm
    {4849, {-0.3, 0.515, -0.015}},    // top of the right upper arm
    {1642, {0.3, 0.47, 0.048}},       // front of the left upper arm (VR)
    {5149, {-0.3, 0.47, 0.048}},      // front of the right upper arm (VR)
    {1961, {0.565, 0.505, -0.025}},   // top of the left forearm
    {5424, {-0.565, 0.505, -0.025}},  // top of the right forearm
    {2067, {0.745, 0.492, -0.028}},   // back of the left hand
    {5528, {-0.745, 0.492, -0.028}},  // back of the right hand
};

BodyTemplate make_template() {
    BodyTemplate body;
    body.j = joints;
    body.v.assign(BodyTemplate::vertex_rows, Vec3{0.0, 0.0, 0.0});
    for (const VertexPoint& p : vertices) body.v[static_cast<std::size_t>(p.row)] = p.position;
    return body;
}

using Bytes = std::vector<std::uint8_t>;

void put_u32(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The start of a template: the magic, the item count, then each shape given.
Bytes header(std::uint32_t items, std::initializer_list<std::pair<std::uint32_t, std::uint32_t>> shapes = {}) {
    Bytes out(std::begin(tarvix::body_template_magic), std::end(tarvix::body_template_magic));
    put_u32(out, items);
    for (const auto& [rows, cols] : shapes) {
        put_u32(out, rows);
        put_u32(out, cols);
    }
    return out;
}

bool write_damaged(const std::filesystem::path& folder, const Bytes& good) {
    const std::size_t joints_end = 8 + 4 + 8 + 24 * BodyTemplate::joint_count;
    const Bytes joints(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(joints_end));
    const auto with_vertices = [&](std::uint32_t rows, std::uint32_t cols) {
        Bytes out = joints;
        put_u32(out, rows);
        put_u32(out, cols);
        return out;
    };
    Bytes not_finite = joints;
    std::fill(not_finite.begin() + 20, not_finite.begin() + 28, std::uint8_t{0xff});  // a NaN for the first joint's x
    Bytes trailing = good;
    trailing.push_back(0);
    const std::uint32_t rows = BodyTemplate::largest_vertex_row + 1;
    const std::vector<std::pair<const char*, Bytes>> damaged = {
        {"wrong_magic", Bytes{'T', 'V', 'X', 'B', 'O', 'D', 'Y', '2', 2, 0, 0, 0}},
        {"cut_in_count", Bytes(good.begin(), good.begin() + 10)},
        {"three_items", header(3)},
        {"joints_23", header(2, {{23, 3}})},
        {"joints_4_columns", header(2, {{BodyTemplate::joint_count, 4}})},
        {"cut_in_joints", Bytes(good.begin(), good.begin() + 100)},
        {"joint_not_finite", not_finite},
        {"cut_in_vertex_shape", joints},
        {"vertex_row_missing", with_vertices(rows - 1, 3)},
        {"vertices_2_columns", with_vertices(rows, 2)},
        {"too_many_vertices", with_vertices(0xffffffffu, 3)},
        {"cut_in_vertices", with_vertices(rows, 3)},
        {"byte_after_vertices", trailing},
    };
    for (const auto& [name, bytes] : damaged) {
        std::ofstream file(folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(argc, argv, "<output file> [--damaged <folder>]", {{"--damaged", 1}}))
        return *done;
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--damaged")) {
        std::fprintf(stderr, "usage: %s <output file> [--damaged <folder>]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out_path = argv[1];
    const std::vector<std::uint8_t> bytes = tarvix::encode_body_template(make_template());
    if (argc == 4) {
        std::error_code made;
        std::filesystem::create_directories(argv[3], made);
        if (!write_damaged(argv[3], bytes)) return 1;
    }
    std::error_code ec;
    if (out_path.has_parent_path()) std::filesystem::create_directories(out_path.parent_path(), ec);
    // Written beside the target and renamed over it, so a reader never sees half a file.
    const std::filesystem::path tmp = out_path.string() + ".tmp";
    {
        std::ofstream file(tmp, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file) {
            std::fprintf(stderr, "cannot write %s\n", tmp.string().c_str());
            return 1;
        }
    }
    std::filesystem::rename(tmp, out_path, ec);
    if (ec) {
        std::fprintf(stderr, "cannot rename %s: %s\n", tmp.string().c_str(), ec.message().c_str());
        return 1;
    }
    return 0;
}
