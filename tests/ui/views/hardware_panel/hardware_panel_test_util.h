// Stand-ins and a small fixture for the hardware panel's widget tests: a
// video player and a preview process that record what they were asked, a
// window finder with a scripted answer, and the form widgets the panel fills.
#pragma once

#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/common/config.h"
#include "ui/views/hardware_panel/guide_video_player.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/third_party_view.h"
#include "ui/views/hardware_panel/view_panel.h"

namespace tarvix::testing {

// Writes each command as text into a list it does not own, so that a test can compare the whole
// sequence, order included. The playback state follows at once, without media or events.
class FakePlayer : public ui::GuideVideoPlayer {
public:
    explicit FakePlayer(QStringList* calls) : calls_(calls) {}
    void set_video_output(QWidget*) override { calls_->append(QStringLiteral("output")); }
    // Only the file name is logged, which keeps the expected text free of the directory the video
    // lies in.
    void set_source(const QUrl& source) override { calls_->append(QStringLiteral("source ") + source.fileName()); }
    void play() override {
        calls_->append(QStringLiteral("play"));
        state_ = State::playing;
    }
    void pause() override {
        calls_->append(QStringLiteral("pause"));
        state_ = State::paused;
    }
    void stop() override {
        calls_->append(QStringLiteral("stop"));
        state_ = State::stopped;
    }
    // Logged as, for example, "position 0" for the beginning. Moving the position leaves the
    // playback state as it was.
    void set_position(qint64 ms) override { calls_->append(QStringLiteral("position %1").arg(ms)); }
    State playback_state() const override { return state_; }

private:
    QStringList* calls_;
    State state_ = State::stopped;
};

// A process whose state the test sets; start() only counts.
class FakeProcess : public ui::PreviewProcess {
public:
    // Shared between the test and the fake. The panel takes ownership of the process object, but
    // the test can still set its state and read the counts here, even after the panel has deleted
    // it.
    struct Record {
        int starts = 0;
        int closes = 0;
        int ends = 0;
        QString program;
        QStringList arguments;
        QString working_directory;
        QProcess::ProcessState state = QProcess::NotRunning;
        bool exists = true;
        qint64 pid = 4242;
        // end() reports the start first, as QProcess does when it waits for
        // a program still starting.
        bool starts_while_ending = false;
    };
    explicit FakeProcess(std::shared_ptr<Record> r) : r_(std::move(r)) {}
    void start(const QString& program, const QStringList& arguments, const QString& working_directory) override {
        // The state stays as it was and no started signal is sent. A test that needs a running
        // process sets the state itself and calls report_started().
        ++r_->starts;
        r_->program = program;
        r_->arguments = arguments;
        r_->working_directory = working_directory;
    }
    QProcess::ProcessState state() const override { return r_->state; }
    qint64 processId() const override { return r_->pid; }
    bool exists() const override { return r_->exists; }
    // Unlike end(), this sends no signal; it counts the call and leaves the process not running.
    void close() override {
        ++r_->closes;
        r_->state = QProcess::NotRunning;
    }
    void end() override {
        ++r_->ends;
        // Sent before the state changes, so whoever is connected to the signal still sees
        // Starting, in the middle of the end() call.
        if (r_->starts_while_ending && r_->state == QProcess::Starting) Q_EMIT started();
        r_->state = QProcess::NotRunning;
    }
    void report_started() { Q_EMIT started(); }

private:
    std::shared_ptr<Record> r_;
};

class ScriptedFinder : public platform::WindowFinder {
public:
    // Replaced by a test to choose which window is found for a title and process id. By default
    // each lookup gets the zero handle.
    std::function<platform::NativeWindow(const QString&, std::int64_t)> answer = [](const QString&, std::int64_t) {
        return platform::NativeWindow{0};
    };
    // Answers whether the outer window holds the inner one; yes, unless a test says otherwise.
    std::function<bool(platform::NativeWindow, platform::NativeWindow)> holds_answer =
        [](platform::NativeWindow, platform::NativeWindow) { return true; };
    // Counts every lookup, whatever its answer; mutable because find_window is const.
    mutable int lookups = 0;
    platform::NativeWindow find_window(std::string_view title, std::int64_t pid) const override {
        ++lookups;
        // A string_view need not end in a zero byte, so the length is passed along.
        return answer(QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())), pid);
    }
    bool holds(platform::NativeWindow outer, platform::NativeWindow inner) const override {
        return holds_answer(outer, inner);
    }
};

// The form's widgets the panel needs, in a window of their own.
struct FakeForm {
    // Owns the other widgets by way of Qt's parent links, which the layouts set when widgets are
    // added. The raw pointers below are therefore valid exactly as long as this window and must
    // not be deleted by hand.
    QWidget window;
    QListWidget* hardware_list;
    QFrame* frame_2;
    QVBoxLayout* verticalLayout_10;
    std::array<QLabel*, 5> labels{};
    QFrame* frame_3;
    QFrame* hardware_info_head;
    QFrame* right_side;

    FakeForm() {
        auto* top = new QHBoxLayout(&window);
        frame_3 = new QFrame;
        auto* left = new QVBoxLayout(frame_3);
        frame_2 = new QFrame;
        // Reserves height for the upper area, where the panel inserts the detail view and the
        // diagram, so that the list below cannot squeeze it.
        frame_2->setMinimumHeight(300);
        verticalLayout_10 = new QVBoxLayout(frame_2);
        hardware_info_head = new QFrame;
        auto* head = new QHBoxLayout(hardware_info_head);
        const char* texts[] = {"名称", "ID", "电池", "信号", "磁场"};
        for (std::size_t i = 0; i < labels.size(); ++i) {
            // Each heading gets a frame of its own, because the panel sets a column's width on the
            // label's parent. With a shared parent the columns could not be sized separately.
            auto* column = new QFrame;
            auto* l = new QVBoxLayout(column);
            labels[i] = new QLabel(QString::fromUtf8(texts[i]));
            l->addWidget(labels[i]);
            head->addWidget(column);
        }
        hardware_list = new QListWidget;
        left->addWidget(frame_2);
        left->addWidget(hardware_info_head);
        left->addWidget(hardware_list);
        right_side = new QFrame;
        // Empty for now; the fixture adds the view panel to it through right_side->layout(), which
        // would be null without this line.
        new QVBoxLayout(right_side);
        top->addWidget(frame_3);
        top->addWidget(right_side, 1);
    }

    // Copies pointers only, so the result is good for as long as this form lives. right_side is
    // not part of it, since it serves as the parent of the view panel.
    ui::HardwarePanelForm form() const {
        ui::HardwarePanelForm f;
        f.hardware_list = hardware_list;
        f.frame_2 = frame_2;
        f.verticalLayout_10 = verticalLayout_10;
        f.list_header = labels;
        f.frame_3 = frame_3;
        f.hardware_info_head = hardware_info_head;
        return f;
    }
};

// A fresh settings object, the form, the view panel and the panel; the
// preview process and the clock are the test's.
struct PanelFixture {
    Config config;
    FakeForm form;
    QStringList player_calls;
    std::shared_ptr<FakeProcess::Record> process = std::make_shared<FakeProcess::Record>();
    // Borrowed from the panel, which owns the process. Stays null when the real preview is used.
    FakeProcess* fake_process = nullptr;
    ScriptedFinder finder;
    double clock = 1000.0;
    ui::ViewPanel* view_panel = nullptr;
    std::unique_ptr<ui::HardwarePanel> panel;

    // `real_preview`: the platform's process and window finder instead of the stand-ins.
    explicit PanelFixture(bool render_3d = false, std::function<void(Config&)> prepare = {}, bool real_preview = false) {
        (void)config.set(config.global_render_3d, render_3d);
        // Runs after the rendering flag is set, so it may override it, and before both panels are
        // built, so they start with the prepared settings.
        if (prepare) prepare(config);
        view_panel = new ui::ViewPanel(form.right_side, config, std::make_unique<FakePlayer>(&player_calls));
        form.right_side->layout()->addWidget(view_panel);
        ui::HardwarePanelDeps deps;
        deps.config = &config;
        // Reads the member at each call, which lets a test move time by assigning to `clock`. It
        // captures this fixture's address, so the fixture must not be copied or moved.
        deps.now = [this] { return clock; };
        if (!real_preview) {
            auto p = std::make_unique<FakeProcess>(process);
            // The pointer has to be taken before the move below empties the unique_ptr.
            fake_process = p.get();
            deps.preview_process = std::move(p);
            deps.finder = &finder;
        }
        panel = std::make_unique<ui::HardwarePanel>(form.form(), view_panel, nullptr, std::move(deps));
    }
    // Shows the window at a size, so that the diagram builds its scene.
    void show(QSize size = QSize(900, 800)) {
        form.window.resize(size);
        form.window.show();
        // Delivers the pending show and resize events, so a caller finds the window laid out on
        // return.
        QCoreApplication::processEvents();
    }
};

}  // namespace tarvix::testing
