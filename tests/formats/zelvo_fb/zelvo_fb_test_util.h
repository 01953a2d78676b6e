// Builds sample engine records with the schema's builders.
#pragma once

#include <cstdint>

#include "formats/zelvo_fb/builders.h"

namespace zelvo_fb::testing {

// A State with every field set and `frames` frames whose Counter is the index.
SharedBuffer full_state(std::uint8_t node, std::size_t frames);
// Sixty-eight distinct calibration values: value k is k + 0.5.
const float (&calibration_values())[68];

}  // namespace zelvo_fb::testing
