// Recordings: BVH export, the simulator's own recording format "tarv_anim"
// (written and read back), and the pose block of the VMD export.
//
// tarv_anim: "TVA1", uint32 frame count (little-endian), then that many
// frames of the frame layout in sim_frame.h.
#include <QByteArray>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <filesystem>

#include <cmath>
#include <cstring>
#include <fmt/format.h>

#include "sim_world.h"

namespace zelvo_sim {
namespace {

// Indexed by joint like the two tables below, so the three must stay in step. -1 marks the root;
// joint 18, left_elbow, has parent 16, left_shoulder.
constexpr int kParents[kFrameJoints] = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};
constexpr const char* kNames[kFrameJoints] = {
    "pelvis",     "left_hip",    "right_hip",      "spine1",         "left_knee",  "right_knee",
    "spine2",     "left_ankle",  "right_ankle",    "spine3",         "left_foot",  "right_foot",
    "neck",       "left_collar", "right_collar",   "head",           "left_shoulder", "right_shoulder",
    "left_elbow", "right_elbow", "left_wrist",     "right_wrist",    "left_hand",  "right_hand"};
// Offsets from the parent in centimetres, z up, the body facing -x, +y its right.
constexpr double kOffsets[kFrameJoints][3] = {
    {0, 0, 95},   {0, -9, -7},  {0, 9, -7},   {0, 0, 10},  {0, -1, -38}, {0, 1, -38}, {0, 0, 13},   {0, 0, -40},
    {0, 0, -40},  {0, 0, 5},    {-12, 0, -6}, {-12, 0, -6}, {0, 0, 20},  {0, -7, 12}, {0, 7, 12},   {0, 0, 10},
    {0, -11, 2},  {0, 11, 2},   {0, -26, 0},  {0, 26, 0},  {0, -25, 0}, {0, 25, 0},  {0, -8, 0},   {0, 8, 0}};

bool has_children(int joint) {
    for (int parent : kParents)
        if (parent == joint) return true;
    return false;
}

// Writes the joint's opening, then its children by recursion, then the closing brace, so braces
// nest as the tree does. A joint without children gets the End Site that BVH expects. The root's
// offset is zero, since its place comes from the position channels.
void write_joint(std::string& out, int joint, int depth) {
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    const auto& o = kOffsets[joint];
    if (joint == 0) {
        out += fmt::format("ROOT {}\n{{\n  OFFSET 0 0 0\n  CHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n", kNames[0]);
    } else {
        out += fmt::format("{}JOINT {}\n{}{{\n{}  OFFSET {} {} {}\n{}  CHANNELS 3 Zrotation Xrotation Yrotation\n", indent,
                           kNames[joint], indent, indent, o[0], o[1], o[2], indent);
    }
    for (int child = 0; child < static_cast<int>(kFrameJoints); ++child)
        if (kParents[child] == joint) write_joint(out, child, depth + 1);
    if (!has_children(joint)) out += fmt::format("{}  End Site\n{}  {{\n{}    OFFSET 0 0 0\n{}  }}\n", indent, indent, indent, indent);
    out += fmt::format("{}}}\n", indent);
}

// Z, X, Y angles in degrees of R = Rz Rx Ry.
std::array<double, 3> zxy_degrees(const std::array<float, 4>& q) {
    // Needs a unit quaternion. A quarter turn about z, (0.7071, 0, 0, 0.7071), gives r01 = -1 and
    // r11 = 0, hence 90, 0, 0.
    const double w = q[0], x = q[1], y = q[2], z = q[3];
    const double r01 = 2 * (x * y - w * z), r11 = 1 - 2 * (x * x + z * z);
    const double r20 = 2 * (x * z - w * y), r21 = 2 * (y * z + w * x), r22 = 1 - 2 * (x * x + y * y);
    const double deg = 180.0 / M_PI;
    // Rounding can push r21 just past 1, where asin would return NaN; the clamp prevents that.
    return {std::atan2(-r01, r11) * deg, std::asin(std::clamp(r21, -1.0, 1.0)) * deg, std::atan2(-r20, r22) * deg};
}

bool save(const std::string& path, const QByteArray& bytes) {
    // What stands at the name, links followed: a device takes the bytes as
    // it is (never replaced by a rename), anything else but a file refuses.
    std::error_code error;
    // A lookup that fails for another reason than a missing file gives a type that passes neither
    // test below, so it is refused too.
    const auto kind = std::filesystem::status(path, error).type();
    if (kind == std::filesystem::file_type::character) {
        QFile device(QString::fromStdString(path));
        return device.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && device.write(bytes) == bytes.size();
    }
    if (kind != std::filesystem::file_type::not_found && kind != std::filesystem::file_type::regular) return false;
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves the
    // earlier file at the name intact.
    QSaveFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

constexpr char kAnimMagic[4] = {'T', 'V', 'A', '1'};

}  // namespace

bool write_bvh(const Recording& recording, const std::string& path) {
    std::string out = "HIERARCHY\n";
    write_joint(out, 0, 0);
    out += fmt::format("MOTION\nFrames: {}\nFrame Time: {:.6f}\n", recording.frames.size(), 1.0 / kFrameRate);
    for (const SimFrame& f : recording.frames) {
        // Metres to centimetres, the unit of kOffsets: a height of 0.95 becomes 95.0000.
        out += fmt::format("{:.4f} {:.4f} {:.4f}", f.root_position[0] * 100.0, f.root_position[1] * 100.0,
                           f.root_position[2] * 100.0);
        for (const auto& q : f.rotations) {
            const auto a = zxy_degrees(q);
            out += fmt::format(" {:.4f} {:.4f} {:.4f}", a[0], a[1], a[2]);
        }
        out += '\n';
    }
    return save(path, QByteArray::fromStdString(out));
}

bool write_tarv_anim(const Recording& recording, const std::string& path) {
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(8 + recording.frames.size() * kFrameSize));
    bytes.append(kAnimMagic, 4);
    const auto count = static_cast<std::uint32_t>(recording.frames.size());
    // Shifts fix the byte order whatever the host's: 300 frames are 0x12C, stored as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) bytes.append(static_cast<char>((count >> shift) & 0xFF));
    for (const SimFrame& f : recording.frames) {
        const auto frame = encode_frame(f);
        bytes.append(reinterpret_cast<const char*>(frame.data()), static_cast<qsizetype>(frame.size()));
    }
    return save(path, bytes);
}

// Returns the frame count, -1 when the file cannot be opened and -2 when its content does not fit
// the format. out is replaced only once every frame has decoded; otherwise, and for an empty
// recording, it keeps what it held.
int read_tarv_anim(const std::string& path, Recording& out) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    // Checked against the file's size before anything is allocated.
    if (file.size() < 8) return -2;
    const QByteArray head = file.read(8);
    if (head.size() != 8 || std::memcmp(head.data(), kAnimMagic, 4) != 0) return -2;
    std::uint32_t count = 0;
    // Through unsigned char, as a plain char of 0x80 or more may be negative and would set the
    // higher bits of count too.
    for (int k = 0; k < 4; ++k) count |= static_cast<std::uint32_t>(static_cast<unsigned char>(head[4 + k])) << (8 * k);
    // An exact match, so neither a cut file nor trailing bytes pass: two frames need 824 bytes
    // after the header. The product is taken in 64 bits, as a large count times 412 overflows 32.
    if (static_cast<std::uint64_t>(file.size() - 8) != static_cast<std::uint64_t>(count) * kFrameSize) return -2;
    if (count == 0) return 0;
    Recording loaded;
    loaded.frames.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const QByteArray bytes = file.read(static_cast<qint64>(kFrameSize));
        const auto frame = decode_frame(std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
        // A short read also ends here, since decode_frame takes only full frames.
        if (!frame) return -2;
        loaded.frames.push_back(*frame);
    }
    out = std::move(loaded);
    return static_cast<int>(count);
}

// Lays out 75n + 1 floats: 72 of rotation per frame for all frames, then three of root position
// per frame, then one hip height. Two frames give 151 floats, 604 bytes, in the host's byte order.
std::vector<std::uint8_t> vmd_block(const Recording& recording) {
    const std::size_t n = recording.frames.size();
    std::vector<float> values;
    values.reserve(n * 75 + 1);
    for (const SimFrame& f : recording.frames)
        for (const auto& q : f.rotations) {
            // Rotation vector: axis times angle, the shorter way round.
            double w = q[0], x = q[1], y = q[2], z = q[3];
            // q and -q are the same turn; a w of zero or more keeps the angle within 180 degrees.
            if (w < 0) { w = -w; x = -x; y = -y; z = -z; }
            const double s = std::sqrt(x * x + y * y + z * z);
            // s is the sine of half the angle. For a quarter turn about z, s = 0.7071, k = 2.221
            // and the vector is (0, 0, 1.5708). Near zero the ratio tends to 2, so using 2 there
            // avoids a division by zero.
            const double k = s > 1e-12 ? 2.0 * std::atan2(s, w) / s : 2.0;
            values.push_back(static_cast<float>(x * k));
            values.push_back(static_cast<float>(y * k));
            values.push_back(static_cast<float>(z * k));
        }
    for (const SimFrame& f : recording.frames)
        for (float v : f.root_position) values.push_back(v);
    // Hip height of the recorded body, metres.
    values.push_back(n > 0 ? recording.frames.front().root_position[2] : 0.95f);
    std::vector<std::uint8_t> bytes(values.size() * 4);
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

}  // namespace zelvo_sim
