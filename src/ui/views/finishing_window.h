// The small window that stands in for the main window after a close while a
// firmware update still runs: it says the program closes when the update is
// done, shows the update's progress and offers the update's Cancel while
// the update can still take one. Once the image is installed it says so
// (the trackers restart) until the program ends. When the update ends in
// success the program ends; when it ended otherwise (failed, cancelled, an
// error, or installed on trackers that could not be restarted) the window
// says how, with what that update last told, in the user's language, and
// the program ends at its OK, at Escape, at the window manager's close and
// at a stop request (SIGTERM, SIGINT, another client's destroy of the
// window). A stop
// request while the update runs is kept: the program then ends as soon as
// the update does. It follows the update once it is shown, and keeps the
// activation while a toast comes up beside it. GUI thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "ui/common/foreign_destroy_watch.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvix::ui {

class FinishingWindow final : public QWidget {
public:
    // What still runs.
    struct Running {
        int percent = 0;
        bool cancellable = true;  // false from the last segment's cancel check on
        QString installed;        // once installed: what the user was told of it
    };
    struct Links {
        // What still runs; none once it has ended.
        std::function<std::optional<Running>()> still_running;
        // Once it has ended: none when nothing is left to tell (the image
        // installed, the trackers restarted), else what the user is told of
        // how it ended.
        std::function<std::optional<QString>()> failure;
        // The update's own Cancel (what the page's Cancel does).
        std::function<void()> cancel;
        // Runs once, at the end (the program's quit).
        std::function<void()> done;
    };
    // `style_sheet`: the main window's, so the window wears the theme.
    explicit FinishingWindow(Links links, const QString& style_sheet = {});

    // The text shown: "正在完成固件更新，完成后程序将自动关闭" in the window's language.
    static QString message();

    QLabel* text() const { return label_; }
    QProgressBar* bar() const { return bar_; }
    QPushButton* button() const { return button_; }

    // A stop request from outside (SIGTERM, SIGINT): the program ends now
    // when the update has ended, else as soon as it ends.
    void request_stop();

protected:
    // Refused while the update runs; once it has ended, the close ends the
    // program as the OK does.
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The first show starts the polls.
    void showEvent(QShowEvent* event) override;

private:
    void poll();
    void finish();

    Links links_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* button_;
    QTimer* timer_;
    bool polling_ = false;
    bool ended_ = false;
    bool stop_requested_ = false;
    // Another client's destroy of the window leaves nobody an OK: a stop request.
    ForeignDestroyWatch destroyed_watch_{*this, [this] { request_stop(); }};
};

}  // namespace tarvix::ui
