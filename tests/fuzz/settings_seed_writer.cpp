// Writes the seeds and the dictionary of the settings fuzz targets into the
// folder given: the default settings in every form the readers take, and the
// names of the catalogue's groups and items.
#include <QByteArray>
#include <QString>

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <string>

#include "core/common/config.h"
#include "core/common/config_source.h"
#include "settings_fuzz_util.h"

namespace {

void write(const std::string& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string dir = argv[1];
    tarvix::Config config;
    auto pickle = config.get_config();
    if (!pickle) return 1;
    // tarv_setting_fuzz: a pickle behind an odd byte is wrapped by the target.
    write(dir + "/tarv_setting_fuzz/defaults_wrapped.bin", QByteArray(1, '\x01') + *pickle);
    write(dir + "/tarv_setting_fuzz/defaults_export.bin", tarvix::fuzzing::export_form(*pickle));
    write(dir + "/config_file_fuzz/defaults.pickle", *pickle);
    write(dir + "/config_file_fuzz/settings.data", tarvix::TarvConfig::rotate(*pickle));
    write(dir + "/config_file_fuzz/defaults.tarv_setting", tarvix::fuzzing::export_form(*pickle));

    std::set<std::string> names;
    for (const auto& [attribute, item] : config.items()) {
        names.insert(item->group().toStdString());
        if (!item->name().isEmpty()) names.insert(item->name().toStdString());
    }
    for (const char* target : {"tarv_setting_fuzz", "config_file_fuzz"}) {
        std::ofstream dict(dir + "/" + target + ".dict");
        for (const std::string& name : names) {
            // The pickle form of a short text: SHORT_BINUNICODE, its length, its bytes.
            std::string escaped = "\\x8c\\x" + fmt::format("{:02x}", name.size());
            for (char c : name) escaped += fmt::format("\\x{:02x}", static_cast<unsigned char>(c));
            dict << '"' << escaped << "\"\n";
        }
    }
    return 0;
}
