// The firmware key file: any bytes as data/data/firmware_key. The keys are
// never empty, hold no line break at their end or a newline anywhere, and are
// no longer than the part of the file that is read.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/drive/firmware_key.h"

namespace {

const QString& key_file() {
    static const QString path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("firmware_key_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return QString::fromStdString((dir / "firmware_key").string());
    }();
    return path;
}

void check(const std::string& key) {
    if (key.empty() || key.size() > 4096 || key.find('\n') != std::string::npos || key.back() == '\r') std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        QFile out(key_file());
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) std::abort();
    }
    const tarvix::FirmwareKeys keys = tarvix::firmware_keys(key_file());
    check(keys.base);
    check(keys.older);
    return 0;
}
