// The body-template reader on arbitrary bytes: it must never crash, read out
// of bounds or allocate more than the input can hold.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "formats/body_template.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto body = tarvix::parse_body_template({data, size});
    if (body) {
        // A template that parses writes back to the same bytes, which read
        // back to the same template.
        const auto again = tarvix::encode_body_template(*body);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) __builtin_trap();
        auto reread = tarvix::parse_body_template(again);
        if (!reread || !(*reread == *body)) __builtin_trap();
    }
    return 0;
}
