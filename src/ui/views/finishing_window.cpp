#include "ui/views/finishing_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace tarvix::ui {

namespace {
// Often enough for the bar to follow the segments, seldom enough to cost nothing.
constexpr int kFinishingPollMs = 200;
}  // namespace

QString FinishingWindow::message() {
    return QCoreApplication::translate("code", "正在完成固件更新，完成后程序将自动关闭");
}

FinishingWindow::FinishingWindow(std::function<std::optional<int>()> still_running, std::function<void()> done)
    : QWidget(nullptr, Qt::Dialog),
      still_running_(std::move(still_running)),
      done_(std::move(done)),
      label_(new QLabel(message(), this)),
      bar_(new QProgressBar(this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("finishing_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QCoreApplication::translate("code", "Tarvix惯性动捕"));
    label_->setWordWrap(true);
    bar_->setRange(0, 100);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    setMinimumWidth(360);
    connect(timer_, &QTimer::timeout, this, &FinishingWindow::poll);
    timer_->start(kFinishingPollMs);
    poll();
}

void FinishingWindow::closeEvent(QCloseEvent* event) {
    if (done_) event->ignore();
    else event->accept();
}

void FinishingWindow::poll() {
    const std::optional<int> percent = still_running_();
    if (percent) {
        bar_->setValue(*percent);
        return;
    }
    timer_->stop();
    if (auto done = std::exchange(done_, nullptr)) done();
    close();
}

}  // namespace tarvix::ui
