// The program's settings file (data/config.data) as a journey reads and
// pre-writes it: the pickled settings map, its first 7 bytes moved to the end.
#pragma once

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#include <optional>

#include "formats/config_value.h"
#include "formats/pickle.h"

namespace tarvix::journey {

inline constexpr qsizetype kSettingsRotation = 7;

// The settings map saved in the working folder `work`, or nothing when the
// file is missing or does not parse.
inline std::optional<ConfigValue> read_settings(const QString& work) {
    QFile file(work + "/data/config.data");
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray stored = file.readAll();
    if (stored.size() <= kSettingsRotation) return std::nullopt;
    const QByteArray bytes = stored.right(kSettingsRotation) + stored.left(stored.size() - kSettingsRotation);
    auto read = pickle::read({reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    if (!read || !read->is_map()) return std::nullopt;
    return *read;
}

// Writes `groups` (group name to a map of stored keys) as the settings file of
// `work`; a start of the program loads these and keeps its defaults for the rest.
inline bool write_settings(const QString& work, const ConfigValue& groups) {
    const auto bytes = pickle::write(groups);
    if (!bytes) return false;
    const QByteArray raw(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size()));
    QDir().mkpath(work + "/data");
    QSaveFile file(work + "/data/config.data");
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(raw.mid(kSettingsRotation) + raw.left(kSettingsRotation));
    return file.commit();
}

// The stored value of `key` in `group`, or null.
inline const ConfigValue* setting_in(const ConfigValue& settings, const char* group, const char* key) {
    if (!settings.is_map()) return nullptr;
    const ConfigValue* g = settings.map().find(group);
    return g != nullptr && g->is_map() ? g->map().find(key) : nullptr;
}

}  // namespace tarvix::journey
