#include "ui/startup/startup.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMainWindow>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
#include <cxxabi.h>
#endif

#include "core/common/config.h"
#include "core/common/job_stop.h"
#include "core/common/global_thread.h"
#include "core/common/instance_lock.h"
#include "core/common/my_logger.h"
#include "core/common/own_environment.h"
#include "core/common/session_bus.h"
#include "core/drive/pri_driver.h"
#include "core/manager/settings_files.h"
#include "core/platform/stop_requests.h"
#include "core/platform/window_finder.h"
#include "core/zelvo_worker/engine_loader.h"
#include "formats/utf8.h"
#include "ui/common/first_expose.h"
#include "ui/common/foreign_destroy_watch.h"
#include "ui/common/media_library.h"
#include "ui/common/form_fonts.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/resource.h"
#include "ui/common/user_translator.h"
#include "ui/manager/link_opener.h"
#include "ui/manager/pose_manager_link.h"
#include "ui/manager/qt_utils.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/param_widget/switch_setting_widget.h"
#include "ui/common/theme.h"
#include "ui/views/main_window.h"

namespace tarvix::startup {

QString step_name(Step step) {
    switch (step) {
        case Step::run_flag: return QStringLiteral("1 run flag");
        case Step::resources: return QStringLiteral("2 resource bundle");
        case Step::application: return QStringLiteral("3 application");
        case Step::instance_lock: return QStringLiteral("4 working-folder lock");
        case Step::splash_picture: return QStringLiteral("5 splash picture");
        case Step::splash: return QStringLiteral("6 splash");
        case Step::engine: return QStringLiteral("7 engine library");
        case Step::settings: return QStringLiteral("8 settings");
        case Step::log: return QStringLiteral("9 log");
        case Step::window_icon: return QStringLiteral("10 window icon");
        case Step::running: return QStringLiteral("11 run flag");
        case Step::mono_font: return QStringLiteral("12 monospace font");
        case Step::event_compression: return QStringLiteral("13 event compression");
        case Step::translator: return QStringLiteral("14 translator");
        case Step::radio_driver: return QStringLiteral("15 radio command driver");
        case Step::main_window: return QStringLiteral("16 main window");
        case Step::signal_hub: return QStringLiteral("17 signal hub");
        case Step::controller: return QStringLiteral("18 controller");
        case Step::show_window: return QStringLiteral("19 show window");
        case Step::splash_finish: return QStringLiteral("20 splash finish");
        case Step::event_loop: return QStringLiteral("21 event loop");
    }
    return QStringLiteral("?");
}

namespace {

// The window draws nothing with OpenGL but the guide's video, whose first
// OpenGL context and shaders, made on the GUI thread as the guide opens, held
// the window for 60-130 ms where OpenGL is a software renderer (a machine
// without a GPU, a remote display). Drawn by the raster engine the guide
// videos play alike and the window answers at once. An OpenGL integration
// named in the environment stands; an empty one is Qt's default, as if unset,
// and so is replaced. Only Qt's X11 platform reads it (not a Wayland session's).
void draw_without_opengl() {
#if defined(Q_OS_LINUX)
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION")) set_own_variable("QT_XCB_GL_INTEGRATION", "none");
#endif
}

// A bus answers a client's greeting in milliseconds: only a hung one lets 2 s pass.
constexpr std::chrono::milliseconds session_bus_limit{2000};

// Qt's accessibility bridge connects to the session bus on the GUI thread as
// the splash first shows, and libdbus waits for the bus's answer with no
// limit: a bus that takes connections and never answers (a stopped
// dbus-daemon, another program on its socket) held the program before any
// window for good. Such a bus is replaced by an address that fails at once,
// which costs the screen readers' bridge only. The programs started from
// here (the 3D preview, a link's opener) get that address too, not the
// user's: a bus that never answers held the stand-in preview at its first
// window the same way, and serves none of them. The silent bus's address,
// for the log; nothing for any other answer.
std::optional<QByteArray> do_without_a_silent_session_bus() {
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (session_bus::ask(address, session_bus_limit) != session_bus::Answer::silent) return std::nullopt;
    qputenv("DBUS_SESSION_BUS_ADDRESS", session_bus::disabled_address);
    return address;
}

// A type's readable name from its mangled one (where the compiler's
// library can tell it).
std::string type_name(const char* mangled) {
#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    if (status == 0 && readable) return readable.get();
#endif
    return mangled;
}

// What can be told of the exception being handled: its text, or its type
// when it has no text or is not a std::exception.
std::string describe_current_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        if (*e.what() != '\0') return e.what();
        return type_name(typeid(e).name()) + " without a message";
    } catch (...) {
#if defined(__GLIBCXX__) || defined(_LIBCPP_VERSION)
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            return "an exception of type " + type_name(type->name());
#endif
        return "an exception of unknown type";
    }
}

// The images of an .ico file, the best of each size (an .ico may hold one
// size at several colour depths): what QIcon makes of the file.
QList<QImage> icon_images(const QString& path) {
    QImageReader reader(path);
    QList<QImage> images;
    const auto depth = [](const QImage& i) { return i.text(QStringLiteral("_q_icoOrigDepth")).toInt(); };
    for (;;) {
        const QImage image = reader.read();
        if (image.isNull()) break;
        const auto same_size = std::find_if(images.begin(), images.end(), [&](const QImage& i) { return i.size() == image.size(); });
        if (same_size == images.end()) {
            images << image;
        } else if (depth(image) > depth(*same_size)) {
            *same_size = image;
        }
        // A reader reads the same image again unless told to move on.
        if (!reader.jumpToNextImage()) break;
    }
    return images;
}

// The splash picture, or a 400 x 300 dark-grey one when the file is missing
// or unreadable.
QPixmap splash_picture() {
    QPixmap pix(QStringLiteral("data/image/tarvix_logo_large.png"));
    if (!pix.isNull()) return pix;
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::darkGray);
    return QPixmap::fromImage(img);
}

// A second start in a folder where the program runs (the lock's `holder`,
// 0 when not on this machine): that run's window to the front, then the
// reason in the language that run saved, the settings file read and left as
// it is. Returns once the user has closed the message, or a SIGTERM or
// SIGINT has (as they close the window of a run), or another client has
// destroyed it.
void refuse_second_start(QApplication& app, qint64 holder, platform::StopRequests& stop_requests) {
    const bool raised = holder > 0 && platform::bring_to_front(QGuiApplication::platformName().toStdString(), holder);
    const QString folder = QDir::toNativeSeparators(QDir::currentPath());
    std::fprintf(stderr, "tarvix: start refused: the working folder %s is in use by process %lld%s\n",
                 folder.toLocal8Bit().constData(), static_cast<long long>(holder),
                 raised ? " (its window brought to the front)" : "");
    std::fflush(stderr);
    Config saved;
    if (auto map = TarvConfig::read_file(QStringLiteral("data/config.data"))) saved.load(std::nullopt, &*map);
    TranslatorOptions language;
    language.language = QString::fromStdString(saved.get(saved.language).text());
    const UserTranslator trans(app, language);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Tarvix"),
                    QCoreApplication::translate("startup",
                                                "此文件夹中的 Tarvix 已在运行（或正在退出）。\n"
                                                "请使用已打开的窗口，或等它退出后再启动。\n文件夹：%1")
                        .arg(folder),
                    QMessageBox::Ok);
    QObject::connect(&stop_requests, &platform::StopRequests::requested, &box, &QMessageBox::reject);
    const ui::ForeignDestroyWatch destroyed(box, [&box] { box.reject(); });
    stop_requests.listen();
    box.exec();
}

// The threads start-up has started, stopped in reverse: on a failure and at
// shut-down alike. The pools go first: a job that still changes a setting
// does so while the settings thread can save it. Returns how the settings
// thread's last save went.
struct Threads {
    bool settings = false;
    QPointer<ui::UiManager> controller;
    Result<void> stop() {
        begin_closing();
        // The media host (step 21) is a process of its own: ended, never waited for.
        ui::media_library().end_check();
        if (controller) controller->shut_down();  // the controller's and the pose manager's pools
        Result<void> last_save = ok();
        if (settings) last_save = setting().wait_settings_thread();
        settings = false;
        if (!last_save)
            std::fprintf(stderr, "tarvix: the last changes of the settings are lost: %s\n", last_save.error().describe().c_str());
        return last_save;
    }
};

// Thrown between two steps when a stop signal came during start-up.
struct StoppedDuringStartup {
    Step after;
};

// How long a start-up step may hold the process after a stop signal before
// the signal takes its default course: a step that hangs must not make the
// process ignore a log-out.
constexpr std::chrono::milliseconds stop_grace{5000};

// The changes the close's last save could not keep go with the process. The
// last save comes after the close, once the pools are done, so the window has
// gone by then: the user hears of it in a message box of its own, in front,
// unless the close came from a stop request (a log-out or a shut-down waits
// for no one); a stop request that comes while the box is up closes it, and
// so does another client's destroy of it.
void tell_lost_settings(const Error& error, QWidget* window, const QString& sheet, platform::StopRequests& stop_requests,
                        bool stop_requested) {
    if (window == nullptr || stop_requested) return;
    QMessageBox box(QMessageBox::Warning, window->windowTitle(), lost_at_close_text(setting(), error), QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setObjectName(QStringLiteral("lost_settings_box"));
    // In the window's theme, not Qt's light default over the dark window.
    theme::wear_main_theme(box, sheet);
    box.show();
    box.raise();
    box.activateWindow();
    QObject::connect(&stop_requests, &platform::StopRequests::requested, &box, &QMessageBox::reject);
    const ui::ForeignDestroyWatch destroyed(box, [&box] { box.reject(); });
    box.exec();
}

// Handles events until `window` is first exposed, a second at most, and
// returns at once then. QSplashScreen::finish waits the same way but goes on
// while events keep coming, so the splash stayed up over a window already
// shown for as long as the window had work queued.
void wait_for_first_expose(QWidget& window) {
    QWindow* handle = window.windowHandle();
    if (handle == nullptr || handle->isExposed()) return;
    QEventLoop loop;
    ui::on_first_expose(*handle, loop, [&loop] { loop.quit(); });
    QTimer::singleShot(1000, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int run(int& argc, char** argv, const Options& options) {
    // Everything start-up writes into the environment is written here, before
    // any thread of the process starts (the stop requests' watch, step 1, is
    // the first), and noted as the program's own, which the preview does
    // not inherit.
    set_engine_environment();
    draw_without_opengl();
    const std::optional<QByteArray> silent_session_bus = do_without_a_silent_session_bus();
    if (options.working_folder) QDir::setCurrent(*options.working_folder);
    Context context;
    Threads threads;
    Step current = Step::run_flag;
    QStringList done;

    // Declared before the steps so that they outlive every later object.
    std::optional<InstanceLock> instance_lock;  // the last to go: after the last save
    std::unique_ptr<QApplication> app;
    std::unique_ptr<platform::StopRequests> stop_requests;
    std::unique_ptr<QSplashScreen> splash;
    std::optional<QPixmap> splash_pix;  // no pixmap may exist before the application
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<ReadUtil> hard_drive;
    std::unique_ptr<ui::MainWindow> main;
    std::unique_ptr<ui::LinkOpener> links;  // goes before the window it tells over
    std::unique_ptr<ui::MySignals> common_signal;
    bool stop_requested = false;
    // Between two steps a SIGTERM or SIGINT that came during start-up ends it
    // (as a close would, the settings saved once they exist); from the event
    // loop on it closes the window.
    auto finished = [&](Step step, Context& ctx) {
        done << step_name(step);
        if (options.after_step) options.after_step(step, ctx);
        if (step != Step::event_loop && stop_requests && stop_requests->pending()) throw StoppedDuringStartup{step};
    };
    try {
        stop_requests = std::make_unique<platform::StopRequests>();
        stop_requests->hold_at_most(stop_grace);
        app_status.app_running = true;
        finished(current, context);

        current = Step::resources;
        init_resources();
        finished(current, context);

        current = Step::application;
        app = std::make_unique<QApplication>(argc, argv);
        context.app = app.get();
        finished(current, context);

        current = Step::instance_lock;
        instance_lock.emplace(QDir::currentPath());
        switch (instance_lock->take()) {
            case InstanceLock::Outcome::held: break;
            case InstanceLock::Outcome::in_use:
                refuse_second_start(*app, instance_lock->holder_pid(), *stop_requests);
                (void)threads.stop();  // nothing has started yet: no save is owed
                return exit_folder_in_use;
            case InstanceLock::Outcome::unavailable:
                // Started as before rather than not at all: a folder that
                // takes no new file (read-only, a full disk) ran the program
                // before there was a lock. So does one holding a killed
                // run's file that it does not let go.
                std::fprintf(stderr, "tarvix: the lock file %s cannot be made or taken over; starting without it\n",
                             instance_lock->path().toLocal8Bit().constData());
                break;
        }
        finished(current, context);

        current = Step::splash_picture;
        splash_pix = splash_picture();
        context.splash_pix = &*splash_pix;
        finished(current, context);

        current = Step::splash;
        splash = std::make_unique<QSplashScreen>(*splash_pix, Qt::WindowStaysOnTopHint);
        // Keeps the program's icon (step 10) off the splash, which has no title
        // bar or taskbar entry to show it: every size of it would go to the
        // window system, the splash waiting, and then again for the window.
        splash->setAttribute(Qt::WA_SetWindowIcon);
        splash->show();
        QCoreApplication::processEvents();  // painted before the slow loading below
        context.splash = splash.get();
        finished(current, context);

        current = Step::engine;
        const auto& engine = process_engine();  // its environment set at the start of run()
        if (!engine) throw std::runtime_error(engine.error().describe());
        finished(current, context);

        current = Step::settings;
        threads.settings = true;  // setting() starts its thread before it reads the file
        setting();
        finished(current, context);

        current = Step::log;
        LogSetup log_setup;
        log_setup.redirect_streams = options.redirect_streams;
        logger().set_up(log_setup);
        if (silent_session_bus) {
            const QByteArray& address = *silent_session_bus;
            logger().warning(QStringLiteral("the session bus (D-Bus) at %1 did not answer within %2 s: the program runs "
                                            "without it (a screen reader may not reach its window)")
                                 .arg(QString::fromStdString(utf8::printable(
                                          std::string_view(address.constData(), static_cast<std::size_t>(address.size())))),
                                      QString::number(std::chrono::duration<double>(session_bus_limit).count())));
        }
        // The window frame's own collection, whichever title bar is in use.
        ui::register_frame_resources();
        finished(current, context);

        current = Step::window_icon;
        QIcon icon;
        for (const QImage& image : icon_images(QStringLiteral(":/tarvix/images/tarvix.ico")))
            icon.addPixmap(QPixmap::fromImage(image));
        QApplication::setWindowIcon(icon);
        finished(current, context);

        current = Step::running;
        app_status.app_running = true;
        finished(current, context);

        current = Step::mono_font;
        // With the icon fonts, and the form's Windows fonts' substitutes
        // (packaged ones that fit its captions) put in place.
        const int font_id = ui::ready_fonts(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
        (void)font_id;  // families fall back when it failed
        finished(current, context);

        current = Step::event_compression;
        QCoreApplication::setAttribute(Qt::AA_CompressHighFrequencyEvents, true);
        finished(current, context);

        current = Step::translator;
        trans = std::make_unique<UserTranslator>(*app);
        context.trans = trans.get();
        finished(current, context);

        current = Step::radio_driver;
        auto driver = options.driver_clock ? ReadUtil::create(*options.driver_clock) : ReadUtil::create();
        if (!driver) throw std::runtime_error(driver.error().describe());
        hard_drive = std::move(*driver);
        context.hard_drive = hard_drive.get();
        finished(current, context);

        current = Step::main_window;
        main = ui::make_main_window(app.get(), trans.get());
        context.main_window = main->window();
        links = std::make_unique<ui::LinkOpener>(main->window());
        finished(current, context);

        current = Step::signal_hub;
        common_signal = std::make_unique<ui::MySignals>(main->window(), main->form_objects);
        context.hub = common_signal.get();
        finished(current, context);

        current = Step::controller;
        // Owned by the window (its Qt parent); the pools are waited for in stop().
        ui::UiManagerDeps controller_deps;
        // The panels the window built, for the controller to wire.
        controller_deps.panels.view_panel = main->view_panel;
        controller_deps.panels.hardware_panel = main->hardware_panel.get();
        if (main->params_panel && main->params_panel->other_switch.size() > 1)
            controller_deps.panels.params_other_switch_1 = main->params_panel->other_switch[1];
        // The controller makes the pose manager (calibrations, engine switches,
        // recording, hot keys, the preview feed) over the window's guide and names.
        controller_deps.make_pose_manager = ui::program_pose_manager();
        if (options.controller_deps) options.controller_deps(controller_deps);
        threads.controller = new ui::UiManager(*main, *hard_drive, *common_signal, *trans, std::move(controller_deps));
        context.controller = threads.controller.data();
        finished(current, context);

        QWidget* window = main->window();

        if (window) {
            // Shown first: the splash waits (up to a second) for the window
            // to be exposed, so it closes as soon as the window is up.
            current = Step::show_window;
            ui::show_first(*window);
            finished(current, context);

            current = Step::splash_finish;
            wait_for_first_expose(*window);
            splash->close();
            finished(current, context);

            current = Step::event_loop;
            // The window's close, or the finishing window's once the window has gone.
            QObject::connect(stop_requests.get(), &platform::StopRequests::requested, window,
                             [m = main.get()] { m->request_stop(); });
            QObject::connect(stop_requests.get(), &platform::StopRequests::requested, stop_requests.get(),
                             [&stop_requested] { stop_requested = true; });
            stop_requests->listen();
            stop_requests->let_go();  // the close takes a request from here
            // A close while the splash waited for the window (its events
            // handled before the loop ran) found no loop to end: it ends start-up here.
            if (app_status.app_running) {
                ui::media_library().check_in_background();
                (void)QApplication::exec();  // its result never becomes the exit code
            }
            finished(current, context);
        } else {
            // Without a window there is nothing to close: start-up ends here
            // as a close would (the close handler clears the run flag).
            app_status.app_running = false;
            splash->close();
        }
    } catch (const StoppedDuringStartup& stopped) {
        std::fprintf(stderr, "tarvix: stopped by a signal after step %s\n", step_name(stopped.after).toLocal8Bit().constData());
        std::fflush(stderr);
        stop_requested = true;
        // Ends as a close does: the close handler clears the run flag and
        // ends the window's own threads.
        if (main && main->window()) main->window()->close();
    } catch (...) {
        std::fprintf(stderr, "tarvix: start-up failed at step %s: %s\n  steps done: %s\n",
                     step_name(current).toLocal8Bit().constData(), describe_current_exception().c_str(),
                     done.join(QStringLiteral(", ")).toLocal8Bit().constData());
        std::fflush(stderr);
        (void)threads.stop();
        // The preview the window started at step 16 ends before the window goes, as at a close.
        if (main && main->hardware_panel) main->hardware_panel->end_3d();
        return 1;
    }
    const Result<void> last_save = threads.stop();
    // The refresh thread is gone, so nothing restarts the preview now; it is
    // ended before the window that embeds it goes.
    if (main && main->hardware_panel) main->hardware_panel->end_3d();
    if (!last_save) {
        tell_lost_settings(last_save.error(), main ? main->window() : nullptr,
                           main && main->main_widget ? main->main_widget->styleSheet() : QString(), *stop_requests,
                           stop_requested);
        return 1;
    }
    return 0;
}

}  // namespace tarvix::startup
