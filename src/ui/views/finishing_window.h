// The small window that stands in for the main window after a close while a
// firmware update still runs: it says the program closes when the update is
// done, shows the update's progress, and ends the event loop once nothing is
// left to finish. GUI thread only.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QTimer;

namespace tarvix::ui {

class FinishingWindow final : public QWidget {
public:
    // `still_running` answers the percentage done of what still runs, none
    // once it has ended; `done` runs once, then (the program's quit).
    FinishingWindow(std::function<std::optional<int>()> still_running, std::function<void()> done);

    // The text shown: "正在完成固件更新，完成后程序将自动关闭" in the window's language.
    static QString message();

protected:
    // Refused while the update runs: the window closes itself when it is done.
    void closeEvent(QCloseEvent* event) override;

private:
    void poll();

    std::function<std::optional<int>()> still_running_;
    std::function<void()> done_;
    QLabel* label_;
    QProgressBar* bar_;
    QTimer* timer_;
};

}  // namespace tarvix::ui
