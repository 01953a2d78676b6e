// Firmware container reader: any bytes, under the default password (so seeds
// written by tarvix_make_firmware decode) and under a wrong one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/drive/firmware_key.h"

#include "formats/ddm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // No key file: the built-in default, the password the seeds were written under.
    static const std::string kDefault = tarvix::firmware_keys(QString()).base;
    const tarvix::ByteView bytes(data, size);
    auto good = tarvix::DDM::decode_file_from_bytes(bytes, kDefault);
    if (good && good->image.size() > tarvix::DDM::kMaxImageBytes) __builtin_trap();
    (void)tarvix::DDM::decode_file_from_bytes(bytes, "wrong");
    (void)tarvix::DDM::decode_bytes_v0(bytes, "wrong");
    return 0;
}
