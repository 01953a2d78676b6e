// The voice prompts' player with the media module beside the test binary and
// with one that cannot be loaded.
#include "ui/manager/voice_player.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

#include "core/common/job_stop.h"
#include "core/common/my_logger.h"
#include "support/wait_limit.h"
#include "media/media_module.h"
#include "ui/common/fake_media_check.h"
#include "ui/common/media_library.h"

namespace tarvix::ui {
namespace {

const QString missing_path = QStringLiteral("/nonexistent/libtarvix_media.so");

// A prompt that cannot be played counts as playing from play() on, until
// the GUI thread finds it stopped; without the module, init() says the
// player failed (the calibrations' audio warning) and the log says why.
TEST(QtVoicePlayer, APromptThatCannotPlayStopsWithOrWithoutTheMediaModule) {
    QStringList log;
    QObject log_context;
    QObject::connect(&logger(), &MyLogger::console_line, &log_context, [&log](const QString& line) { log << line; });
    const bool was_running = app_status.app_running.exchange(true);
    for (bool with_module : {true, false}) {
        log.clear();
        MediaLibrary missing(missing_path, testing::media_host_path());
        QtVoicePlayer voice(nullptr, with_module ? nullptr : &missing);
        const JobStop stop;
        if (with_module) {
            // The program's module, once its check (beside the test binary) has passed.
            ASSERT_TRUE(testing::checked_media_library().usable());
        } else {
            EXPECT_EQ(voice.init(stop), VoicePlayer::Init::player_error) << "on the GUI thread, before its host has ended";
            missing.check_in_background();
            ASSERT_TRUE(QTest::qWaitFor([&] { return missing.ready(); }, tarvix::testing::wait_limit_ms(30000)));
        }
        voice.set_volume(0.5);
        voice.load(QStringLiteral("data/voice/no_such_prompt.mp3"));
        voice.play();
        EXPECT_TRUE(voice.playing()) << with_module;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !voice.playing(); }, tarvix::testing::wait_limit_ms(5000))) << with_module;

        if (with_module) {
            EXPECT_NE(media_library().module(), nullptr) << "the host beside the test binary plays";
            continue;
        }
        const QStringList said = log.filter(QStringLiteral("media module "));
        QLibrary attempt(missing_path);
        ASSERT_FALSE(attempt.load());
        ASSERT_EQ(said.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(said.front().contains(missing_path)) << said.front().toStdString();
        EXPECT_TRUE(said.front().contains(attempt.errorString().toHtmlEscaped())) << said.front().toStdString();
        EXPECT_EQ(voice.init(stop), VoicePlayer::Init::player_error) << "and stays so";
    }
    app_status.app_running = was_running;
}

// A module whose audio device is `present`; notes the thread it is asked on.
class AudioDeviceModule : public media::MediaModule {
public:
    explicit AudioDeviceModule(bool present) : present_(present) {}
    bool has_audio_output() const override {
        asked_on = QThread::currentThread();
        return present_;
    }
    std::unique_ptr<GuideVideoPlayer> make_guide_player() const override { return nullptr; }
    QWidget* make_video_widget(QWidget*) const override { return nullptr; }
    std::unique_ptr<media::VoiceOutput> make_voice_output(std::function<void()>) const override { return nullptr; }
    void prepare_backend() const override {}
    mutable std::atomic<QThread*> asked_on{nullptr};

private:
    bool present_;
};

// init() asked from a thread of a pool, as the calibrations ask, under the job's `stop`.
struct AskedFromAPool {
    explicit AskedFromAPool(QtVoicePlayer& voice, const JobStop& stop) : thread([this, &voice, &stop] {
        answer = voice.init(stop);
        answered = true;
    }) {}
    ~AskedFromAPool() { join(); }
    void join() {
        if (thread.joinable()) thread.join();
    }
    std::optional<VoicePlayer::Init> answer;
    std::atomic<bool> answered{false};
    std::thread thread;  // last: it starts once the answer's places are made
};

// The calibrations ask from their pool's threads; Qt Multimedia's device
// list is asked on the player's (the GUI) thread, and the answer reaches the
// pool's thread. Once the run flag has fallen a question the GUI thread no
// longer answers ends as a stop instead of waiting for ever.
TEST(QtVoicePlayer, TheAudioDeviceIsAskedOnTheGuiThreadWhoeverAsks) {
    const bool was_running = app_status.app_running.exchange(true);
    const JobStop stop;
    for (bool present : {true, false}) {
        AudioDeviceModule module(present);
        MediaLibrary media(&module);
        QtVoicePlayer voice(nullptr, &media);
        AskedFromAPool asked(voice, stop);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.answered.load(); }, tarvix::testing::wait_limit_ms(5000))) << present;
        asked.join();
        EXPECT_EQ(module.asked_on.load(), QThread::currentThread()) << present;
        EXPECT_EQ(asked.answer, present ? VoicePlayer::Init::ok : VoicePlayer::Init::player_error);
        // On the GUI thread itself the answer is immediate.
        EXPECT_EQ(voice.init(stop), present ? VoicePlayer::Init::ok : VoicePlayer::Init::player_error);
    }
    {
        AudioDeviceModule module(true);
        MediaLibrary media(&module);
        QtVoicePlayer voice(nullptr, &media);
        app_status.app_running = false;
        // The GUI thread runs no events while the pool's thread waits.
        VoicePlayer::Init answer = VoicePlayer::Init::ok;
        std::thread pool_thread([&] { answer = voice.init(stop); });
        pool_thread.join();
        EXPECT_EQ(answer, VoicePlayer::Init::stopped);
        EXPECT_EQ(module.asked_on.load(), nullptr);
        QCoreApplication::sendPostedEvents(&voice);
    }
    app_status.app_running = was_running;
}

// While the module's check runs a pool's thread waits for it, and only then
// is the GUI thread asked (the module is not touched before); the job's own
// stop (a pulled receiver, the close) ends that wait as a stop, never as an
// audio failure, and a failed check is the player's failure.
TEST(QtVoicePlayer, APoolThreadWaitsForTheModulesCheckUntilItEndsOrTheJobStops) {
    struct Case {
        const char* name;
        int check_code;                         // how the check ends
        std::optional<StopCause> stopped_by;    // requested while it runs
        VoicePlayer::Init answer;
    };
    const Case cases[] = {
        {"the check passes", 0, std::nullopt, VoicePlayer::Init::ok},
        {"the check fails", 3, std::nullopt, VoicePlayer::Init::player_error},
        {"the receiver is pulled meanwhile", 0, StopCause::receiver_lost, VoicePlayer::Init::stopped},
        {"the window closes meanwhile", 0, StopCause::closing, VoicePlayer::Init::stopped},
    };
    const bool was_running = app_status.app_running.exchange(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::FakeMediaCheck check(testing::FakeMediaCheck::gated(c.check_code));
        AudioDeviceModule module(true);
        MediaLibrary media(&module, check.path());
        QtVoicePlayer voice(nullptr, &media);
        JobStop stop;
        AskedFromAPool asked(voice, stop);
        // The GUI thread goes on handling events meanwhile (the check is
        // started from there) and is asked nothing.
        QTest::qWait(tarvix::testing::quiet_window(100));
        EXPECT_FALSE(asked.answered.load());
        EXPECT_EQ(module.asked_on.load(), nullptr);
        if (c.stopped_by) stop.request(*c.stopped_by);
        else check.let_go();
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.answered.load(); }, tarvix::testing::wait_limit_ms(5000)));
        asked.join();
        EXPECT_EQ(asked.answer, c.answer);
        EXPECT_EQ(module.asked_on.load(), c.answer == VoicePlayer::Init::ok ? QThread::currentThread() : nullptr);
    }
    app_status.app_running = was_running;
}

}  // namespace
}  // namespace tarvix::ui
