// Ordered JSON reader and its writer: any bytes; what reads must write.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/ordered_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = tarvix::json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (value) (void)tarvix::json::dump_indented(*value);
    return 0;
}
