/*
 * A one-shot event filter, owned by the context object, waits for the window's exposure and then
 * runs the stored callback.
 */
#include "ui/common/first_expose.h"

#include <QEvent>
#include <QObject>
#include <QWindow>

#include <utility>

namespace tarvix::ui {

namespace {

class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWindow& window, QObject& context, std::function<void()> then)
        : QObject(&context), window_(window), then_(std::move(then)) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        // Qt also sends Expose when a window stops being visible, hence the second test.
        if (event->type() == QEvent::Expose && window_.isExposed() && then_) {
            window_.removeEventFilter(this);
            deleteLater();
            // Emptied before the call, so events handled inside the callback cannot run it twice.
            std::exchange(then_, nullptr)();
        }
        return false;
    }

private:
    QWindow& window_;
    std::function<void()> then_;
};

}  // namespace

void on_first_expose(QWindow& window, QObject& context, std::function<void()> then) {
    new ExposeWatch(window, context, std::move(then));
}

}  // namespace tarvix::ui
