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

#include "core/common/my_logger.h"
#include "support/wait_limit.h"
#include "media/media_module.h"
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
        MediaLibrary missing(missing_path);
        QtVoicePlayer voice(nullptr, with_module ? nullptr : &missing);
        if (!with_module) {
            EXPECT_EQ(voice.init(), VoicePlayer::Init::player_error);
        }
        voice.set_volume(0.5);
        voice.load(QStringLiteral("data/voice/no_such_prompt.mp3"));
        voice.play();
        EXPECT_TRUE(voice.playing()) << with_module;
        EXPECT_TRUE(QTest::qWaitFor([&] { return !voice.playing(); }, tarvix::testing::wait_limit_ms(5000))) << with_module;

        if (with_module) {
            EXPECT_NE(media_library().module(), nullptr) << "the module beside the test binary loads";
            continue;
        }
        const QStringList said = log.filter(QStringLiteral("media module "));
        QLibrary attempt(missing_path);
        ASSERT_FALSE(attempt.load());
        ASSERT_EQ(said.size(), 1) << log.join('\n').toStdString();
        EXPECT_TRUE(said.front().contains(missing_path)) << said.front().toStdString();
        EXPECT_TRUE(said.front().contains(attempt.errorString().toHtmlEscaped())) << said.front().toStdString();
        EXPECT_EQ(voice.init(), VoicePlayer::Init::player_error) << "and stays so";
    }
    app_status.app_running = was_running;
}

// A module whose audio device is `present`; notes the thread it is asked on.
class AudioDeviceModule : public media::MediaModule {
public:
    explicit AudioDeviceModule(bool present, std::shared_future<void> backend_made = {})
        : present_(present), backend_made_(std::move(backend_made)) {}
    bool has_audio_output() const override {
        asked_on = QThread::currentThread();
        return present_;
    }
    std::unique_ptr<GuideVideoPlayer> make_guide_player() const override { return nullptr; }
    QWidget* make_video_widget(QWidget*) const override { return nullptr; }
    std::unique_ptr<media::VoiceOutput> make_voice_output(std::function<void()>) const override { return nullptr; }
    void prepare_backend() const override {
        if (backend_made_.valid()) backend_made_.wait();
    }
    mutable std::atomic<QThread*> asked_on{nullptr};

private:
    bool present_;
    std::shared_future<void> backend_made_;
};

// init() asked from a thread of a pool, as the calibrations ask.
struct AskedFromAPool {
    explicit AskedFromAPool(QtVoicePlayer& voice) : thread([this, &voice] {
        answer = voice.init();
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
// longer answers ends with the player's failure instead of waiting for ever.
TEST(QtVoicePlayer, TheAudioDeviceIsAskedOnTheGuiThreadWhoeverAsks) {
    const bool was_running = app_status.app_running.exchange(true);
    for (bool present : {true, false}) {
        AudioDeviceModule module(present);
        MediaLibrary media(&module);
        QtVoicePlayer voice(nullptr, &media);
        AskedFromAPool asked(voice);
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.answered.load(); }, tarvix::testing::wait_limit_ms(5000))) << present;
        asked.join();
        EXPECT_EQ(module.asked_on.load(), QThread::currentThread()) << present;
        EXPECT_EQ(asked.answer, present ? VoicePlayer::Init::ok : VoicePlayer::Init::player_error);
        // On the GUI thread itself the answer is immediate.
        EXPECT_EQ(voice.init(), present ? VoicePlayer::Init::ok : VoicePlayer::Init::player_error);
    }
    {
        AudioDeviceModule module(true);
        MediaLibrary media(&module);
        QtVoicePlayer voice(nullptr, &media);
        app_status.app_running = false;
        // The GUI thread runs no events while the pool's thread waits.
        VoicePlayer::Init answer = VoicePlayer::Init::ok;
        std::thread pool_thread([&] { answer = voice.init(); });
        pool_thread.join();
        EXPECT_EQ(answer, VoicePlayer::Init::player_error);
        EXPECT_EQ(module.asked_on.load(), nullptr);
        QCoreApplication::sendPostedEvents(&voice);
    }
    app_status.app_running = was_running;
}

// A module still made ready in the background: the pool's thread waits for
// it, and only then is the GUI thread asked (which would otherwise wait in
// the module's loading); a fallen run flag ends that wait too.
TEST(QtVoicePlayer, APoolThreadWaitsForTheModuleBeingMadeReadyNotTheGuiThread) {
    const bool was_running = app_status.app_running.exchange(true);
    for (const bool stopped : {false, true}) {
        SCOPED_TRACE(stopped ? "the run flag falls meanwhile" : "the module made ready");
        std::promise<void> made;
        AudioDeviceModule module(true, made.get_future().share());
        MediaLibrary media(&module);
        media.prepare_in_background();
        QtVoicePlayer voice(nullptr, &media);
        AskedFromAPool asked(voice);
        // The GUI thread goes on handling events meanwhile and is asked nothing.
        QTest::qWait(tarvix::testing::quiet_window(100));
        EXPECT_FALSE(asked.answered.load());
        EXPECT_EQ(module.asked_on.load(), nullptr);
        if (stopped) app_status.app_running = false;
        else made.set_value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return asked.answered.load(); }, tarvix::testing::wait_limit_ms(5000)));
        asked.join();
        EXPECT_EQ(asked.answer, stopped ? VoicePlayer::Init::player_error : VoicePlayer::Init::ok);
        EXPECT_EQ(module.asked_on.load(), stopped ? nullptr : QThread::currentThread());
        if (stopped) made.set_value();
        EXPECT_TRUE(media.wait_until_ready(std::chrono::milliseconds(tarvix::testing::wait_limit_ms(5000))));
        app_status.app_running = true;
    }
    app_status.app_running = was_running;
}

}  // namespace
}  // namespace tarvix::ui
