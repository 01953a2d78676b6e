// tarvix_startup_probe: runs the program's start-up with test hooks, for the
// start-up tests (which start it as a process of its own: start-up builds
// the one QApplication and runs once per process).
//
//   --record FILE        append one line per event: "step <name>", "painted splash", "exit <code>"
//   --fail-at PREFIX     throw after the step whose name starts with PREFIX ("6b", "11")
//   --set-language CODE  change the setting `language` after step 12
//   --screenshot FILE    save the splash as shown, after step 5
//   --no-redirect        keep the standard streams
//   --titlebar system|frameless, --theme NAME
//                        set use_system_titlebar / user_them before the main window
//   --window-shot FILE   save the main window once it is shown (then it closes)
//   --exit-at-expose     write "exposed" to the standard output at the main
//                        window's first expose and close it then (start-up bench)
//   --timings            write "<ms since main> <step>" to stderr after each step
// The main window closes itself once it is shown.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QSplashScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <cstring>
#include <stdexcept>
#include <string>

#include "core/common/config.h"
#include "ui/startup/startup.h"

namespace {

QString record_path;

void record(const QString& line) {
    if (record_path.isEmpty()) return;
    QFile f(record_path);
    if (f.open(QIODevice::Append)) f.write((line + QLatin1Char('\n')).toUtf8());
}

class PaintWatcher : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QSplashScreen*>(watched) && !seen_) {
            seen_ = true;
            record(QStringLiteral("painted splash"));
        }
        return false;
    }

private:
    bool seen_ = false;
};

// Reports the first expose of a window ("exposed" on the standard output)
// and, once allowed, closes it.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWidget* window, bool report) : QObject(window), window_(window), report_(report) {
        window->windowHandle()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposed_ && window_->windowHandle()->isExposed()) {
            exposed_ = true;
            if (report_) {
                std::fputs("exposed\n", stdout);
                std::fflush(stdout);
            }
            if (close_allowed_) close_soon();
        }
        return false;
    }
    // From the event loop on (a close before it would leave exec() running).
    void allow_close(std::function<void()> before_close) {
        before_close_ = std::move(before_close);
        close_allowed_ = true;
        if (exposed_ || !report_) close_soon();
    }

private:
    void close_soon() {
        QTimer::singleShot(0, window_, [this] {
            if (before_close_) before_close_();
            window_->close();
        });
    }
    QWidget* window_;
    bool report_;
    bool exposed_ = false;
    bool close_allowed_ = false;
    std::function<void()> before_close_;
};

}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer since_main;
    since_main.start();
    bool timings = false;
    tarvix::startup::Options options;
    QString fail_at;
    QString language;
    QString screenshot;
    QString titlebar;
    QString theme;
    QString window_shot;
    bool exit_at_expose = false;
    for (int i = 1; i < argc; ++i) {
        const auto next = [&] { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (!std::strcmp(argv[i], "--record")) record_path = next();
        else if (!std::strcmp(argv[i], "--fail-at")) fail_at = next();
        else if (!std::strcmp(argv[i], "--set-language")) language = next();
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = next();
        else if (!std::strcmp(argv[i], "--no-redirect")) options.redirect_streams = false;
        else if (!std::strcmp(argv[i], "--titlebar")) titlebar = next();
        else if (!std::strcmp(argv[i], "--theme")) theme = next();
        else if (!std::strcmp(argv[i], "--window-shot")) window_shot = next();
        else if (!std::strcmp(argv[i], "--exit-at-expose")) exit_at_expose = true;
        else if (!std::strcmp(argv[i], "--timings")) timings = true;
    }
    PaintWatcher watcher;
    ExposeWatcher* watcher_of_window = nullptr;
    options.after_step = [&](tarvix::startup::Step step, tarvix::startup::Context& context) {
        const QString name = tarvix::startup::step_name(step);
        record(QStringLiteral("step ") + name);
        if (timings) std::fprintf(stderr, "%7.1f %s\n", since_main.nsecsElapsed() / 1e6, name.toLocal8Bit().constData());
        if (step == tarvix::startup::Step::application) context.app->installEventFilter(&watcher);
        if (step == tarvix::startup::Step::splash) {
            record(QStringLiteral("splash %1x%2 visible=%3")
                       .arg(context.splash_pix->width())
                       .arg(context.splash_pix->height())
                       .arg(context.splash->isVisible()));
            if (!screenshot.isEmpty()) context.splash->grab().save(screenshot);
        }
        if (step == tarvix::startup::Step::radio_driver && !language.isEmpty()) {
            if (!tarvix::setting().set(tarvix::setting().language, language.toStdString())) throw std::runtime_error("language not set");
        }
        if (step == tarvix::startup::Step::radio_driver) {
            auto& s = tarvix::setting();
            if (!titlebar.isEmpty() && !s.set(s.use_system_titlebar, titlebar == QLatin1String("system"))) {
                throw std::runtime_error("title bar not set");
            }
            if (!theme.isEmpty() && !s.set(s.user_them, theme.toStdString())) throw std::runtime_error("theme not set");
        }
        if (step == tarvix::startup::Step::show_window) {
            QWidget* window = context.main_window;
            record(QStringLiteral("window %1x%2 visible=%3").arg(window->width()).arg(window->height()).arg(window->isVisible()));
            watcher_of_window = new ExposeWatcher(window, exit_at_expose);
        }
        if (step == tarvix::startup::Step::splash_finish) {
            QWidget* window = context.main_window;
            watcher_of_window->allow_close([window, window_shot] {
                if (!window_shot.isEmpty()) window->grab().save(window_shot);
            });
        }
        if (!fail_at.isEmpty() && name.startsWith(fail_at + QLatin1Char(' '))) {
            throw std::runtime_error("injected failure after " + name.toStdString());
        }
    };
    const int code = tarvix::startup::run(argc, argv, options);
    record(QStringLiteral("exit %1").arg(code));
    return code;
}
