// The firmware key file: any bytes as data/data/firmware_key. The keys are
// never empty, hold no line break at their end or a newline anywhere, and are
// no longer than the part of the file that is read.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/drive/firmware_key.h"
#include "fuzz_files.h"

namespace {

const QString& key_file() {
    static const QString path = QString::fromStdString(tarvix::fuzzing::scratch_path("firmware_key_fuzz", "firmware_key"));
    return path;
}

void check(const std::string& key) {
    if (key.empty() || key.size() > 4096 || key.find('\n') != std::string::npos || key.back() == '\r') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tarvix::fuzzing::write_file(key_file().toStdString(), data, size);
    const tarvix::FirmwareKeys keys = tarvix::firmware_keys(key_file());
    check(keys.base);
    check(keys.older);
    return 0;
}
