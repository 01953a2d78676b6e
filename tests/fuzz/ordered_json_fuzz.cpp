// Ordered JSON reader and its writer: any bytes; what reads must write, and
// what is written must read again and write the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ordered_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = tarvix::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    const std::string written = tarvix::json::dump_indented(*value);
    auto again = tarvix::json::parse(written);
    if (!again || tarvix::json::dump_indented(*again) != written) std::abort();
    return 0;
}
