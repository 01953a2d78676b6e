// The settings file layer from a path: the settings file (TarvConfig::load,
// the pickle rotated by rotation_count bytes) and the export file
// (load_tarv_setting, with its size and digest checks). The input is written
// as each file as it is, and also taken as a pickle and written in each
// file's form, so the readers get past their framing. After every load each
// item holds a value its validator accepts.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "core/common/config_source.h"
#include "settings_fuzz_util.h"

namespace {

const QString& scratch_file() {
    static const QString path = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("config_file_fuzz_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        return QString::fromStdString((dir / "settings.data").string());
    }();
    return path;
}

void write(const QByteArray& bytes) {
    QFile out(scratch_file());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QByteArray& settings_file : {bytes, tarvix::TarvConfig::rotate(bytes)}) {
        tarvix::Config config;
        write(settings_file);
        config.load(scratch_file());
        tarvix::fuzzing::check_items(config);
    }
    for (const QByteArray& export_file : {bytes, tarvix::fuzzing::export_form(bytes)}) {
        tarvix::Config config;
        write(export_file);
        (void)tarvix::load_tarv_setting(scratch_file(), nullptr, config);
        tarvix::fuzzing::check_items(config);
    }
    return 0;
}
