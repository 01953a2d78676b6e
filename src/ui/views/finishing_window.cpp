#include "ui/views/finishing_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "ui/common/theme.h"

namespace tarvix::ui {

namespace {
// Often enough for the bar to follow the segments, seldom enough to cost nothing.
constexpr int kFinishingPollMs = 200;
constexpr int kFinishingWidth = 380;
constexpr int kFinishingBarHeight = 20;  // the update page's bar

// The sheet's rules for `selector` and its states, restated for `own` (a selector of this window's).
QString finishing_sheet_rules(const QString& sheet, const QString& selector, const QString& own) {
    const QRegularExpression rule(QRegularExpression::escape(selector) + QStringLiteral(R"(((?::!?[a-z]+)*)\s*\{([^}]*)\})"));
    QString out;
    for (auto it = rule.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringLiteral("\n%1%2 {%3}").arg(own, m.captured(1), m.captured(2));
    }
    return out;
}
}  // namespace

QString FinishingWindow::message() {
    return QCoreApplication::translate("code", "正在完成固件更新，完成后程序将自动关闭");
}

FinishingWindow::FinishingWindow(Links links, const QString& style_sheet)
    : QWidget(nullptr, Qt::Dialog),
      links_(std::move(links)),
      label_(new QLabel(message(), this)),
      bar_(new QProgressBar(this)),
      button_(new QPushButton(QCoreApplication::translate("MainFrame", "取消"), this)),
      timer_(new QTimer(this)) {
    setObjectName(QStringLiteral("finishing_window"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The theme's background is painted for this top-level widget too.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QCoreApplication::translate("code", "Tarvix惯性动捕"));
    if (!style_sheet.isEmpty()) {
        // The main window's rules name its own widgets: this window takes their
        // colours as the theme has them, those of the update page's group and
        // bar (its track and its filled region), so the bar reads as it does
        // there (the light themes' track is nearly their window colour).
        QString own;
        QString background =
            theme::rule_background(style_sheet, QStringLiteral(R"(QFrame[accessibleName="setting_frame"])"));
        if (background.isEmpty()) background = theme::rule_background(style_sheet, QStringLiteral("#MainFrame"));
        if (!background.isEmpty()) own += QStringLiteral("\n#finishing_window { background: %1; }").arg(background);
        const QString track = theme::rule_background(style_sheet, QStringLiteral(R"(QFrame[accessibleName="update_bar"])"));
        const QString fill =
            theme::rule_background(style_sheet, QStringLiteral(R"(QFrame[accessibleName="update_bar_region"])"));
        if (!track.isEmpty() && !fill.isEmpty()) {
            own += QStringLiteral("\n#finishing_bar { border: none; border-radius: 8px; background: %1; }"
                                  "\n#finishing_bar::chunk { border-radius: 8px; background: %2; }")
                       .arg(track, fill);
            // The page shows the percentage beside its bar, not on it.
            bar_->setTextVisible(false);
        }
        // The theme's small button, by the rules the form's buttons take
        // through their accessible name: this button's name is its caption.
        own += finishing_sheet_rules(style_sheet, QStringLiteral(R"(QPushButton[accessibleName="round_btn_small"])"),
                                     QStringLiteral("QPushButton#finishing_button"));
        setStyleSheet(style_sheet + own);
    }
    label_->setWordWrap(true);
    bar_->setRange(0, 100);
    bar_->setObjectName(QStringLiteral("finishing_bar"));
    bar_->setFixedHeight(kFinishingBarHeight);
    button_->setObjectName(QStringLiteral("finishing_button"));
    button_->setMinimumHeight(30);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(button_);
    layout->addLayout(row);
    // The word-wrapped text's height follows the width: the window takes the
    // height its layout needs at its width, so nothing is cut off.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    label_->setFixedWidth(kFinishingWidth);
    connect(button_, &QPushButton::clicked, this, [this] {
        if (!ended_) {
            button_->setEnabled(false);  // once: the update stops at its next step
            if (links_.cancel) links_.cancel();
            return;
        }
        finish();
    });
    connect(timer_, &QTimer::timeout, this, &FinishingWindow::poll);
    // A toast is a window of its own, activated as it comes up: while this
    // window stands in for the main window it takes the activation back, so
    // its title bar stays active and Enter and Escape still reach it.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        if (focused == nullptr || !isVisible() || focused == windowHandle()) return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->windowHandle() != focused || !top->inherits("tarvix::Toast")) continue;
            QMetaObject::invokeMethod(this, [this] { activateWindow(); }, Qt::QueuedConnection);
            return;
        }
    });
}

void FinishingWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (polling_) return;
    polling_ = true;
    // Polled once it is on screen, never inside its constructor: an update
    // that has ended meanwhile closes the window, which its maker then holds
    // already shown.
    QMetaObject::invokeMethod(this, &FinishingWindow::poll, Qt::QueuedConnection);
    timer_->start(kFinishingPollMs);
}

void FinishingWindow::closeEvent(QCloseEvent* event) {
    if (links_.done && !ended_) {
        event->ignore();
        return;
    }
    // Ended, its outcome told: the close is the OK.
    if (auto done = std::exchange(links_.done, nullptr)) done();
    event->accept();
}

void FinishingWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Once the outcome is told, Enter is its OK. Not a plain widget's button
    // default: while the update runs the button is its Cancel, which Enter
    // must not click.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && ended_) {
        finish();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FinishingWindow::request_stop() {
    stop_requested_ = true;
    if (ended_) finish();
}

void FinishingWindow::poll() {
    const std::optional<Running> running = links_.still_running();
    if (running) {
        bar_->setValue(running->percent);
        if (!running->installed.isEmpty() && label_->text() != running->installed) {
            label_->setText(running->installed);
            button_->hide();
        }
        if (!running->cancellable) button_->setEnabled(false);
        return;
    }
    timer_->stop();
    ended_ = true;
    const std::optional<QString> failure = links_.failure ? links_.failure() : std::nullopt;
    if (!failure || stop_requested_) {
        finish();
        return;
    }
    // Told before the program ends, and ended at the user's word.
    label_->setText(*failure);
    bar_->hide();
    button_->setText(QCoreApplication::translate("code", "确定"));
    button_->show();
    button_->setEnabled(true);
    button_->setFocus();
}

void FinishingWindow::finish() { close(); }

}  // namespace tarvix::ui
