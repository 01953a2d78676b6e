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
// The main window closes itself once it is shown.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QSplashScreen>
#include <QTimer>
#include <QWidget>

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

}  // namespace

int main(int argc, char** argv) {
    tarvix::startup::Options options;
    QString fail_at;
    QString language;
    QString screenshot;
    QString titlebar;
    QString theme;
    QString window_shot;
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
    }
    PaintWatcher watcher;
    options.after_step = [&](tarvix::startup::Step step, tarvix::startup::Context& context) {
        const QString name = tarvix::startup::step_name(step);
        record(QStringLiteral("step ") + name);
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
            QTimer::singleShot(0, window, [window, window_shot] {
                if (!window_shot.isEmpty()) window->grab().save(window_shot);
                window->close();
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
