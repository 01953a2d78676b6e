// The small window that stands in for the main window after a close while a
// firmware update still runs: it says the program closes when the update is
// done, shows the update's progress and offers the update's Cancel. When the
// update ends in success the program ends; when it fails (or was cancelled)
// the window says how it ended, in the user's language, and the program ends
// at its OK. GUI thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace tarvix::ui {

class FinishingWindow final : public QWidget {
public:
    struct Links {
        // The percentage done of what still runs; none once it has ended.
        std::function<std::optional<int>()> still_running;
        // Once it has ended: none when the update installed its image, else
        // what the user is told of how it ended.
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

protected:
    // Refused while the update runs and while its outcome waits for the OK.
    void closeEvent(QCloseEvent* event) override;

private:
    void poll();
    void finish();

    Links links_;
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* button_;
    QTimer* timer_;
    bool ended_ = false;
};

}  // namespace tarvix::ui
