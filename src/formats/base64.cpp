/*
 * Turns bytes into base64 text and back. Both directions draw on one alphabet string: encode()
 * indexes it directly, while decode() uses a reverse table built from it at compile time, so the
 * two cannot drift apart. encode() works on groups of three bytes; decode() gathers six bits per
 * data character and releases three bytes at every fourth. Neither keeps state between calls.
 */
#include "formats/base64.h"

#include <array>

namespace tarvix::base64 {
namespace {

constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Indexed by the unsigned character code, so bytes of 0x80 and up stay inside the 256 entries; -1
// marks a character outside the alphabet.
constexpr std::array<int, 256> make_table() {
    std::array<int, 256> t{};
    for (int& v : t) v = -1;
    for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return t;
}
constexpr std::array<int, 256> table = make_table();

}  // namespace

std::string encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    // The exact final length: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        // Highest six bits first: 4D 61 6E gives the indices 19, 22, 5, 46, which is "TWFu".
        for (int k = 3; k >= 0; --k) out += alphabet[(n >> (6 * k)) & 0x3F];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        // Placed at the top of the 24 bits, so the same shifts apply; the second character ends in
        // four zero bits.
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += alphabet[(n >> 18) & 0x3F];
        out += alphabet[(n >> 12) & 0x3F];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += alphabet[(n >> 18) & 0x3F];
        out += alphabet[(n >> 12) & 0x3F];
        out += alphabet[(n >> 6) & 0x3F];
        out += '=';
    }
    return out;
}

Result<std::vector<std::uint8_t>> decode(std::string_view text) {
    std::vector<std::uint8_t> out;
    // An upper bound, since skipped characters and padding add no output.
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int quad = 0;  // data characters of the current group
    int pads = 0;  // "=" seen since the last data character
    for (char ch : text) {
        if (ch == '=') {
            // Padding ends the data once it completes a group of two or three.
            if (quad >= 2 && quad + ++pads >= 4) {
                if (quad == 2) {
                    // Two characters hold 12 bits, the last four being filler: "TQ==" gives 1232
                    // >> 4 = 0x4D.
                    out.push_back(static_cast<std::uint8_t>(acc >> 4));
                } else {
                    out.push_back(static_cast<std::uint8_t>(acc >> 10));
                    out.push_back(static_cast<std::uint8_t>(acc >> 2));
                }
                return out;
            }
            continue;
        }
        const int v = table[static_cast<unsigned char>(ch)];
        if (v < 0) continue;
        // A data character after a lone "=" makes that "=" count for nothing.
        pads = 0;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        if (++quad == 4) {
            out.push_back(static_cast<std::uint8_t>(acc >> 16));
            out.push_back(static_cast<std::uint8_t>(acc >> 8));
            out.push_back(static_cast<std::uint8_t>(acc));
            acc = 0;
            quad = 0;
        }
    }
    // Here the text ended without completing padding, so an unpadded "TQ" is refused too.
    if (quad == 1) return fail(ErrorKind::malformed, "base64: a group of one data character");
    if (quad != 0) return fail(ErrorKind::malformed, "base64: incorrect padding");
    return out;
}

}  // namespace tarvix::base64
