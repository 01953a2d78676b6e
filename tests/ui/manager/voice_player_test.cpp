// The voice prompts' player with the media module beside the test binary and
// with one that cannot be loaded.
#include "ui/manager/voice_player.h"

#include <QCoreApplication>
#include <QLibrary>
#include <QTest>

#include <gtest/gtest.h>

#include "core/common/my_logger.h"
#include "support/wait_limit.h"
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

}  // namespace
}  // namespace tarvix::ui
