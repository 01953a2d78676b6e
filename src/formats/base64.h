// Standard base64 (RFC 4648, "+" and "/", "=" padding, no line breaks).
//
// decode() follows the lenient rule of the structured settings' stored form:
// characters outside the alphabet (line breaks, blanks) are skipped, decoding
// ends at the padding that completes a group, and data characters that do not
// make complete groups are an error (ErrorKind::malformed).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/result.h"

namespace tarvix::base64 {

std::string encode(std::span<const std::uint8_t> bytes);
Result<std::vector<std::uint8_t>> decode(std::string_view text);

}  // namespace tarvix::base64
