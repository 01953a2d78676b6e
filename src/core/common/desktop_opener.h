// Which program opens a web address on a Unix desktop, chosen as Qt 6.4's
// own openUrl chooses it (its generic Unix services), so that the program
// can start that opener itself and learn how it ended. The choice is made
// from a given environment (the user's, not this process's), whose PATH is
// searched: nothing here reads or writes the process's environment.
//
// Plain functions; any thread.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace tarvix::desktop_opener {

// The desktop environment's name as Qt reads it: XDG_CURRENT_DESKTOP in
// capitals; else "KDE" for KDE_FULL_SESSION, "GNOME" for
// GNOME_DESKTOP_SESSION_ID; else from DESKTOP_SESSION (a session file's
// DesktopNames, or the names gnome, xfce, kde); else "UNKNOWN".
QByteArray desktop_environment(const QProcessEnvironment& environment);

// The opener's command without the address: its program's path first, then
// any fixed argument (Konqueror's launcher takes "exec"). In Qt's order:
// xdg-open; the program DEFAULT_BROWSER names, or BROWSER when that is empty;
// on KDE kde-open5, then kfmclient; on GNOME gnome-open; then google-chrome,
// firefox, mozilla, opera. Nothing when none is found.
std::optional<QStringList> choose(const QProcessEnvironment& environment);

// The opener's whole command for `url`: the address, encoded as Qt hands it
// over, is its last argument, whole (no shell splits it).
QStringList command(const QStringList& opener, const QUrl& url);

}  // namespace tarvix::desktop_opener
