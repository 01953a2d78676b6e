// What the settings fuzz targets share: the two file forms of a pickled
// settings map, a check that every item holds a value its validator accepts,
// and settings maps built from fuzz data on the catalogue's own items.
#pragma once

#include <QByteArray>

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/common/config.h"
#include "core/common/config_item.h"
#include "core/common/my_logger.h"
#include "fuzz_files.h"

namespace tarvix::fuzzing {

// The log set up as the program sets it up, into the target's scratch folder.
// Before set-up the log keeps its first 2000 records in memory, and damaged
// settings are logged at nearly every run: each kept record grew the heap,
// so libFuzzer ran its leak check (a scan of the whole heap) after that run,
// which made the target five times slower.
inline void log_to_scratch(const std::string& target) {
    LogSetup setup;
    setup.folder = QString::fromStdString(scratch_folder(target));
    setup.development_run = false;
    setup.redirect_streams = false;
    setup.language = [] { return QStringLiteral("auto"); };
    setup.default_lang = QStringLiteral("en");
    logger().set_up(std::move(setup));
}

// The export file of a pickle: its digest, then the pickle reversed.
inline QByteArray export_form(const QByteArray& pickle) {
    QByteArray body = pickle;
    std::reverse(body.begin(), body.end());
    return calculate_md5(pickle) + body;
}

// Whatever a load did, every item holds a value its validator takes as it is.
inline void check_items(const Config& config) {
    for (const auto& [attribute, item] : config.items()) {
        auto valid = item->validator().validate(item->value());
        if (!valid || !*valid) std::abort();
    }
}

// A value of any kind the settings files hold, nested up to `depth`.
inline ConfigValue fuzzed_value(FuzzedDataProvider& in, int depth) {
    switch (in.ConsumeIntegralInRange<int>(0, depth > 0 ? 8 : 5)) {
        case 0: return ConfigValue();
        case 1: return ConfigValue(in.ConsumeBool());
        case 2: return ConfigValue(in.ConsumeIntegralInRange<std::int64_t>(-40, 70000));
        case 3: return ConfigValue(in.ConsumeIntegral<std::int64_t>());
        case 4: return ConfigValue(in.ConsumeFloatingPoint<double>());
        case 5: return ConfigValue(in.ConsumeRandomLengthString(24));
        case 6: {
            ConfigValue::List list;
            for (int n = in.ConsumeIntegralInRange<int>(0, 6); n > 0; --n) list.push_back(fuzzed_value(in, depth - 1));
            return ConfigValue(std::move(list));
        }
        case 7: {
            ConfigMap map;
            for (int n = in.ConsumeIntegralInRange<int>(0, 4); n > 0; --n) {
                ConfigValue key = in.ConsumeBool() ? ConfigValue(in.ConsumeIntegralInRange<std::int64_t>(-2, 20))
                                                   : ConfigValue(in.ConsumeRandomLengthString(8));
                map.set(std::move(key), fuzzed_value(in, depth - 1));
            }
            return ConfigValue(std::move(map));
        }
        default: {
            SkeletonData s;
            s.calculate_height = in.ConsumeFloatingPoint<double>();
            s.use_skeleton = in.ConsumeBool();
            const int joints = in.ConsumeBool() ? SkeletonData::joint_count : in.ConsumeIntegralInRange<int>(0, 30);
            for (int i = 0; i < joints; ++i)
                s.skeleton_positions.push_back({in.ConsumeFloatingPoint<double>(), in.ConsumeFloatingPoint<double>(),
                                                in.ConsumeFloatingPoint<double>()});
            for (int i = in.ConsumeBool() ? 12 : in.ConsumeIntegralInRange<int>(0, 14); i > 0; --i)
                s.foot_vertex_positions.push_back({in.ConsumeFloatingPoint<double>(), 0.0, 0.0});
            return ConfigValue(std::move(s));
        }
    }
}

// The stored settings map of `config` (`map`, its toDict(true), made once by
// the caller: serialising every item took a sixth of a run) with some items'
// stored forms replaced: by a value of any kind, or, for an item stored as a
// pickle, by the stored form of such a value (so its reader reaches the value
// itself).
inline ConfigValue fuzzed_settings_map(const Config& config, ConfigValue map, FuzzedDataProvider& in) {
    const auto& items = config.items();
    for (int edits = in.ConsumeIntegralInRange<int>(1, 12); edits > 0 && in.remaining_bytes() > 0; --edits) {
        const ConfigItem& item = *items[in.ConsumeIntegralInRange<std::size_t>(0, items.size() - 1)].second;
        ConfigValue value = fuzzed_value(in, 3);
        if (in.ConsumeBool()) {
            if (auto stored = item.serializer().serialize(value)) value = std::move(*stored);
        }
        ConfigValue* group = map.map().find(item.group().toStdString());
        if (!group) continue;
        if (item.name().isEmpty()) {
            *group = std::move(value);
        } else if (group->is_map()) {
            group->map().set(item.name().toStdString(), std::move(value));
        }
    }
    return map;
}

}  // namespace tarvix::fuzzing
