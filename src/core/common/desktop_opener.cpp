/*
 * Picks the program that opens an address by trying candidates in a fixed order; a candidate
 * counts only when its executable is found through the given environment. The desktop's name is
 * worked out only after xdg-open and the browser variables have given nothing. The result starts
 * with the program's path, and command then appends the address.
 */
#include "core/common/desktop_opener.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace tarvix::desktop_opener {

namespace {

QByteArray value(const QProcessEnvironment& environment, const char* name) {
    return environment.value(QLatin1String(name)).toLocal8Bit();
}

// `name`'s executable on the environment's PATH (a path is taken as it is).
// An empty PATH searches nowhere, as Qt's own search of an empty PATH does.
QString find_executable(const QString& name, const QProcessEnvironment& environment) {
    // An absolute path skips the PATH search but must still name an executable, or the result is
    // empty.
    if (QFileInfo(name).isAbsolute()) return QStandardPaths::findExecutable(name);
    const QStringList dirs = environment.value(QStringLiteral("PATH")).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    // Given an empty list, findExecutable would search this process's own PATH instead.
    if (dirs.isEmpty()) return {};
    return QStandardPaths::findExecutable(name, dirs);
}

}  // namespace

QByteArray desktop_environment(const QProcessEnvironment& environment) {
    const QByteArray current = value(environment, "XDG_CURRENT_DESKTOP");
    if (!current.isEmpty()) return current.toUpper();
    if (!value(environment, "KDE_FULL_SESSION").isEmpty()) return QByteArrayLiteral("KDE");
    if (!value(environment, "GNOME_DESKTOP_SESSION_ID").isEmpty()) return QByteArrayLiteral("GNOME");
    QByteArray session = value(environment, "DESKTOP_SESSION");
    // A path to the session's file under /usr/share/xsessions.
    if (const qsizetype slash = session.lastIndexOf('/'); slash != -1) {
        // For "/usr/share/xsessions/gnome" this reads gnome.desktop; without DesktopNames there,
        // the last part, "gnome", goes on to the comparisons below.
        QSettings file(QFile::decodeName(session + ".desktop"), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Desktop Entry"));
        const QByteArray names = file.value(QStringLiteral("DesktopNames")).toByteArray();
        if (!names.isEmpty()) return names;
        session = session.mid(slash + 1);
    }
    if (session == "gnome") return QByteArrayLiteral("GNOME");
    if (session == "xfce") return QByteArrayLiteral("XFCE");
    if (session == "kde") return QByteArrayLiteral("KDE");
    return QByteArrayLiteral("UNKNOWN");
}

std::optional<QStringList> choose(const QProcessEnvironment& environment) {
    // Puts the path found before the fixed arguments, so kfmclient gives {path, "exec"}. An empty
    // path gives nullopt and the next candidate is tried.
    const auto found = [&](const QString& name, QStringList fixed = {}) -> std::optional<QStringList> {
        const QString path = find_executable(name, environment);
        if (path.isEmpty()) return std::nullopt;
        fixed.prepend(path);
        return fixed;
    };
    if (auto c = found(QStringLiteral("xdg-open"))) return c;
    QByteArray browser = value(environment, "DEFAULT_BROWSER");
    if (browser.isEmpty()) browser = value(environment, "BROWSER");
    if (!browser.isEmpty())
        if (auto c = found(QString::fromLocal8Bit(browser))) return c;
    const QByteArray desktop = desktop_environment(environment);
    // The whole name must match: a list such as "UBUNTU:GNOME" skips both branches and goes on to
    // the browsers.
    if (desktop == "KDE") {
        if (auto c = found(QStringLiteral("kde-open5"))) return c;
        if (auto c = found(QStringLiteral("kfmclient"), {QStringLiteral("exec")})) return c;
    } else if (desktop == "GNOME") {
        if (auto c = found(QStringLiteral("gnome-open"))) return c;
    }
    for (const char* name : {"google-chrome", "firefox", "mozilla", "opera"})
        if (auto c = found(QString::fromLatin1(name))) return c;
    return std::nullopt;
}

QStringList command(const QStringList& opener, const QUrl& url) {
    // toEncoded percent-encodes to plain ASCII, so the Latin-1 conversion loses nothing.
    return opener + QStringList{QString::fromLatin1(url.toEncoded())};
}

}  // namespace tarvix::desktop_opener
