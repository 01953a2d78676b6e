// BinaryReader: little-endian fixed-width numbers, strict UTF-8 texts and raw
// byte runs read front to back from one byte string.
//
// The reader neither copies nor changes the bytes; the caller keeps them alive
// while the reader is used. `pos` may be set or advanced past the end: short
// texts and byte runs then come back shorter (or empty), while a fixed-width
// read that does not fit fails and leaves `pos` where it was. Nothing outside
// `data` is ever read. One reader belongs to one call on one thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "formats/result.h"

namespace tarvix::importer {

// A component value: the exact integer of the integer component types, the
// stored single widened to a double for floats.
using ComponentValue = std::variant<std::int64_t, double>;

class BinaryReader {
public:
    explicit BinaryReader(std::span<const std::uint8_t> bytes) : data(bytes) {}

    void set_pos(std::uint64_t offset) { pos = offset; }

    // Moves `pos` on by `size` whatever the window held; fails (after moving)
    // when the window is not well-formed UTF-8.
    Result<std::string> read_str(std::uint64_t size);
    std::vector<std::uint8_t> read_binary(std::uint64_t size);
    // The window itself, valid while `data` is.
    std::span<const std::uint8_t> read_view(std::uint64_t size);

    Result<std::uint32_t> read_unsigned_int();
    Result<std::int32_t> read_int();
    Result<std::uint16_t> read_unsigned_short();
    Result<std::int16_t> read_short();
    Result<double> read_float();
    Result<std::uint8_t> read_unsigned_byte();
    // One value of a glTF componentType; "Unsupported type : <code>" for any
    // code but 5121..5126 (signed bytes, 5120, included).
    Result<ComponentValue> read_as_data_type(std::int64_t data_type);

    std::span<const std::uint8_t> data;
    std::uint64_t pos = 0;

private:
    std::span<const std::uint8_t> window(std::uint64_t size) const;
    template <typename T>
    Result<T> read_fixed();
};

// True when `bytes` are well-formed UTF-8 (RFC 3629: no overlongs, no
// surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::span<const std::uint8_t> bytes);

}  // namespace tarvix::importer
