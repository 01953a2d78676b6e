// Text codecs of the PMX streams: decoding with replacement (one U+FFFD per
// maximal ill-formed subsequence, as the Unicode standard recommends) and
// strict encoding. Texts are held as UTF-8 in the program.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "formats/result.h"

namespace tarvix::pmx {

std::string decode_utf8_replace(std::span<const std::uint8_t> bytes);
std::string decode_utf16le_replace(std::span<const std::uint8_t> bytes);

// Fails (ErrorKind::invalid_argument) on bytes that are not UTF-8 and on
// encoded surrogate code points, which neither charset can carry.
Result<void> check_utf8_strict(std::string_view text);
Result<std::string> encode_utf16le_strict(std::string_view text);

}  // namespace tarvix::pmx
