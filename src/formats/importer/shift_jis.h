// Standard Shift_JIS (ASCII, half-width katakana, JIS X 0208; not the vendor
// extensions of code page 932) between bytes and UTF-8 text.
//
// glibc's SHIFT_JIS table does the work; this layer keeps ASCII as ASCII
// (glibc reads 0x5C and 0x7E as the yen sign and the overline) and refuses
// U+FFE0 to U+FFE2, which glibc maps onto the JIS cent, pound and not signs
// although those decode to U+00A2, U+00A3 and U+00AC.
//
// Both functions are safe to call from any thread and never fail.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvix::shift_jis {

// Decodes `bytes` (all of them, zero bytes included). Each byte that does not
// begin a valid character becomes one U+FFFD and decoding goes on with the
// next byte.
std::string decode(std::span<const std::uint8_t> bytes);

// Encodes UTF-8 `text`. Each character without a Shift_JIS form, and each byte
// of malformed UTF-8, becomes '?' (0x3F). No terminator, no length limit.
std::vector<std::uint8_t> encode(std::string_view text);

}  // namespace tarvix::shift_jis
