// Ordered JSON reader and its writer: any bytes; what reads must write, and
// what is written must read again. For UTF-8 input it must also write the
// same text again (bytes that are not UTF-8 write as U+FFFD, so two keys can
// become one).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "formats/ordered_json.h"
#include "formats/vdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto value = tarvix::json::parse(text);
    if (!value) return 0;
    const std::string written = tarvix::json::dump_indented(*value);
    auto again = tarvix::json::parse(written);
    if (!again) std::abort();
    if (tarvix::vdf::is_valid_utf8(text) && tarvix::json::dump_indented(*again) != written) std::abort();
    return 0;
}
