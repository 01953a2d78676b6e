// UTF-8 building blocks shared by the text codecs: encoding one code point and
// decoding one sequence as Unicode's table of well-formed byte sequences
// allows (no overlong forms, no surrogates, nothing past U+10FFFF).
// Pure functions; any thread may call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tarvix::utf8 {

inline constexpr char32_t replacement_character = 0xFFFD;

// Appends the UTF-8 form of `cp` (any value up to U+10FFFF, surrogates
// written as they come).
void append(std::string& out, char32_t cp);

// One decoded sequence: its code point when `valid`; otherwise `length` is
// the maximal ill-formed subpart (at least 1 byte) and `cp` is U+FFFD.
struct Sequence {
    std::size_t length = 0;
    char32_t cp = replacement_character;
    bool valid = false;
};

// Decodes the sequence starting at bytes[at] (`at` < bytes.size()).
Sequence next(std::span<const std::uint8_t> bytes, std::size_t at);

// Every byte of `bytes` belongs to a well-formed sequence.
bool is_valid(std::span<const std::uint8_t> bytes);

// Bytes from outside (a file's signature, a name it holds) as a message may
// quote them, so that a log holds text only: each byte of a control
// character (C0, DEL, C1) or of no well-formed sequence is shown as "\xNN";
// everything else, backslashes and non-ASCII letters included, stays.
std::string printable(std::string_view bytes);

}  // namespace tarvix::utf8
