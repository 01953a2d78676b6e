/*
 * Runs the real program inside a test process against a simulated radio and a simulated clock, and
 * gives test scripts a user's hands and eyes. The program's driver clocks lead to one stepping
 * function, which moves simulated time and waits for the radio to catch up, and which a script can
 * hold at a chosen moment. run_program hooks the start-up steps, runs the script from the GUI
 * thread's event loop once the splash is done, then asks the window manager to close the window.
 * Waits in scripts must therefore keep delivering events, or the program under test stands still.
 */
#include "journeys/inproc_journey_util.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "core/common/config.h"
#include "formats/pickle.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"
#include "ui/common/toast/toast.h"
#include "ui/manager/pose_manager_link.h"
#include "ui/manager/ui_manager.h"

namespace tarvix::journey {

// ---- WorldClock --------------------------------------------------------------

WorldClock::WorldClock(const testing::SimControl& sim, const testing::RadioControl& radio)
    : sim_(sim), radio_(radio), wall0_(static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0) {}

// The release must come first: a ticker held inside step() would keep stop_ticker's join waiting
// until the hold's own limit ran out.
WorldClock::~WorldClock() {
    release();
    stop_ticker();
}

// Time and sleep are the simulator's in both forms; only the wall time differs, either the start
// time plus simulated seconds or, with real_wall, the system's clock. The functions capture this
// object, so it must outlive everything that was given the clock.
DriverClock WorldClock::driver_clock(bool real_wall) {
    // Before the engine exists the simulator answers no time: 0 then.
    auto now = [this] { return std::max(0.0, sim_.zelvo_sim_now()); };
    std::function<double()> wall = [this, now] { return wall0_ + now(); };
    if (real_wall) wall = [] { return static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0; };
    return DriverClock{now, wall, [this](double s) { step(s); }};
}

// Steps from all threads go through here one at a time. Zero, negative and NaN durations return at
// once, which is why the test is written as a negated comparison.
void WorldClock::step(double seconds) {
    if (!(seconds > 0)) return;
    std::unique_lock g(step_lock_);
    {
        // Waiting gives up hold_lock_ but keeps step_lock_. Simulated time thus stands still for
        // every stepping thread during a hold, while release(), which needs only hold_lock_, can
        // still get through.
        std::unique_lock h(hold_lock_);
        if (hold_pred_ && hold_pred_(seconds)) {
            held_ = true;
            // A hold is used once. The predicate is dropped before the wait, so the next step
            // passes unless hold_when is called again.
            hold_pred_ = nullptr;
            // Bounded: a journey that never releases fails its checks, never hangs.
            hold_cv_.wait_for(h, testing::wait_limit(60s), [this] { return released_; });
            released_ = false;
            held_ = false;
        }
    }
    // The hook runs under step_lock_ and before time moves, so what it changes in the world
    // already applies to this step.
    if (before_step_) before_step_(seconds);
    if (sim_.zelvo_sim_step_clock(seconds) != ZELVO_SIM_OK) {
        // No engine yet (or any more): a real sleep.
        g.unlock();
        // Callers are paced in real time until the engine exists, at no more than 0.05 s a call
        // before scaling, so a long sleep asked for early returns soon.
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::duration<double>(std::min(seconds, 0.05))));
        return;
    }
    const double target = sim_.zelvo_sim_now();
    // Frames are due at 60 a second: 30 at a target of 0.5 s. The 1e-9 keeps a product that lands
    // just under a whole number from being cut to one frame less.
    const auto frames_due = static_cast<std::int64_t>(target * 60.0 + 1e-9);
    // Returns to the caller only when the radio has settled and the due frames are out, so that a
    // step's effects are there when the step ends. The count bounds the wait if that never
    // happens.
    for (int i = 0; i < 20000 && (radio_.zelvo_sim_radio_settled() != 1 || sim_.zelvo_sim_frame_count() < frames_due);
         ++i)
        std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::microseconds(100)));
    // Unlocked before the pause so that another thread can step meanwhile. The pause is a
    // twentieth of the step, capped at 10 ms: about 0.8 ms for one frame, 10 ms from 0.2 s
    // upwards.
    g.unlock();
    // A little real time, so that the GUI thread and the other threads keep up.
    std::this_thread::sleep_for(tarvix::testing::poll_step(std::chrono::duration<double>(std::min(seconds * 0.05, 0.01))));
}

void WorldClock::start_ticker() {
    // The exchange makes a second start a no-op, so a running thread object is never overwritten.
    if (ticking_.exchange(true)) return;
    ticker_ = std::thread([this] {
        while (ticking_.load()) {
            std::this_thread::sleep_for(tarvix::testing::poll_step(16ms));  // one frame of the ticker
            step(1.0 / 60.0);
        }
    });
}

// Safe to repeat, or to call with no ticker started, because of the joinable check. The join waits
// for a step in progress, so a hold has to be released first, and the ticker's own thread must not
// call this.
void WorldClock::stop_ticker() {
    ticking_ = false;
    if (ticker_.joinable()) ticker_.join();
}

void WorldClock::hold_when(std::function<bool()> pred) {
    hold_when(std::function<bool(double)>([pred = std::move(pred)](double) { return pred(); }));
}

// Arms one hold: the first step for which the predicate, given that step's seconds, answers true
// stops before time moves. It replaces a predicate still armed, and clears an earlier release that
// would otherwise end the new hold at once. The predicate runs on the stepping thread with both
// locks held.
void WorldClock::hold_when(std::function<bool(double)> pred) {
    std::lock_guard h(hold_lock_);
    hold_pred_ = std::move(pred);
    released_ = false;
}

// There is one hook; setting another replaces it and nullptr removes it. This takes step_lock_, so
// it blocks while a step is being held.
void WorldClock::before_step(std::function<void(double)> hook) {
    std::lock_guard g(step_lock_);
    before_step_ = std::move(hook);
}

// Ends a hold in progress and also disarms one that has not yet struck, so a later step cannot
// stop on it.
void WorldClock::release() {
    {
        std::lock_guard h(hold_lock_);
        hold_pred_ = nullptr;
        released_ = true;
    }
    hold_cv_.notify_all();
}

// ---- InProcJourney -------------------------------------------------------------

namespace {

// Set once run_program is entered; SetUp then skips the later tests of the same process.
bool g_program_ran = false;

// Records every toast as it is shown.
class ToastRecorder : public QObject {
public:
    // Installed on the application object, so it sees the events of every widget on the GUI
    // thread. It writes into the journey's own list, which must outlive it.
    ToastRecorder(QObject* parent, QStringList& out) : QObject(parent), out_(out) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* toast = qobject_cast<Toast*>(watched)) {
                QStringList parts{toast->getTitle()};
                for (const QLabel* l : toast->findChildren<QLabel*>())
                    if (!l->text().isEmpty()) parts << l->text();
                out_ << parts.join(QLatin1Char('|'));
            }
        }
        // False lets the event go on, so the toast still appears.
        return false;
    }

private:
    QStringList& out_;
};

}  // namespace

// The settings file the program loads, and the first-run marker beside it.
void prepare_settings(const QString& work, const ConfigMap& groups) {
    ASSERT_TRUE(write_settings(work, ConfigValue(groups)));
    QFile marker(work + "/data/__inited__");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

void InProcJourney::SetUp() {
    if (g_program_ran) GTEST_SKIP() << "each journey runs in a process of its own (the program starts once per process)";
    ASSERT_NE(sim.zelvo_sim_set_seed, nullptr);
    ASSERT_NE(radio.zelvo_sim_radio_settled, nullptr);
    desktop_ = std::make_unique<Desktop>(false, screen);
    ASSERT_TRUE(desktop_->ok()) << "no X server with a window manager";
    ASSERT_TRUE(runtime_.isValid());
    // The XDG convention wants the runtime directory to be open to its owner alone.
    QFile::setPermissions(runtime_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // These must be set before the program creates its QApplication, which picks its platform
    // plugin and display at construction.
    qputenv("DISPLAY", desktop_->display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    runtime_variable_.emplace("XDG_RUNTIME_DIR", runtime_.path().toLocal8Bit());
    qunsetenv("TARVIX_SIM_PRESENCE_DIR");
    qunsetenv("TARVIX_SIM_CONTROL");
    work = fresh_working_folder(tmp_);
    ASSERT_FALSE(work.isEmpty()) << "the build's prepared working folder is missing";
}

void InProcJourney::TearDown() {
    // The world is null when SetUp skipped or failed, as TearDown runs even then.
    if (world) world->stop_ticker();
    // The log of a failed journey is kept beside its pictures.
    if (HasFailure() && !work.isEmpty()) {
        const QString dir = QStringLiteral(TARVIX_BINARY_DIR "/artefacts/inproc_journeys");
        QDir().mkpath(dir);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const QString kept = dir + QLatin1Char('/') + QString::fromLatin1(info->name()) + QStringLiteral(".log");
        // QFile::copy refuses to overwrite, so the log of an earlier failure has to go first.
        QFile::remove(kept);
        QFile::copy(work + QStringLiteral("/log/tarvix.log"), kept);
    }
}

// Blocks until the program has quit and returns its exit code. The settings are written first, so
// options.prepare can still change the working folder, and the world is built before any clock is
// taken from it.
int InProcJourney::run_program(const std::function<void()>& script) {
    g_program_ran = true;
    if (!options.settings.empty()) prepare_settings(work, options.settings);
    if (options.prepare) options.prepare(work);
    world = std::make_unique<WorldClock>(sim, radio);
    EXPECT_EQ(sim.zelvo_sim_set_seed(options.seed), ZELVO_SIM_OK);

    startup::Options o;
    o.redirect_streams = false;
    o.working_folder = work;
    o.driver_clock = world->driver_clock();
    o.controller_deps = [this](ui::UiManagerDeps& deps) {
        deps.clock = world->driver_clock();
        deps.developer_run = false;
        if (options.stepped_refresh) deps.refresh_clock = world->driver_clock(true);
        // The program's pose manager on the same clock, its export dialog answered here too.
        ui::PoseManagerLinkOptions pose;
        pose.clock = world->driver_clock();
        // Both save dialogs draw on the same queue of answers, in the order asked; an empty queue
        // acts as a cancelled dialog. This one records the filter in dialogs_asked, the others
        // their caption.
        pose.save_dialog = [this](const QString&, const QString& filter) -> std::optional<QString> {
            dialogs_asked << filter;
            if (save_answers_.isEmpty()) return std::nullopt;
            return save_answers_.takeFirst();
        };
        deps.make_pose_manager = ui::program_pose_manager(std::move(pose));
        deps.dialogs.open_file = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            dialogs_asked << caption;
            return open_answers_.isEmpty() ? QString() : open_answers_.takeFirst();
        };
        deps.dialogs.save_file = [this](QWidget*, const QString& caption, const QString&, const QString&) {
            dialogs_asked << caption;
            return save_answers_.isEmpty() ? QString() : save_answers_.takeFirst();
        };
    };
    bool script_ran = false;
    o.after_step = [&](startup::Step step, startup::Context& ctx) {
        context_ = ctx;
        switch (step) {
            case startup::Step::application:
                qApp->installEventFilter(new ToastRecorder(qApp, toasts));
                break;
            // Manual time comes first, since the ticker drives the clock by steps, and
            // prepare_world runs before the ticker so that the world is set up before the ticker
            // moves time.
            case startup::Step::radio_driver:
                // The engine exists from here on.
                EXPECT_EQ(sim.zelvo_sim_set_clock_manual(1), ZELVO_SIM_OK);
                EXPECT_EQ(sim.zelvo_sim_set_trackers(options.trackers), ZELVO_SIM_OK);
                if (options.prepare_world) options.prepare_world();
                if (options.ticker) world->start_ticker();
                break;
            case startup::Step::splash_finish:
                // Deferred to the event loop, so the script does not run inside the start-up
                // callback. Capturing locals by reference works because run_program stays on the
                // stack while the program runs.
                QTimer::singleShot(0, qApp, [&] {
                    script_ran = true;
                    script();
                    // A journey that ended early leaves nothing waiting on it.
                    world->release();
                    world->before_step(nullptr);
                    // The window manager's close request, as the title bar's close button.
                    QPointer<QWidget> main = window();
                    if (main) {
                        const QString id = QStringLiteral("0x%1").arg(main->winId(), 0, 16);
                        run_tool(desktop_->display(), QStringLiteral("wmctrl"), {"-i", "-c", id});
                        // Fallback for a close request that has no effect: the test fails, but the
                        // window is closed so that the run can end. The QPointer turns null if the
                        // window is deleted earlier.
                        QTimer::singleShot(testing::wait_limit_ms(10000), qApp, [main] {
                            if (main && main->isVisible()) {
                                ADD_FAILURE() << "the window manager's close request did not close the window";
                                main->close();
                            }
                        });
                    }
                });
                break;
            default:
                break;
        }
        // Runs after the handling above, so at the radio_driver step a journey's own callback
        // finds the trackers set and the ticker started.
        if (options.after_step) options.after_step(step, ctx);
    };
    // QApplication refers to the caller's argument strings for its lifetime and may alter the
    // array, hence writable static storage rather than a literal.
    static char arg0[] = "tarvix";
    static char* argv[] = {arg0, nullptr};
    int argc = 1;
    const int code = startup::run(argc, argv, o);
    world->stop_ticker();
    context_ = {};
    EXPECT_TRUE(script_ran) << "the window was never shown";
    return code;
}

// Searches the main window before the other top-level widgets, so a name used in both resolves to
// the main window's. A missing name fails the test here, and callers only have to check for null.
QWidget* InProcJourney::widget(const QString& name) const {
    if (window() != nullptr) {
        if (window()->objectName() == name) return window();
        if (auto* w = window()->findChild<QWidget*>(name)) return w;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == name) return top;
        if (auto* w = top->findChild<QWidget*>(name)) return w;
    }
    ADD_FAILURE() << "no widget named " << name.toStdString();
    return nullptr;
}

bool InProcJourney::click(const QString& name) { return click(widget(name)); }

// Refuses what a user could not reach instead of sending it events. If the click opens a modal
// dialog through exec(), the call returns only when that dialog closes, so arm on_modal
// beforehand.
bool InProcJourney::click(QWidget* w) {
    if (w == nullptr) return false;
    if (!w->isVisible() || !w->isEnabled()) {
        ADD_FAILURE() << "a user cannot click " << w->objectName().toStdString()
                      << (w->isVisible() ? " (disabled)" : " (not visible)");
        return false;
    }
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    QCoreApplication::processEvents();
    return true;
}

void InProcJourney::key(const QString& name, int k, Qt::KeyboardModifiers modifiers) {
    if (QWidget* w = widget(name)) QTest::keyClick(w, static_cast<Qt::Key>(k), modifiers);
}

// Selecting all and deleting makes the value replace the old text rather than add to it; Return
// then commits it as a user would.
void InProcJourney::type_into(const QString& name, const QString& value) {
    QWidget* w = widget(name);
    if (w == nullptr) return;
    w->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, value);
    QTest::keyClick(w, Qt::Key_Return);
}

void InProcJourney::drag(QWidget* from, QPoint from_at, QWidget* to, QPoint to_at) {
    if (from == nullptr || to == nullptr) return;
    QTest::mousePress(from, Qt::LeftButton, Qt::NoModifier, from_at);
    // Past the start distance in small moves, then onto the target.
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(from, from_at + QPoint(i * 5, i * 5));
    QTest::mouseMove(to, to_at);
    QTest::mouseRelease(to, Qt::LeftButton, Qt::NoModifier, to_at);
}

// Hands the target the events of a file drag directly, with no real drag running. sendEvent is
// synchronous, so the mime data can live on the stack. As in a real drag, a refused enter means no
// drop follows.
bool InProcJourney::drop_files(QWidget* target, const QStringList& paths) {
    if (target == nullptr) return false;
    QMimeData data;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCoreApplication::processEvents();
    return drop.isAccepted();
}

// A missing widget gives an empty text, since qobject_cast passes null through, on top of the
// failure widget() reports. A spin box's text includes its prefix and suffix.
QString InProcJourney::text(const QString& name) const {
    QWidget* w = widget(name);
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return s->text();
    return {};
}

// For conditions that must come true: a timeout is reported with the log's end and the toasts.
// qWait keeps the event loop turning between looks, so call it on the GUI thread.
bool InProcJourney::wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto limit = testing::wait_limit(timeout);
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        QTest::qWait(tarvix::testing::poll_step(20));
    }
    // One last look, as the condition may have come true during the final wait.
    if (done()) return true;
    // What the program was doing: the end of its log and the toasts shown.
    const QStringList lines = log_text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The last 12 lines: of 30 the cut starts at index 18, and with fewer than 12 the maximum
    // keeps it at 0.
    const QString seen = QStringLiteral("the log's last lines:\n") + lines.mid(std::max<qsizetype>(0, lines.size() - 12)).join(QLatin1Char('\n')) +
                         QStringLiteral("\ntoasts: ") + toasts.join(QStringLiteral(" / "));
    testing::report_wait_limit("a journey's condition", limit, seen.toStdString());
    return false;
}

// The quiet counterpart of wait_for: running out of time is an ordinary answer here and nothing is
// reported, which suits retry loops.
bool InProcJourney::poll_for(const std::function<bool()>& done, std::chrono::milliseconds span) {
    const auto end = std::chrono::steady_clock::now() + testing::poll_step(span);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        QTest::qWait(tarvix::testing::poll_step(20));
    }
    return done();
}

void InProcJourney::pump(std::chrono::milliseconds span) { QTest::qWait(static_cast<int>(span.count())); }

// Call on the GUI thread, because sendPostedEvents delivers only the calling thread's events.
void InProcJourney::switch_language(const QString& code) {
    auto& s = setting();
    EXPECT_TRUE(s.set(s.language, code.toStdString())) << code.toStdString();
    // The re-translation runs in the setting's change signal; the layouts
    // it asks for are posted, and laying one out can post the next.
    for (int pass = 0; pass < 4; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

void InProcJourney::lay_out_posted() {
    // Laying one out can post the next; nothing else is delivered meanwhile.
    for (int pass = 0; pass < 4; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// Answers the next modal dialog to appear. Call it before the action that opens the dialog: exec()
// blocks the script, but its nested event loop still fires this timer. The state is shared with
// the timer's callback and goes away with the timer.
void InProcJourney::on_modal(std::function<void(QWidget*)> answer) {
    struct Pending {
        std::function<void(QWidget*)> answer;
        QPointer<QWidget> before;    // up already: not the one to answer
        bool asked = false;
        QPointer<QWidget> answered;  // waiting for it to close
        std::chrono::steady_clock::time_point answered_at;
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    pending->before = QApplication::activeModalWidget();
    auto* timer = new QTimer(qApp);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, pending] {
        if (!pending->asked) {
            QWidget* modal = QApplication::activeModalWidget();
            // Keeps polling until a modal other than the one already up at the call appears; there
            // is no time limit on this phase.
            if (modal == nullptr || modal == pending->before) return;
            pending->asked = true;
            pending->answered = modal;
            pending->answered_at = std::chrono::steady_clock::now();
            pending->answer(modal);
            return;
        }
        // A dialog that deletes itself on closing leaves the QPointer null, which counts as
        // closed.
        const bool closed = pending->answered.isNull() || !pending->answered->isVisible();
        if (!closed) {
            if (std::chrono::steady_clock::now() - pending->answered_at < testing::wait_limit(5s)) return;
            ADD_FAILURE() << "the answer did not close the modal "
                          << pending->answered->metaObject()->className();
            // Forced shut after the failure, so that the program's exec() returns and the script
            // is not stuck behind the dialog.
            if (auto* dialog = qobject_cast<QDialog*>(pending->answered.data())) dialog->reject();
            else pending->answered->close();
        }
        timer->stop();
        timer->deleteLater();
    });
    timer->start(30);
}

void InProcJourney::choose_file(QFileDialog* dialog, const QString& path) {
    // This is the object name in Qt's own file dialog; a native dialog has no such child.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name == nullptr) {
        ADD_FAILURE() << "the file dialog has no file name box";
        return;
    }
    // Open in the same breath: no event between the two (a folder's listing
    // that comes in) can change the box first.
    name->setText(QDir::toNativeSeparators(path));
    // accept is protected in QFileDialog, so it is invoked by name; the direct connection runs it
    // before this call returns.
    QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
}

bool InProcJourney::clear_toasts() {
    const auto waiting = [] {
        int on_screen = 0;
        for (const QWidget* w : QApplication::topLevelWidgets())
            on_screen += qobject_cast<const Toast*>(w) != nullptr && w->isVisible() ? 1 : 0;
        // Toasts counted but not on screen are still queued: a count of 3 with 1 visible leaves 2
        // waiting.
        return Toast::getCount() - on_screen;
    };
    // A queued toast would be recorded when shown, after the list was emptied, and look like a new
    // one. The list is emptied even if the queue did not drain, which the result tells.
    const bool drained = wait_for([&] { return waiting() == 0; }, 10s);
    toasts.clear();
    return drained;
}

void InProcJourney::screenshot(const QString& name) {
    if (window() == nullptr) return;
    const QString dir = QStringLiteral(TARVIX_BINARY_DIR "/artefacts/inproc_journeys");
    QDir().mkpath(dir);
    window()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The number of live nodes must equal count exactly; more of them do not satisfy it either.
bool InProcJourney::wait_connected(int count, std::chrono::milliseconds timeout) {
    return wait_for(
        [&] {
            auto alive = controller().drive.get_alive_nodes();
            return controller().dst.connected.load() && alive && static_cast<int>(alive->size()) == count;
        },
        timeout);
}

QString InProcJourney::log_text() const {
    QFile f(work + QStringLiteral("/log/tarvix.log"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Searches the whole log, so a matching line written before the call satisfies it at once.
bool InProcJourney::wait_for_log(const QString& part, std::chrono::milliseconds timeout) {
    return wait_for([&] { return log_text().contains(part); }, timeout);
}

// Covers every toast recorded since the last clear_toasts; clear first when an earlier one has the
// same text.
bool InProcJourney::toasted(const QString& part) const {
    return std::any_of(toasts.begin(), toasts.end(), [&](const QString& t) { return t.contains(part); });
}

}  // namespace tarvix::journey

namespace tarvix::journey {

// Makes the wearer take the pose of each guide step that the program logs from now on. It uses the
// world's single before-step hook, replacing any other, and needs the world that run_program
// creates.
void InProcJourney::follow_guide() {
    {
        // Scoped so that guide_lock_ is free again before before_step asks for step_lock_. The
        // hook takes the two in the opposite order, and holding both here could deadlock.
        std::lock_guard g(guide_lock_);
        guide_steps_.clear();
        guide_seen_ = QFileInfo(work + QStringLiteral("/log/tarvix.log")).size();
    }
    world->before_step([this](double) {
        static const QRegularExpression step_line(QStringLiteral(R"(calibration guide step (-?\d+))"));
        static constexpr std::array<int, 4> poses = {ZELVO_SIM_POSE_A, ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_S, ZELVO_SIM_POSE_B};
        const QString path = work + QStringLiteral("/log/tarvix.log");
        std::lock_guard g(guide_lock_);
        const qint64 size = QFileInfo(path).size();
        if (size <= guide_seen_) return;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || !f.seek(guide_seen_)) return;
        const QByteArray added = f.readAll();
        const qsizetype last_line = added.lastIndexOf('\n');
        if (last_line < 0) return;
        // Only whole lines are consumed. With 100 bytes seen and "calibration guide step 1\ncalib"
        // added, the newline is at index 24, the mark moves to 125, and "calib" is read again once
        // its line is complete.
        guide_seen_ += last_line + 1;
        auto it = step_line.globalMatch(QString::fromUtf8(added.left(last_line)));
        while (it.hasNext()) {
            const int step = it.next().captured(1).toInt();
            // Every step is recorded, negative ones included, but only 0 to 3 have a pose; others
            // leave the wearer as it is.
            guide_steps_.push_back(step);
            if (step >= 0 && step < 4) wearer.zelvo_sim_wearer_set_pose(poses[static_cast<std::size_t>(step)], sim.zelvo_sim_now());
        }
    });
}

// Returns a copy under the lock, because the hook may be appending from a stepping thread.
std::vector<int> InProcJourney::guide_steps() const {
    std::lock_guard g(guide_lock_);
    return guide_steps_;
}

}  // namespace tarvix::journey
