// The debug-parameter reader on arbitrary text: no crash, no unbounded
// recursion, no reads outside the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/drive/utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto values = tarvix::parse_debug_param_values(std::string(reinterpret_cast<const char*>(data), size));
    (void)values;
    return 0;
}
