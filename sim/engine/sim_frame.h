// The frame the simulated engine hands to the per-frame callback, 60 times a
// second. Its layout is the simulator's own; the stand-in 3D preview decodes
// the same bytes. All fields little-endian, packed, no padding:
//
//   offset  size  field
//   0       4     magic "TVF1"
//   4       4     uint32 frame number (counts from 0 since the engine started)
//   8       8     float64 time stamp, seconds of simulated time
//   16      12    float32[3] root position, metres (z up, the wearer facing -x)
//   28      384   float32[24][4] joint rotations (w, x, y, z), the 24-joint order
//   412           end
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace zelvo_sim {

inline constexpr std::array<char, 4> kFrameMagic{'T', 'V', 'F', '1'};
inline constexpr std::size_t kFrameJoints = 24;
inline constexpr std::size_t kFrameSize = 412;

struct SimFrame {
    std::uint32_t number = 0;
    double time_s = 0.0;
    std::array<float, 3> root_position{};
    std::array<std::array<float, 4>, kFrameJoints> rotations{};  // (w, x, y, z)
};

namespace detail {
template <typename T>
void put(std::byte* out, std::size_t& at, const T& v) {
    std::memcpy(out + at, &v, sizeof v);  // the simulator only runs on little-endian hosts
    at += sizeof v;
}
template <typename T>
T get(const std::byte* in, std::size_t& at) {
    T v;
    std::memcpy(&v, in + at, sizeof v);
    at += sizeof v;
    return v;
}
}  // namespace detail

inline std::array<std::byte, kFrameSize> encode_frame(const SimFrame& f) {
    std::array<std::byte, kFrameSize> out{};
    std::size_t at = 0;
    std::memcpy(out.data(), kFrameMagic.data(), kFrameMagic.size());
    at = kFrameMagic.size();
    detail::put(out.data(), at, f.number);
    detail::put(out.data(), at, f.time_s);
    for (float v : f.root_position) detail::put(out.data(), at, v);
    for (const auto& q : f.rotations)
        for (float v : q) detail::put(out.data(), at, v);
    return out;
}

// Anything but exactly kFrameSize bytes with the magic is not a frame.
inline std::optional<SimFrame> decode_frame(std::span<const std::byte> in) {
    if (in.size() != kFrameSize || std::memcmp(in.data(), kFrameMagic.data(), kFrameMagic.size()) != 0)
        return std::nullopt;
    SimFrame f;
    std::size_t at = kFrameMagic.size();
    f.number = detail::get<std::uint32_t>(in.data(), at);
    f.time_s = detail::get<double>(in.data(), at);
    for (float& v : f.root_position) v = detail::get<float>(in.data(), at);
    for (auto& q : f.rotations)
        for (float& v : q) v = detail::get<float>(in.data(), at);
    return f;
}

}  // namespace zelvo_sim
