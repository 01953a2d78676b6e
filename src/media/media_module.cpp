// The media module's players and video widget (media_module.h).
#include "media/media_module.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPointer>
#include <QUrl>
#include <QVideoWidget>

namespace tarvix::media {

namespace {

ui::GuideVideoPlayer::State state_of(QMediaPlayer::PlaybackState s) {
    switch (s) {
    case QMediaPlayer::PlayingState: return ui::GuideVideoPlayer::State::playing;
    case QMediaPlayer::PausedState: return ui::GuideVideoPlayer::State::paused;
    case QMediaPlayer::StoppedState: break;
    }
    return ui::GuideVideoPlayer::State::stopped;
}

class GuidePlayer final : public ui::GuideVideoPlayer {
public:
    void set_video_output(QWidget* output) override { player_.setVideoOutput(output); }
    void set_source(const QUrl& source) override { player_.setSource(source); }
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }
    void set_position(qint64 ms) override { player_.setPosition(ms); }
    State playback_state() const override { return state_of(player_.playbackState()); }

private:
    QMediaPlayer player_;
};

class QtVoiceOutput final : public VoiceOutput {
public:
    explicit QtVoiceOutput(std::function<void()> on_stop) {
        player_.setAudioOutput(&output_);
        QObject::connect(&player_, &QMediaPlayer::playbackStateChanged, &player_, [on_stop](QMediaPlayer::PlaybackState s) {
            if (s == QMediaPlayer::StoppedState) on_stop();
        });
        QObject::connect(&player_, &QMediaPlayer::errorOccurred, &player_, [on_stop] { on_stop(); });
    }
    void set_volume(float volume) override { output_.setVolume(volume); }
    void set_source(const QString& local_file) override { player_.setSource(QUrl::fromLocalFile(local_file)); }
    void play() override { player_.play(); }
    bool stopped() const override { return player_.playbackState() == QMediaPlayer::StoppedState; }

private:
    // The output outlives the player that plays into it.
    QAudioOutput output_;
    QMediaPlayer player_;
};

class QtMediaModule final : public MediaModule {
public:
    bool has_audio_output() const override { return !QMediaDevices::audioOutputs().isEmpty(); }
    std::unique_ptr<ui::GuideVideoPlayer> make_guide_player() const override { return std::make_unique<GuidePlayer>(); }
    QWidget* make_video_widget(QWidget* parent) const override { return new QVideoWidget(parent); }
    std::unique_ptr<VoiceOutput> make_voice_output(std::function<void()> on_stop) const override {
        return std::make_unique<QtVoiceOutput>(std::move(on_stop));
    }
};

}  // namespace

}  // namespace tarvix::media

extern "C" Q_DECL_EXPORT const tarvix::media::MediaModule* tarvix_media_module() {
    static const tarvix::media::QtMediaModule module;
    return &module;
}
