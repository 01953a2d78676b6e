// The media stacks a user's machine may have, as rows of the media journeys:
// Qt Multimedia on a working GStreamer (its plugin registry kept, or a fresh
// home without one), and three ways it cannot start here (GStreamer without
// its plugins crashes in Qt's player, Qt without a backend aborts, a plugin
// scanner that never answers hangs the registry's build).
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace tarvix::journey {

struct MediaRow {
    const char* name;
    bool works;  // Qt Multimedia starts here
    bool fresh_registry;
    bool empty_plugin_paths;
    bool no_backend;
    bool hung_scanner;
};

inline const MediaRow media_rows[] = {
    {"RegistryKept", true, false, false, false, false},
    {"FreshHome", true, true, false, false, false},
    {"EmptyPluginPaths", false, true, true, false, false},
    {"NoQtBackend", false, false, false, true, false},
    {"PluginScannerNeverAnswers", false, true, false, false, true},
};

// The plugin scanner that never answers, under `folder`.
inline QString hung_scanner_path(const QTemporaryDir& folder) { return folder.filePath(QStringLiteral("plugin-scanner")); }

// The variables that make the program's media stack the row's, with the
// files they name made under `folder`.
inline std::vector<std::pair<QByteArray, QByteArray>> media_environment(const MediaRow& row, const QTemporaryDir& folder) {
    std::vector<std::pair<QByteArray, QByteArray>> env;
    if (row.fresh_registry) env.emplace_back("GST_REGISTRY", folder.filePath(QStringLiteral("registry.bin")).toLocal8Bit());
    if (row.empty_plugin_paths) {
        const QString none = folder.filePath(QStringLiteral("no-plugins"));
        QDir().mkpath(none);
        env.emplace_back("GST_PLUGIN_SYSTEM_PATH", none.toLocal8Bit());
        env.emplace_back("GST_PLUGIN_PATH", none.toLocal8Bit());
    }
    if (row.no_backend) env.emplace_back("QT_MEDIA_BACKEND", "none");
    if (row.hung_scanner) {
        QFile script(hung_scanner_path(folder));
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nsleep 100000\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        env.emplace_back("GST_PLUGIN_SCANNER", hung_scanner_path(folder).toLocal8Bit());
    }
    return env;
}

}  // namespace tarvix::journey
