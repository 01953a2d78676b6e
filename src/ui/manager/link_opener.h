// The program's one way of opening a web address (http, https). While a
// LinkOpener lives, every QDesktopServices::openUrl of such an address comes
// to it: the help buttons', the toasts' help buttons', and the clicks on a
// link that the help labels and the log window open themselves. It hands the
// address to the desktop and, when nothing takes it (a machine without a
// browser), gives the user the address to open by hand, in a toast over
// `window` and a warning in the log. The callers ignore openUrl's result.
//
// On Linux under X (not in a Flatpak or Snap sandbox, where Qt asks the
// desktop portal, nor under Wayland, where Qt's launch carries the
// window's activation token) it starts the opener Qt would start itself
// (core/common/desktop_opener.h), with the user's environment, and watches
// its end: one that ends with an error code (xdg-open's 3: no browser) is
// told as one that cannot be started. One still running is left alone
// (xdg-open without a desktop waits for the browser it started); it and its
// browser outlive the program, whose close never waits for them. Elsewhere
// Qt's own openUrl opens it, and only its refusal is told.
//
// One at a time, made and destroyed on the GUI thread, from which every
// openUrl of the program comes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <list>
#include <memory>

#include "core/common/own_environment.h"
#include "core/platform/watched_process.h"

class QSocketNotifier;

namespace tarvix::ui {

class LinkOpener : public QObject {
    Q_OBJECT

public:
    // Takes the web schemes' addresses from now until it is destroyed.
    // `environment` is what an opener is looked for in and runs with, read at
    // each link: the user's own by default.
    explicit LinkOpener(QWidget* window, std::function<QProcessEnvironment()> environment = &user_environment);
    // Stops watching the openers still running, and leaves them running.
    ~LinkOpener() override;
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

public Q_SLOTS:
    // Called by QDesktopServices::openUrl.
    void open_or_tell(const QUrl& url);

private:
    struct Watch {
        QUrl url;
        platform::WatchedChild child;
        std::unique_ptr<QSocketNotifier> notifier;
    };

    void start(const QStringList& command, const QProcessEnvironment& environment, const QUrl& url);
    void ended(Watch* watch);
    void tell(const QUrl& url);

    QPointer<QWidget> window_;
    std::function<QProcessEnvironment()> environment_;
    std::list<Watch> watches_;
};

// Whether the program starts the desktop's opener itself here (see above).
bool starts_its_own_opener();

}  // namespace tarvix::ui
