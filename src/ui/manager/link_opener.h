// The program's one way of opening a web address (http, https). While a
// LinkOpener lives, every QDesktopServices::openUrl of such an address comes
// to it: the help buttons', the toasts' help buttons', and the clicks on a
// link that the help labels and the log window open themselves. It hands the
// address to the desktop and, when nothing takes it (a machine without a
// browser), gives the user the address to open by hand, in a toast over
// `window` and a warning in the log. The callers ignore openUrl's result.
//
// One at a time, made and destroyed on the GUI thread, from which every
// openUrl of the program comes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class QUrl;

namespace tarvix::ui {

class LinkOpener : public QObject {
    Q_OBJECT

public:
    // Takes the web schemes' addresses from now until it is destroyed.
    explicit LinkOpener(QWidget* window);
    ~LinkOpener() override;
    LinkOpener(const LinkOpener&) = delete;
    LinkOpener& operator=(const LinkOpener&) = delete;

public Q_SLOTS:
    // Called by QDesktopServices::openUrl.
    void open_or_tell(const QUrl& url);

private:
    QPointer<QWidget> window_;
};

}  // namespace tarvix::ui
