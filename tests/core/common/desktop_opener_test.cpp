// The desktop's opener of web addresses, chosen as Qt 6.4 chooses it, from
// the environment it is given: a folder of stand-in programs is its PATH.
#include "core/common/desktop_opener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace tarvix {
namespace {

TEST(DesktopOpener, TakesTheOpenerQtWouldInQtsOrder) {
    struct Row {
        const char* what;
        std::vector<const char*> programs;  // executables in the PATH folder; "-name": a file that is not one
        std::vector<std::pair<const char*, const char*>> variables;  // "$BIN" stands for the folder
        // Holds nullopt where no opener should be found. Only the first entry is a program name;
        // the rest, such as "exec", are compared as they stand.
        std::optional<QStringList> chosen;                           // names in the folder, then fixed arguments
    };
    using L = QStringList;
    const Row rows[] = {
        {"xdg-open before all", {"xdg-open", "firefox", "kde-open5"}, {{"BROWSER", "firefox"}, {"KDE_FULL_SESSION", "true"}},
         L{"xdg-open"}},
        {"DEFAULT_BROWSER before BROWSER", {"mine", "other"}, {{"DEFAULT_BROWSER", "mine"}, {"BROWSER", "other"}}, L{"mine"}},
        {"BROWSER where DEFAULT_BROWSER is empty", {"other"}, {{"DEFAULT_BROWSER", ""}, {"BROWSER", "other"}}, L{"other"}},
        {"BROWSER as a path", {"mine"}, {{"BROWSER", "$BIN/mine"}}, L{"mine"}},
        {"a BROWSER not found is passed over", {"firefox"}, {{"BROWSER", "missing"}}, L{"firefox"}},
        {"before the desktop's own", {"mine", "kde-open5"}, {{"BROWSER", "mine"}, {"XDG_CURRENT_DESKTOP", "KDE"}}, L{"mine"}},
        {"KDE's kde-open5 (the name in any case)", {"kde-open5", "kfmclient", "gnome-open", "firefox"},
         {{"XDG_CURRENT_DESKTOP", "kde"}}, L{"kde-open5"}},
        {"KDE's Konqueror launcher, with exec", {"kfmclient", "firefox"}, {{"KDE_FULL_SESSION", "true"}}, L{"kfmclient", "exec"}},
        {"GNOME's gnome-open", {"gnome-open", "kde-open5", "firefox"}, {{"GNOME_DESKTOP_SESSION_ID", "this-is-deprecated"}},
         L{"gnome-open"}},
        {"a session named gnome", {"gnome-open"}, {{"DESKTOP_SESSION", "gnome"}}, L{"gnome-open"}},
        {"a session file's desktop names", {"kde-open5"}, {{"DESKTOP_SESSION", "$BIN/plasma"}}, L{"kde-open5"}},
        {"a desktop's opener on another desktop is none", {"kde-open5", "gnome-open"}, {{"XDG_CURRENT_DESKTOP", "XFCE"}},
         std::nullopt},
        {"a list of desktops is none of them", {"gnome-open", "opera"}, {{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}}, L{"opera"}},
        {"the browsers in their order", {"opera", "mozilla", "firefox", "google-chrome"}, {}, L{"google-chrome"}},
        {"the browsers in their order, later ones", {"opera", "mozilla", "firefox"}, {}, L{"firefox"}},
        {"a file that is no program", {"-xdg-open", "opera"}, {}, L{"opera"}},
        {"nothing", {}, {{"BROWSER", "missing"}}, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        // The name is taken by value because the leading "-" marker is cut off before the file is
        // created.
        for (QString name : row.programs) {
            const bool executable = !name.startsWith(u'-');
            if (!executable) name.remove(0, 1);
            QFile f(bin.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
            f.close();
            // The execute permission is the only difference between a program and a plain file
            // here. The "-xdg-open" row relies on it: xdg-open exists but can't be executed, so
            // opera is chosen.
            f.setPermissions(executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        : QFile::ReadOwner | QFile::WriteOwner);
        }
        // Written for every row but named only by the one whose DESKTOP_SESSION is "$BIN/plasma".
        // That path lacks the .desktop suffix, and the DesktopNames=KDE entry is what leads to
        // kde-open5.
        QFile session(bin.filePath(QStringLiteral("plasma.desktop")));
        ASSERT_TRUE(session.open(QIODevice::WriteOnly));
        session.write("[Desktop Entry]\nName=Plasma\nDesktopNames=KDE\n");
        session.close();
        // Starts out empty instead of copying the system environment, so the desktop and browser
        // settings of the machine running the test can't influence a row.
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("PATH"), bin.path());
        for (const auto& [name, value] : row.variables)
            environment.insert(QString::fromLatin1(name), QString::fromLatin1(value).replace(QLatin1String("$BIN"), bin.path()));
        std::optional<QStringList> expected = row.chosen;
        // The table holds bare names because the folder is known only now. For example,
        // {"kfmclient", "exec"} becomes the full path of kfmclient followed by an unchanged
        // "exec".
        if (expected) expected->first() = bin.filePath(expected->first());
        EXPECT_EQ(desktop_opener::choose(environment), expected);
    }
}

// The process's own PATH is not searched: an empty PATH finds nothing.
TEST(DesktopOpener, AnEmptyPathFindsNothing) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QString());
    // A shell called sh is normally on the process's own PATH, so finding it here would show that
    // the wrong PATH was searched.
    environment.insert(QStringLiteral("BROWSER"), QStringLiteral("sh"));
    EXPECT_EQ(desktop_opener::choose(environment), std::nullopt);
    // An absolute path needs no search and is accepted even with an empty PATH. This relies on
    // /bin/sh being present on the machine.
    environment.insert(QStringLiteral("BROWSER"), QStringLiteral("/bin/sh"));
    EXPECT_EQ(desktop_opener::choose(environment), QStringList{QStringLiteral("/bin/sh")});
}

// The address must be one list element after the fixed arguments. The space becomes %20 and ß its
// UTF-8 bytes %C3%9F, while & and $(x) stay as written and do not split the argument.
TEST(DesktopOpener, TheAddressIsTheLastArgumentWholeAndEncoded) {
    const QUrl url(QStringLiteral("https://docs.example/ja_JP/QA/?q=a b&c=$(x)#ß"));
    EXPECT_EQ(desktop_opener::command({QStringLiteral("/usr/bin/kfmclient"), QStringLiteral("exec")}, url),
              (QStringList{QStringLiteral("/usr/bin/kfmclient"), QStringLiteral("exec"),
                           QStringLiteral("https://docs.example/ja_JP/QA/?q=a%20b&c=$(x)#%C3%9F")}));
}

}  // namespace
}  // namespace tarvix
