// KeyValues reader: any bytes, decoded as Steam's files are, then parsed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/vdf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto text = tarvix::vdf::decode_utf8_or_gbk(bytes);
    auto root = tarvix::vdf::parse(text ? std::string_view(*text) : bytes);
    if (root) (void)root->find("libraryfolders");
    return 0;
}
