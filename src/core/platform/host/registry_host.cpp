// Host stand-in of the registry: a JSON file named by TARVIX_REGISTRY_FILE.
#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>

#include "core/platform/registry.h"

namespace tarvix::platform {
namespace {

// Answers registry queries from a JSON document that maps a root name to an object of key paths,
// each path to an object with optional "values" and "error" members. Each query loads the file
// afresh and passes the root's keys to find, so nothing is cached and an edit to the file shows at
// the next call. Failures are returned as errors with Windows-style texts.
QString root_name(RegistryRoot root) {
    return root == RegistryRoot::local_machine ? QStringLiteral("HKEY_LOCAL_MACHINE")
                                               : QStringLiteral("HKEY_CURRENT_USER");
}

// Code 5 maps to access_denied and any other to io; an "error" that is not a number arrives here
// as 0, so it still fails, as io.
Error system_error(int code) {
    const ErrorKind kind = code == 5 ? ErrorKind::access_denied : ErrorKind::io;
    const char* text = code == 5 ? "Access is denied" : "The system could not read the registry";
    return fail(kind, "[WinError {}] {}", code, text);
}

Error missing() { return fail(ErrorKind::not_found, "[WinError 2] The system cannot find the file specified"); }

class HostRegistry final : public Registry {
public:
    Result<void> open_key(RegistryRoot root, std::string_view path) const override {
        auto keys = load(root);
        if (!keys) return std::move(keys).error();
        auto key = find(*keys, path);
        if (!key) return std::move(key).error();
        return ok();
    }

    // Children are derived from the path texts, not stored: for "Software", the keys
    // "Software\A\B" and "software\a" yield the single child "A". The list is rebuilt on each
    // call, so an index keeps its meaning only while the file stays unchanged.
    Result<std::string> subkey_name(RegistryRoot root, std::string_view path, std::uint32_t index) const override {
        auto keys = load(root);
        if (!keys) return std::move(keys).error();
        auto key = find(*keys, path);
        if (!key) return std::move(key).error();
        // The closing backslash stops "Soft" from matching "Software"; the root's empty prefix
        // matches every key.
        const QString prefix = normalise(path).isEmpty() ? QString() : normalise(path) + '\\';
        QStringList children;
        for (auto it = keys->begin(); it != keys->end(); ++it) {
            const QString name = normalise(it.key());
            if (!name.startsWith(prefix, Qt::CaseInsensitive) || name.size() == prefix.size()) continue;
            const QString child = name.mid(prefix.size()).section('\\', 0, 0);
            if (!children.contains(child, Qt::CaseInsensitive)) children.push_back(child);
        }
        // Windows lists subkeys in case-insensitive alphabetical order.
        std::sort(children.begin(), children.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        // Running past the end is how a caller counting up from 0 learns that it has seen all
        // subkeys.
        if (index >= static_cast<std::uint32_t>(children.size()))
            return fail(ErrorKind::out_of_range, "[WinError 259] No more data is available");
        return children[static_cast<qsizetype>(index)].toStdString();
    }

    Result<RegistryValue> read_value(RegistryRoot root, std::string_view path, std::string_view name) const override {
        auto keys = load(root);
        if (!keys) return std::move(keys).error();
        auto key = find(*keys, path);
        if (!key) return std::move(key).error();
        // An absent "values" becomes an empty object, so the lookup ends in not_found.
        const QJsonObject values = key->value("values").toObject();
        const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key().compare(wanted, Qt::CaseInsensitive) != 0) continue;
            if (it->isString()) return RegistryValue(it->toString().toStdString());
            // The cast wraps to 32 bits: -1 is read as 4294967295.
            if (it->isDouble()) return RegistryValue(static_cast<std::uint32_t>(it->toInteger()));
            return fail(ErrorKind::io, "[WinError 13] The data is invalid");
        }
        return missing();
    }

private:
    // Gives both sides of a comparison one form: "/Software/Foo/" becomes "Software\Foo". Doubled
    // separators inside the path stay.
    static QString normalise(QStringView path) {
        QString p = path.toString();
        p.replace('/', '\\');
        while (p.endsWith('\\')) p.chop(1);
        while (p.startsWith('\\')) p.remove(0, 1);
        return p;
    }
    static QString normalise(std::string_view path) {
        return normalise(QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size())));
    }

    // The keys of one root; an unset variable is an empty registry.
    static Result<QJsonObject> load(RegistryRoot root) {
        const QString file = qEnvironmentVariable("TARVIX_REGISTRY_FILE");
        if (file.isEmpty()) return QJsonObject();
        QFile f(file);
        // A file that cannot be opened counts as an empty registry, while one that opens but does
        // not parse is an error.
        if (!f.open(QIODevice::ReadOnly)) return QJsonObject();
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            return fail(ErrorKind::io, "[WinError 1009] The registry description is damaged");
        return doc.object().value(root_name(root)).toObject();
    }

    // The key itself, or not_found; an "error" on it or an ancestor fails.
    static Result<QJsonObject> find(const QJsonObject& keys, std::string_view path) {
        const QString wanted = normalise(path);
        // The root itself opens even when no keys are listed.
        if (wanted.isEmpty()) return QJsonObject();
        std::optional<QJsonObject> hit;
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const QString name = normalise(it.key());
            const bool same = name.compare(wanted, Qt::CaseInsensitive) == 0;
            const bool ancestor = wanted.startsWith(name + '\\', Qt::CaseInsensitive);
            if (!same && !ancestor) continue;
            const QJsonObject key = it->toObject();
            // The scan goes on after a hit because a failing ancestor may come later: "software"
            // sorts after "Software\A".
            if (key.contains("error")) return system_error(key.value("error").toInt());
            if (same) hit = key;
        }
        if (!hit) {
            // A key that only exists as the parent of listed keys still opens.
            for (auto it = keys.begin(); it != keys.end(); ++it)
                if (normalise(it.key()).startsWith(wanted + '\\', Qt::CaseInsensitive)) return QJsonObject();
            return missing();
        }
        return *hit;
    }
};

}  // namespace

// Built on the first call and shared from then on; it has no fields, so callers share no mutable
// state through it.
const Registry& registry() {
    static const HostRegistry instance;
    return instance;
}

}  // namespace tarvix::platform
