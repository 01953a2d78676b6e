/*
 * Reads values from a byte string at a moving position. Every read takes its bytes from window(),
 * which clips the request to what is left and does not move `pos`. Texts and byte runs go through
 * read_view, which accepts a clipped window and still advances by the full request; numbers go
 * through read_fixed, which insists on a full window and advances only on success.
 * read_as_data_type picks one of the number readers from a glTF component code.
 */
#include "formats/importer/common/binary_reader.h"

#include <bit>
#include <cstring>

#include "formats/importer/common/gl.h"
#include "formats/utf8.h"

namespace tarvix::importer {

bool is_valid_utf8(std::span<const std::uint8_t> s) { return utf8::is_valid(s); }

std::span<const std::uint8_t> BinaryReader::window(std::uint64_t size) const {
    // This test must come before the subtraction below, which would wrap to a huge count if `pos`
    // were past the end.
    if (pos >= data.size()) return {};
    const std::uint64_t left = data.size() - pos;
    return data.subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(size < left ? size : left));
}

std::span<const std::uint8_t> BinaryReader::read_view(std::uint64_t size) {
    const auto w = window(size);
    // Advances by the requested size, not by the window's. With 10 bytes, `pos` 8 and size 4, the
    // view holds 2 bytes and `pos` becomes 12, so the next view is empty.
    pos += size;
    return w;
}

Result<std::string> BinaryReader::read_str(std::uint64_t size) {
    // Saved before the read moves `pos`, so that the error reports where the text starts.
    const std::uint64_t at = pos;
    const auto w = read_view(size);
    if (!is_valid_utf8(w)) return Error(ErrorKind::malformed, "bytes are not valid UTF-8", at);
    return std::string(reinterpret_cast<const char*>(w.data()), w.size());
}

std::vector<std::uint8_t> BinaryReader::read_binary(std::uint64_t size) {
    const auto w = read_view(size);
    return {w.begin(), w.end()};
}

template <typename T>
Result<T> BinaryReader::read_fixed() {
    const auto w = window(sizeof(T));
    if (w.size() < sizeof(T)) {
        return fail(ErrorKind::truncated, "unpack requires a buffer of {} bytes at byte {}", sizeof(T), pos);
    }
    T value;
    // Copied rather than read through a cast pointer, since a value may start at any byte offset
    // and need not be aligned for T.
    std::memcpy(&value, w.data(), sizeof(T));
    // The stored order is little-endian, so a big-endian host has to mirror the bytes; a single
    // byte needs no swap.
    if constexpr (std::endian::native == std::endian::big && sizeof(T) > 1) {
        auto* b = reinterpret_cast<std::uint8_t*>(&value);
        for (std::size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
    }
    pos += sizeof(T);
    return value;
}

Result<std::uint32_t> BinaryReader::read_unsigned_int() { return read_fixed<std::uint32_t>(); }
Result<std::int32_t> BinaryReader::read_int() { return read_fixed<std::int32_t>(); }
Result<std::uint16_t> BinaryReader::read_unsigned_short() { return read_fixed<std::uint16_t>(); }
Result<std::int16_t> BinaryReader::read_short() { return read_fixed<std::int16_t>(); }
Result<std::uint8_t> BinaryReader::read_unsigned_byte() { return read_fixed<std::uint8_t>(); }

Result<double> BinaryReader::read_float() {
    TARVIX_TRY(const float value, read_fixed<float>());
    return static_cast<double>(value);
}

Result<ComponentValue> BinaryReader::read_as_data_type(std::int64_t data_type) {
    // Each integer type read here fits in 64 signed bits, so widening is exact: the bytes FF FF FF
    // FF give 4294967295 as GL_UNSIGNED_INT and -1 as GL_INT. A failed read passes its error on,
    // with `pos` unmoved.
    auto widen = [](auto r) -> Result<ComponentValue> {
        if (!r) return std::move(r).error();
        return ComponentValue(static_cast<std::int64_t>(*r));
    };
    switch (data_type) {
        case GL_UNSIGNED_INT: return widen(read_unsigned_int());
        case GL_INT: return widen(read_int());
        case GL_UNSIGNED_SHORT: return widen(read_unsigned_short());
        case GL_SHORT: return widen(read_short());
        case GL_FLOAT: {
            TARVIX_TRY(const double value, read_float());
            return ComponentValue(value);
        }
        case GL_UNSIGNED_BYTE: return widen(read_unsigned_byte());
        default: return fail(ErrorKind::unsupported, "Unsupported type : {}", data_type);
    }
}

}  // namespace tarvix::importer
