// Writes the seeds and the dictionary of the settings fuzz targets into the
// folder given: the default settings in every form the readers take, settings
// edited by hand (the structured items holding entries, some of them ones
// the checks drop, and values outside what items take), and the names of the
// catalogue's groups and items.
#include <QByteArray>
#include <QString>

#include <fmt/format.h>

#include <fstream>
#include <set>
#include <string>

#include "core/common/config.h"
#include "core/common/config_source.h"
#include "formats/pickle.h"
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

    // The stored settings map with items replaced by the stored forms of other values.
    auto stored = config.toDict(true);
    if (!stored) return 1;
    const auto edited = [&](std::initializer_list<std::pair<const char*, tarvix::ConfigValue>> values) {
        tarvix::ConfigValue map = *stored;
        for (const auto& [name, value] : values) {
            for (const auto& [attribute, item] : config.items()) {
                if (item->name().toStdString() != name) continue;
                auto form = item->serializer().serialize(value);
                tarvix::ConfigValue* group = map.map().find(item->group().toStdString());
                if (!form || !group || !group->is_map()) return QByteArray();
                group->map().set(name, std::move(*form));
            }
        }
        auto bytes = tarvix::pickle::write(map);
        return bytes ? QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()))
                     : QByteArray();
    };
    using tarvix::ConfigMap;
    using List = tarvix::ConfigValue::List;
    // Entries the checks keep and entries they drop, in the node map and the node list.
    const QByteArray nodes = edited({{"node_replace_config", ConfigMap{{3, 4}, {12, 16}, {20, 1}, {"5", 2}, {7, 17}}},
                                     {"six_axis_output_nodes", List{0, 2, 15, -1, "3"}},
                                     {"shortcut_config", ConfigMap{{"calibrate", "Ctrl+K"}}}});
    // Values no item takes: of other kinds, beyond a range, not an option.
    const QByteArray refused = edited({{"node_replace_config", List{1, 2}},
                                       {"six_axis_output_nodes", ConfigMap{{1, 2}}},
                                       {"rgb_r", 999},
                                       {"ws_port", "7690"},
                                       {"Language", "xx_XX"},
                                       {"DpiScale", 1.25},
                                       {"use_ground_ik1", 3}});
    if (nodes.isEmpty() || refused.isEmpty()) return 1;
    for (const auto& [name, pickled] : {std::pair{"nodes", nodes}, std::pair{"refused", refused}}) {
        const std::string n = name;
        // An odd first byte: the target wraps the pickle behind it (an export file's digest may start with either).
        write(dir + "/tarv_setting_fuzz/" + n + "_wrapped.bin", QByteArray(1, '\x01') + pickled);
        write(dir + "/config_file_fuzz/" + n + ".pickle", pickled);
        write(dir + "/config_file_fuzz/" + n + ".data", tarvix::TarvConfig::rotate(pickled));
    }

    // A settings file that holds something other than a map.
    if (auto list = tarvix::pickle::write(tarvix::ConfigValue::List{1, "two"})) {
        const QByteArray pickled(reinterpret_cast<const char*>(list->data()), static_cast<qsizetype>(list->size()));
        write(dir + "/config_file_fuzz/not_a_map.data", tarvix::TarvConfig::rotate(pickled));
    }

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
