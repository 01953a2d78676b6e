// The settings file layer from a path: the settings file (TarvConfig::load,
// the pickle rotated by rotation_count bytes) and the export file
// (load_tarv_setting, with its size and digest checks). The input is written
// as each file as it is, and also taken as a pickle and written in each
// file's form, so the readers get past their framing. After every load each
// item holds a value its validator accepts. One settings object serves every
// run (making one costs more than a run).
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

#include "core/common/config_source.h"
#include "fuzz_files.h"
#include "settings_fuzz_util.h"

namespace {

const QString& scratch_file() {
    static const QString path = QString::fromStdString(tarvix::fuzzing::scratch_path("config_file_fuzz", "settings.data"));
    return path;
}

void write(const QByteArray& bytes) {
    tarvix::fuzzing::write_file(scratch_file().toStdString(), bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tarvix::fuzzing::log_to_scratch("config_file_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    static tarvix::Config& config = *new tarvix::Config;
    for (const QByteArray& settings_file : {bytes, tarvix::TarvConfig::rotate(bytes)}) {
        write(settings_file);
        config.load(scratch_file());
        tarvix::fuzzing::check_items(config);
    }
    for (const QByteArray& export_file : {bytes, tarvix::fuzzing::export_form(bytes)}) {
        write(export_file);
        (void)tarvix::load_tarv_setting(scratch_file(), nullptr, config);
        tarvix::fuzzing::check_items(config);
    }
    return 0;
}
