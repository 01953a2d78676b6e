// tarvix_startup_probe: runs the program's start-up with test hooks, for the
// start-up tests (which start it as a process of its own: start-up builds
// the one QApplication and runs once per process).
//
//   --record FILE        append one line per event: "step <name>", "painted splash", "exit <code>",
//                        the window's frame and the primary screen's available
//                        area once the splash has gone at its first expose
//                        ("window frame X,Y WxH in area X,Y WxH"),
//                        the number of sizes of the window's icon, and whether
//                        each is the one Qt makes of the icon's file; when the
//                        splash goes, whether the window was exposed then and
//                        how many of 2000 passes of work queued at the show
//                        (each posting the next) had run
//   --fail-at PREFIX     throw after the step whose name starts with PREFIX ("8", "14")
//   --throw KIND         what --fail-at throws: "text" (a std::runtime_error, the
//                        default), "empty" (one without a message), "int" (no std::exception)
//   --set-language CODE  change the setting `language` after step 15
//   --signal-at PREFIX   raise SIGTERM after the step whose name starts with PREFIX
//   --hang-at PREFIX     after that step, do not return (a step that hangs; bounded
//                        by the wait limit, then "hang ended" is recorded)
//   --close-before-loop  close the main window after step 19, before the event loop
//   --last-words         once start-up has returned, write a line to the standard
//                        error ("probe: the last words") and end the process at
//                        once, without the exit's flush of the streams
//   --screenshot FILE    save the splash as shown, after step 6
//   --no-redirect        keep the standard streams
//   --titlebar system|frameless, --theme NAME
//                        set use_system_titlebar / user_them before the main window
//   --window-shot FILE   save the main window once it is shown (then it closes)
//   --exit-at-expose     write "exposed" to the standard output at the main
//                        window's first expose and close it then (start-up bench)
//   --exit-at-ready      write "exposed <ns>" at the main window's first expose and
//                        "ready <ns>" once the window is ready for input, then
//                        close it (start-up bench): the splash gone, and a 16 ms
//                        timer of the GUI thread firing on time (no gap over
//                        32 ms) for 200 ms; <ns> is the steady clock's time of
//                        the expose and of that run's first tick
//   --timings            write "<ms since main> <step>" to stderr after each step,
//                        and "<ms since main> exposed" at the window's first expose;
//                        each line ends with "<TAB>cpu <ms>", the CPU time of the
//                        main thread so far (on a loaded machine the steady figure)
//   --language CODE      set the setting `language` after step 8, so the
//                        program starts in that language
//   --texts FILE         before closing, raise a toast of each level and write
//                        every text the window and the toasts show, one a line:
//                        kind<TAB>object name<TAB>text (line breaks as \n), the
//                        kind "window ..." or "toast<n> ..." (n counts the toasts)
//   --page-shots PREFIX  before closing, save the Connect page and the capture-
//                        parameter page as PREFIX_page0.png and PREFIX_page1.png,
//                        and the captions of each that need more room than
//                        they have as PREFIX_clipped.txt
// The main window closes itself once it is shown. Step 20's record is
// followed by the window's frame in the screen's area ("window frame ...")
// and whether Qt Multimedia was loaded then ("qt multimedia loaded with the
// window up: yes|no"). The record ends with the step after which the process
// first had a thread besides the GUI thread ("second thread by step <name>"),
// the environment variables written from then on ("environment written once
// a second thread ran: NAME ..." or "...: none"), the program's own
// variables as the program has them and as the 3D preview gets them ("NAME:
// program "value", preview unset"), whether the process had loaded Qt
// Multimedia by then ("qt multimedia loaded: yes|no") and the exit code.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcessEnvironment>
#include <QRect>
#include <QScreen>
#include <QSplashScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <cstring>
#include <ctime>
#include <set>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "support/test_folders.h"

#include "core/common/config.h"
#include "core/common/own_environment.h"
#include "ui/common/toast/toast.h"
#include "ui/manager/ui_manager.h"
#include "ui/startup/startup.h"
#include "support/ready_for_input.h"
#include "support/wait_limit.h"

namespace {

QString record_path;

void record(const QString& line) {
    if (record_path.isEmpty()) return;
    QFile f(record_path);
    if (f.open(QIODevice::Append)) f.write((line + QLatin1Char('\n')).toUtf8());
}

// Work queued on the GUI thread as the window is shown, a stand-in for what
// a window has to do once it is up: `links` passes of the event loop, each
// posting the next.
class QueuedWork : public QObject {
public:
    static constexpr int links = 2000;
    void start() { QTimer::singleShot(0, this, &QueuedWork::link); }
    int done() const { return done_; }

private:
    void link() {
        if (++done_ < links) QTimer::singleShot(0, this, &QueuedWork::link);
    }
    int done_ = 0;
};

// The splash's first paint, and, when the splash went, whether the window
// was exposed and how much of the work queued at its show had run.
class PaintWatcher : public QObject {
public:
    QPointer<QWidget> window;  // the main window, from step 16
    QueuedWork queued;         // started at step 19
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && qobject_cast<QSplashScreen*>(watched) && !seen_) {
            seen_ = true;
            record(QStringLiteral("painted splash"));
        }
        if (event->type() == QEvent::Hide && qobject_cast<QSplashScreen*>(watched) && window && !gone_) {
            gone_ = true;
            record(QStringLiteral("splash gone: window exposed=%1, queued work done %2 of %3")
                       .arg(window->windowHandle() != nullptr && window->windowHandle()->isExposed())
                       .arg(queued.done())
                       .arg(QueuedWork::links));
        }
        return false;
    }

private:
    bool seen_ = false;
    bool gone_ = false;
};

// Reports the first expose of a window ("exposed" on the standard output)
// and, once allowed, closes it.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWidget* window, bool report, std::function<void()> on_expose)
        : QObject(window), window_(window), report_(report), on_expose_(std::move(on_expose)) {
        window->windowHandle()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Expose && !exposed_ && window_->windowHandle()->isExposed()) {
            exposed_ = true;
            if (on_expose_) on_expose_();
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
    std::function<void()> on_expose_;
    bool exposed_ = false;
    bool close_allowed_ = false;
    std::function<void()> before_close_;
};

void write_file(const QString& path, const QString& text) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) throw std::runtime_error("cannot write " + path.toStdString());
}

// The main thread's CPU time in milliseconds.
double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void settle() {
    for (int i = 0; i < 10; ++i) QApplication::processEvents();
    // A text the last pass set (the receiver's status, as it connects) has
    // its layout request still queued: applied here, so what is measured
    // next is laid out for the text it shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Whether Qt Multimedia's library is mapped into the process.
bool multimedia_loaded() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6Multimedia");
}

// The process's environment, "NAME=value" a line.
std::set<std::string> environment_now() {
    std::set<std::string> out;
    for (char** entry = environ; *entry != nullptr; ++entry) out.insert(*entry);
    return out;
}

// The number of threads of the process.
int thread_count() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// "unset" or the value in quotes.
QString shown_value(const std::optional<QString>& value) {
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("unset");
}

// The names of the variables set, changed or removed from `before` to `after`.
QStringList written_variables(const std::set<std::string>& before, const std::set<std::string>& after) {
    std::set<std::string> names;
    const auto add_names_missing_in = [&names](const std::set<std::string>& from, const std::set<std::string>& in) {
        for (const std::string& entry : from) {
            if (!in.contains(entry)) names.insert(entry.substr(0, entry.find('=')));
        }
    };
    add_names_missing_in(before, after);
    add_names_missing_in(after, before);
    QStringList out;
    for (const std::string& name : names) out << QString::fromStdString(name);
    return out;
}

QString escaped(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

// Every text `root` and its descendants show or carry, shown or hidden.
void collect_texts(QWidget* root, const QString& kind, QStringList& out) {
    const auto add = [&](const QString& what, const QObject* o, const QString& text) {
        if (!text.isEmpty()) out << what + u'\t' + o->objectName() + u'\t' + escaped(text);
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (w->objectName().startsWith(QLatin1String("qt_"))) continue;
        if (w->isWindow()) add(kind + QStringLiteral(" title"), w, w->windowTitle());
        add(kind + QStringLiteral(" tip"), w, w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w)) add(kind + QStringLiteral(" label"), w, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(w)) add(kind + QStringLiteral(" button"), w, button->text());
        if (auto* edit = qobject_cast<QLineEdit*>(w)) add(kind + QStringLiteral(" placeholder"), w, edit->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i) add(kind + QStringLiteral(" item"), w, combo->itemText(i));
        }
    }
}

// Captions (labels, push and radio buttons) shown now that need more room
// than their widget has.
QStringList clipped(QWidget& root) {
    QStringList out;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root) || w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        QString text;
        QSize need;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().startsWith(QLatin1String("<a"))) continue;  // help links end in the panel's margin
            text = label->text();
            need = label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width())) : label->sizeHint();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<QCheckBox*>(w)) {
            text = button->text();
            need = button->sizeHint();
        }
        if (!text.trimmed().isEmpty() && (need.width() > w->width() || need.height() > w->height()))
            out << QStringLiteral("%1\t%2\tneeds %3 x %4, has %5 x %6")
                       .arg(w->objectName(), escaped(text))
                       .arg(need.width())
                       .arg(need.height())
                       .arg(w->width())
                       .arg(w->height());
    }
    out.sort();
    return out;
}

// A toast of each level, raised the ways the program raises them.
void raise_toasts(tarvix::ui::UiManager& controller) {
    controller.show_3d_render_toast(true);   // success
    controller.show_alert_for_ai(true);      // information
    controller.change_advanced_setting(true);  // warning
    controller.show_toast_and_log(QStringLiteral("error"), QCoreApplication::translate("log", "未知错误"),
                                  tarvix::MsgLevel::Error);
    settle();
}

void shoot_pages(QWidget& window, const QString& prefix) {
    auto* pages = window.findChild<QStackedWidget*>(QStringLiteral("all_control_pages"));
    if (!pages) throw std::runtime_error("no page stack");
    QString report;
    const char* const buttons[] = {"pushButton", "pushButton_3"};
    for (int page = 0; page < 2; ++page) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(buttons[page]));
        if (!button) throw std::runtime_error("no page button");
        button->click();
        settle();
        if (pages->currentIndex() != page) throw std::runtime_error("the page button did not show its page");
        if (!window.grab().save(prefix + QStringLiteral("_page%1.png").arg(page))) throw std::runtime_error("picture not saved");
        for (const QString& line : clipped(*pages->currentWidget())) report += QStringLiteral("page%1\t").arg(page) + line + u'\n';
    }
    write_file(prefix + QStringLiteral("_clipped.txt"), report);
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    QElapsedTimer since_main;
    since_main.start();
    bool timings = false;
    tarvix::startup::Options options;
    QString fail_at;
    QString throw_kind = QStringLiteral("text");
    QString language;
    QString screenshot;
    QString titlebar;
    QString theme;
    QString window_shot;
    QString start_language;
    QString texts_file;
    QString page_shots;
    bool exit_at_expose = false;
    bool exit_at_ready = false;
    QString signal_at;
    QString hang_at;
    bool close_before_loop = false;
    bool last_words = false;
    for (int i = 1; i < argc; ++i) {
        const auto next = [&] { return i + 1 < argc ? QString::fromLocal8Bit(argv[++i]) : QString(); };
        if (!std::strcmp(argv[i], "--record")) record_path = next();
        else if (!std::strcmp(argv[i], "--fail-at")) fail_at = next();
        else if (!std::strcmp(argv[i], "--throw")) throw_kind = next();
        else if (!std::strcmp(argv[i], "--set-language")) language = next();
        else if (!std::strcmp(argv[i], "--screenshot")) screenshot = next();
        else if (!std::strcmp(argv[i], "--no-redirect")) options.redirect_streams = false;
        else if (!std::strcmp(argv[i], "--titlebar")) titlebar = next();
        else if (!std::strcmp(argv[i], "--theme")) theme = next();
        else if (!std::strcmp(argv[i], "--window-shot")) window_shot = next();
        else if (!std::strcmp(argv[i], "--exit-at-expose")) exit_at_expose = true;
        else if (!std::strcmp(argv[i], "--exit-at-ready")) exit_at_ready = true;
        else if (!std::strcmp(argv[i], "--timings")) timings = true;
        else if (!std::strcmp(argv[i], "--language")) start_language = next();
        else if (!std::strcmp(argv[i], "--texts")) texts_file = next();
        else if (!std::strcmp(argv[i], "--page-shots")) page_shots = next();
        else if (!std::strcmp(argv[i], "--signal-at")) signal_at = next();
        else if (!std::strcmp(argv[i], "--hang-at")) hang_at = next();
        else if (!std::strcmp(argv[i], "--close-before-loop")) close_before_loop = true;
        else if (!std::strcmp(argv[i], "--last-words")) last_words = true;
    }
    PaintWatcher watcher;
    ExposeWatcher* watcher_of_window = nullptr;
    std::optional<std::set<std::string>> environment_at_first_thread;
    options.after_step = [&](tarvix::startup::Step step, tarvix::startup::Context& context) {
        const QString name = tarvix::startup::step_name(step);
        // From the first thread besides this one on, the environment may be
        // read where no lock covers it.
        if (!environment_at_first_thread && thread_count() > 1) {
            environment_at_first_thread = environment_now();
            record(QStringLiteral("second thread by step ") + name);
        }
        record(QStringLiteral("step ") + name);
        if (timings) std::fprintf(stderr, "%7.1f %s\tcpu %.1f\n", since_main.nsecsElapsed() / 1e6, name.toLocal8Bit().constData(),
                                  thread_cpu_ms());
        if (step == tarvix::startup::Step::application && !record_path.isEmpty()) context.app->installEventFilter(&watcher);
        if (step == tarvix::startup::Step::main_window) watcher.window = context.main_window;
        if (step == tarvix::startup::Step::splash) {
            record(QStringLiteral("splash %1x%2 visible=%3")
                       .arg(context.splash_pix->width())
                       .arg(context.splash_pix->height())
                       .arg(context.splash->isVisible()));
            if (!screenshot.isEmpty()) context.splash->grab().save(screenshot);
        }
        if (step == tarvix::startup::Step::settings && !start_language.isEmpty()) {
            if (!tarvix::setting().set(tarvix::setting().language, start_language.toStdString()))
                throw std::runtime_error("start language not set");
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
            if (!record_path.isEmpty()) watcher.queued.start();
            // Only when recording: decoding the icon file again takes some 2 ms,
            // which a timed start (startup_bench) would count.
            if (!record_path.isEmpty()) {
                const QIcon icon = window->windowHandle()->icon();
                record(QStringLiteral("window icon sizes %1").arg(icon.availableSizes().size()));
                // Each size as Qt makes it of the file itself.
                const QIcon file_icon(QStringLiteral(":/tarvix/images/tarvix.ico"));
                bool same = icon.availableSizes() == file_icon.availableSizes();
                for (const QSize& size : file_icon.availableSizes()) {
                    same = same && icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32) ==
                                       file_icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
                }
                record(QStringLiteral("window icon as its file: %1").arg(same ? "yes" : "no"));
            }
            tarvix::testing::ReadyForInput* ready = nullptr;
            if (exit_at_ready) {
                ready = new tarvix::testing::ReadyForInput(window, context.splash, [window](long long ready_ns) {
                    std::printf("ready %lld\n", ready_ns);
                    std::fflush(stdout);
                    window->close();
                });
            }
            watcher_of_window = new ExposeWatcher(window, exit_at_expose, [&since_main, timings, ready] {
                if (timings) std::fprintf(stderr, "%7.1f exposed\tcpu %.1f\n", since_main.nsecsElapsed() / 1e6, thread_cpu_ms());
                if (ready) {
                    std::printf("exposed %lld\n", tarvix::testing::steady_ns());
                    std::fflush(stdout);
                    ready->start();
                }
            });
        }
        if (step == tarvix::startup::Step::show_window && close_before_loop) context.main_window->close();
        if (step == tarvix::startup::Step::splash_finish) {
            const QRect frame = context.main_window->frameGeometry();
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            record(QStringLiteral("window frame %1,%2 %3x%4 in area %5,%6 %7x%8")
                       .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                       .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height()));
            record(QStringLiteral("qt multimedia loaded with the window up: %1").arg(multimedia_loaded() ? "yes" : "no"));
        }
        if (step == tarvix::startup::Step::splash_finish && !close_before_loop) {
            QWidget* window = context.main_window;
            tarvix::ui::UiManager* controller = context.controller;
            // Timed to ready for input, the window closes itself then.
            if (!exit_at_ready) watcher_of_window->allow_close([window, window_shot, controller, texts_file, page_shots] {
                if (!window_shot.isEmpty()) window->grab().save(window_shot);
                try {
                    if (!page_shots.isEmpty()) shoot_pages(*window, page_shots);
                    if (!texts_file.isEmpty()) {
                        settle();
                        QStringList texts;
                        collect_texts(window, QStringLiteral("window"), texts);
                        raise_toasts(*controller);
                        int toasts = 0;
                        for (QWidget* w : QApplication::allWidgets()) {
                            if (qobject_cast<tarvix::Toast*>(w)) collect_texts(w, QStringLiteral("toast%1").arg(toasts++), texts);
                        }
                        write_file(texts_file, texts.join(u'\n') + u'\n');
                    }
                } catch (const std::exception& e) {
                    record(QStringLiteral("probe failed: ") + QString::fromStdString(e.what()));
                }
            });
        }
        const auto at = [&](const QString& prefix) { return !prefix.isEmpty() && name.startsWith(prefix + QLatin1Char(' ')); };
        if (at(signal_at)) std::raise(SIGTERM);
        if (at(hang_at)) {
            std::this_thread::sleep_for(tarvix::testing::wait_limit(std::chrono::seconds(30)));
            record(QStringLiteral("hang ended"));
        }
        if (!fail_at.isEmpty() && name.startsWith(fail_at + QLatin1Char(' '))) {
            if (throw_kind == QLatin1String("empty")) throw std::runtime_error("");
            if (throw_kind == QLatin1String("int")) throw 42;
            throw std::runtime_error("injected failure after " + name.toStdString());
        }
    };
    const int code = tarvix::startup::run(argc, argv, options);
    if (environment_at_first_thread) {
        const QStringList written = written_variables(*environment_at_first_thread, environment_now());
        record(QStringLiteral("environment written once a second thread ran: ") +
               (written.isEmpty() ? QStringLiteral("none") : written.join(QLatin1Char(' '))));
    }
    const QProcessEnvironment program = QProcessEnvironment::systemEnvironment();
    const QProcessEnvironment preview = tarvix::user_environment();
    for (const QString& variable : {QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("FOR_DISABLE_CONSOLE_CTRL_HANDLER"),
                                    QStringLiteral("DBUS_SESSION_BUS_ADDRESS")}) {
        const auto of = [&variable](const QProcessEnvironment& e) {
            return e.contains(variable) ? std::optional<QString>(e.value(variable)) : std::nullopt;
        };
        record(QStringLiteral("%1: program %2, preview %3").arg(variable, shown_value(of(program)), shown_value(of(preview))));
    }
    record(QStringLiteral("qt multimedia loaded: %1").arg(multimedia_loaded() ? "yes" : "no"));
    record(QStringLiteral("exit %1").arg(code));
    if (last_words) {
        std::fputs("probe: the last words\n", stderr);
        std::_Exit(code);
    }
    return code;
}
