// Little-endian writes for the binary formats this program produces.
#pragma once

#include <cstdint>
#include <vector>

namespace tarvix {

inline void append_u32_le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

}  // namespace tarvix
