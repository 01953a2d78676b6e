// In-process journeys: the program's own start-up (startup::run) in the test
// process, its real window on an X server of the test's own (Xvfb with
// openbox), driven with QTest through the widgets' object names, on the
// simulated engine loaded as the program loads it and steered through its
// control API.
//
// Writing a journey:
//
//   TEST_F(InProcJourney, FirmwareOfAllTrackers) {
//       options.trackers = 0x7FFF;                         // before run_program
//       const int code = run_program([&] {                 // GUI thread, inside the event loop
//           ASSERT_TRUE(wait_connected(15));               // auto-connect to the receiver found
//           click("pushButton_5");                         // only visible, enabled widgets are clicked
//           ASSERT_TRUE(wait_for([&] { return text("label_15") == "v_30"; }, 20s));
//           EXPECT_TRUE(wait_for_log("…", 10s));
//       });                                                // then the window is closed as a user closes it
//       EXPECT_EQ(code, 0);
//       // files written at shut-down (data/config.data) are checked here
//   }
//
// - Each test runs in a process of its own (one CTest entry per test): start-up
//   builds the program's singletons once per process. A second journey in the
//   same process is skipped.
// - Time: the simulated engine runs on its manual clock. The driver's and the
//   controller's clock is `world`: a sleep of theirs steps the simulated clock
//   by its length (firmware and calibration waits pass in milliseconds), and a
//   ticker steps it by 1/60 s every 16 ms of real time so the world lives on
//   (frames, recording, playback). The refresh loop keeps the system clock, as
//   the freshness of records is wall-clock time (options.stepped_refresh puts
//   its schedule on the world clock). The pose manager runs on `world` too.
//   `world->hold_when(pred)` stops the world (every stepping thread waits)
//   once pred holds (pred may take the length of the step asked), so the
//   journey can act at a chosen moment (a Cancel mid-update, the box turned
//   when the countdown starts); `world->release()` lets it go.
//   `world->before_step(hook)` runs on the stepping thread before each step
//   (follow_guide() uses it to pose the wearer). Both end with the script.
// - Settings: options.settings is written as data/config.data with the
//   first-run marker (by default only the Chinese language, which the checks
//   of texts assume); options.prepare adds files (markers) to `work`;
//   options.prepare_world sets what the simulated trackers are like before the
//   program reads anything of them (changed later in the script, a value
//   the program has been averaging would change under it).
// - Dialogs: the controller's file dialogs and the export's save dialog answer
//   from `answer_open()` / `answer_save()` (cancelled when nothing is queued;
//   every caption or filter asked is in `dialogs_asked`); modal message boxes
//   are answered with `on_modal()`.
// - Typical user obstacles are part of the journey: advanced settings hidden
//   until SwitchButton_35 is on, a calibration refused until the connection
//   has settled (retry), a job's controls locked until it ends.
// - A failed journey keeps its log as artefacts/inproc_journeys/<test>.log.
// - Outcomes: widgets (find, text), toasts shown (`toasts`), the log
//   (`log_text`, `wait_for_log`), the simulator's read-back (`sim`, `radio`,
//   `sensors`, `wearer`) and the files under `work`.
#pragma once

#include <QFileDialog>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/drive/radio_link.h"
#include "formats/config_value.h"
#include "core/drive/radio_sim_test_util.h"
#include "core/manager/sensors_sim_test_util.h"
#include "journeys/journey_test_util.h"
#include "support/scoped_variable.h"
#include "ui/qstring_printer_test_util.h"
#include "ui/startup/startup.h"

namespace tarvix::journey {

using namespace std::chrono_literals;

// The simulated engine's manual clock, stepped by the program's sleeps and by
// a real-time ticker.
class WorldClock {
public:
    WorldClock(const testing::SimControl& sim, const testing::RadioControl& radio);
    ~WorldClock();
    WorldClock(const WorldClock&) = delete;
    WorldClock& operator=(const WorldClock&) = delete;

    // monotonic: simulated seconds; wall: the real time at start plus them
    // (real_wall: the system's wall clock); sleep: step.
    DriverClock driver_clock(bool real_wall = false);
    // Steps by `seconds` and waits (bounded) for the engine to deliver what fell due.
    void step(double seconds);
    void start_ticker();
    void stop_ticker();
    // Once `pred` holds (checked before each step), the stepping threads wait
    // until release(); the second form also sees the length of the step asked.
    void hold_when(std::function<bool()> pred);
    void hold_when(std::function<bool(double seconds)> pred);
    bool held() const { return held_.load(); }
    void release();
    // Called before each step, with its length, on the stepping thread (the
    // world is still then); null: none.
    void before_step(std::function<void(double seconds)> hook);

private:
    const testing::SimControl& sim_;
    const testing::RadioControl& radio_;
    const double wall0_;
    std::mutex step_lock_;
    std::mutex hold_lock_;
    std::condition_variable hold_cv_;
    std::function<bool(double)> hold_pred_;
    std::function<void(double)> before_step_;
    std::atomic<bool> held_{false};
    bool released_ = false;
    std::atomic<bool> ticking_{false};
    std::thread ticker_;
};

struct JourneyOptions {
    std::uint32_t trackers = 0x7FFF;  // which simulated trackers exist
    std::uint64_t seed = 24;
    bool ticker = true;               // the world lives on in real time
    // The refresh loop on the world clock too (its schedule then runs about
    // twenty times faster; its wall clock stays the system's).
    bool stepped_refresh = false;
    // The settings file written before start (groups of the pickle); empty:
    // none, a first start. The default asks for the Chinese texts the checks read.
    ConfigMap settings{{"MainWindow", ConfigValue(ConfigMap{{"Language", "zh_CN"}})}};
    // Anything else the working folder should hold before start.
    std::function<void(const QString& work)> prepare;
    // The simulated world as the program first finds it (a tracker's hidden
    // frequency error, say): runs once the engine exists, before the
    // controller is made, so no refresh pass has read a tracker yet.
    std::function<void()> prepare_world;
    // Runs after each start-up step, after the journey's own work there (a
    // watch on the window as start-up builds it, before it is shown).
    std::function<void(startup::Step, startup::Context&)> after_step;
};

class InProcJourney : public ::testing::Test {
protected:
    void SetUp() override;
    // The X screen's size, set before SetUp (in a fixture's constructor).
    QString screen = QStringLiteral("1280x1024");
    void TearDown() override;

    // Runs start-up; `script` runs on the GUI thread once the window is shown
    // (in the event loop); then the main window is closed through the window
    // manager's close request, as a user closes it (a direct close when that
    // does not end the loop). Returns startup::run's exit code.
    int run_program(const std::function<void()>& script);

    // ---- the window (GUI thread) ----
    QWidget* window() const { return context_.main_window; }
    // The widget named `name` (the main window's or another top-level's); a
    // test failure and null when there is none.
    QWidget* widget(const QString& name) const;
    template <typename T>
    T* find(const QString& name) const {
        T* w = qobject_cast<T*>(widget(name));
        if (w == nullptr) ADD_FAILURE() << "no widget " << name.toStdString() << " of that type";
        return w;
    }
    // A user's click: the widget must be visible and enabled (false and a failure otherwise).
    bool click(const QString& name);
    bool click(QWidget* w);
    void key(const QString& name, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Selects all of a line edit's or spin box's text and types `text` (then Return).
    void type_into(const QString& name, const QString& text);
    // Mouse drag with the left button from one widget's point to another's.
    void drag(QWidget* from, QPoint from_at, QWidget* to, QPoint to_at);
    // Drops `paths` as file URLs on `target` (drag enter, move, drop).
    bool drop_files(QWidget* target, const QStringList& paths);
    // The visible text of a label, button, line edit or combo box.
    QString text(const QString& name) const;
    // Polls `done` every 20 ms, processing events, until it holds or its limit
    // passes: `timeout` is the time on an idle machine, the limit
    // testing::wait_limit(timeout) (support/wait_limit.h); at the limit it
    // prints the end of the program's log and the toasts.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Polls `done` for `span` at most, processing events: the pace of a
    // retry (a user who clicks again when nothing happened), not a wait for
    // an event, so it has no limit of its own and reports nothing.
    bool poll_for(const std::function<bool()>& done, std::chrono::milliseconds span);
    void pump(std::chrono::milliseconds span);
    // The user's choice of a language in the running program (the setting
    // the language list writes): the window is re-translated and laid out
    // again when it returns.
    void switch_language(const QString& code);
    // Lays out what the texts set so far asked for (a live panel's text
    // set in the last event pass, say), delivering no other event: what is
    // measured next is what the window shows.
    static void lay_out_posted();
    // Answers the next modal widget (message box, dialog) that shows up, one
    // not up yet when this is called. An answer must close it: one still up
    // a while later is a test failure, and the modal is rejected, so the
    // journey goes on rather than wait in the dialog for ever.
    void on_modal(std::function<void(QWidget*)> answer);
    // The answer a user gives a file dialog: the whole path typed into its
    // file name box, then Open at once (independent of which of its widgets
    // has the focus or what its folder view has loaded by then).
    static void choose_file(QFileDialog* dialog, const QString& path);
    // Forgets the toasts seen so far once every toast asked for until now is
    // on screen and recorded: toasts wait in a queue while the screen is
    // full, and one still waiting would be counted in the next step.
    bool clear_toasts();
    // A picture of the window in the build tree's artefacts/inproc_journeys.
    void screenshot(const QString& name);

    // ---- program state ----
    ui::UiManager& controller() const { return *context_.controller; }
    // Connected to the receiver with `count` trackers alive (waits up to `timeout`).
    bool wait_connected(int count, std::chrono::milliseconds timeout = 30s);
    QString log_text() const;
    bool wait_for_log(const QString& part, std::chrono::milliseconds timeout);
    bool toasted(const QString& part) const;
    // The simulated wearer follows the body calibration's guide as a person
    // follows its pictures: each step the guide shows (steps 0..3: the A, T,
    // S and B poses) is taken at once, before the program's next wait. The
    // steps seen go to guide_steps (-1: the guide closed).
    void follow_guide();
    std::vector<int> guide_steps() const;
    void answer_open(const QString& path) { open_answers_ << path; }
    void answer_save(const QString& path) { save_answers_ << path; }

    JourneyOptions options;
    QString work;  // the working folder (only the shipped data/ at start)
    QStringList toasts;  // "title|text" of every toast shown
    QStringList dialogs_asked;  // captions of the file dialogs asked
    const testing::SimControl& sim = testing::sim_control();
    const testing::RadioControl& radio = testing::radio_control();
    const testing::SensorsControl& sensors = testing::sensors_control();
    const testing::WearerControl& wearer = testing::wearer_control();
    std::unique_ptr<WorldClock> world;

private:
    std::unique_ptr<Desktop> desktop_;
    QTemporaryDir tmp_;
    QTemporaryDir runtime_;
    std::optional<testing::ScopedVariable> runtime_variable_;  // XDG_RUNTIME_DIR while the journey runs
    startup::Context context_;
    QStringList open_answers_, save_answers_;
    mutable std::mutex guide_lock_;
    std::vector<int> guide_steps_;
    qint64 guide_seen_ = 0;
};

}  // namespace tarvix::journey
