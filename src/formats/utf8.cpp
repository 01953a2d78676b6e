/*
 * Encodes single code points and walks byte strings one sequence at a time. The validity check and
 * the printable form rest on the same decoding step, which reports a length of at least one byte
 * even for bad input, so their loops move forward and end.
 */
#include "formats/utf8.h"

#include <cstring>

namespace tarvix::utf8 {

void append(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // U+20AC takes this branch: 0xE0|2, 0x80|2 and 0x80|0x2C give E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

Sequence next(std::span<const std::uint8_t> bytes, std::size_t at) {
    const std::uint8_t b0 = bytes[at];
    if (b0 < 0x80) return {1, b0, true};
    int need = 0;
    char32_t cp = 0;
    // The second byte's range narrows where the lead byte alone would allow
    // overlong forms, surrogates or values past U+10FFFF.
    std::uint8_t lo = 0x80, hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        // Continuation bytes cannot lead, C0 and C1 would only start overlong forms, and F5 and up
        // lie past U+10FFFF.
        return {1, replacement_character, false};
    }
    std::size_t n = 1;
    for (int k = 0; k < need; ++k) {
        if (at + n >= bytes.size()) return {n, replacement_character, false};
        const std::uint8_t b = bytes[at + n];
        // The offending byte is not counted, so it is read afresh as a possible lead: E2 82 41
        // gives a bad sequence of two bytes, then the letter A.
        if (b < lo || b > hi) return {n, replacement_character, false};
        // The narrowed range holds for the second byte only.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
        ++n;
    }
    return {n, cp, true};
}

bool is_valid(std::span<const std::uint8_t> bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        // Runs of ASCII (most of a JSON text or a path) go eight bytes at a
        // time: checked byte by byte, the documents of a model took a tenth
        // of the time the fuzzers spend on one input.
        while (bytes.size() - i >= 8) {
            std::uint64_t word;
            // Copied because the position may not be aligned for a 64-bit read.
            std::memcpy(&word, bytes.data() + i, 8);
            // A high bit in one of the eight bytes ends the run; the decoder then takes one
            // sequence before the fast path is tried again.
            if ((word & 0x8080808080808080ULL) != 0) break;
            i += 8;
        }
        if (i == bytes.size()) break;
        const Sequence s = next(bytes, i);
        if (!s.valid) return false;
        i += s.length;
    }
    return true;
}

std::string printable(std::string_view bytes) {
    const std::span<const std::uint8_t> raw(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < raw.size();) {
        const Sequence s = next(raw, at);
        // A bad sequence carries U+FFFD, which is no control character, so validity is tested as
        // well; a well-formed U+FFFD in the input stays.
        const bool control = s.cp < 0x20 || (s.cp >= 0x7F && s.cp <= 0x9F);
        if (s.valid && !control) {
            out.append(bytes.substr(at, s.length));
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            // Each byte of the sequence is shown: U+0085, stored as C2 85, becomes \xC2\x85.
            for (std::size_t k = at; k < at + s.length; ++k) {
                out += "\\x";
                out += hex[raw[k] >> 4];
                out += hex[raw[k] & 0x0F];
            }
        }
        at += s.length;
    }
    return out;
}

}  // namespace tarvix::utf8
