// The media module's players and video widget (media_module.h).
#include "media/media_module.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>
#include <QWindow>

namespace tarvix::media {

namespace {

// What the players are given to play: a local file only when it is a regular
// one. A FIFO or a device in its place is as good as missing (an empty
// source plays nothing): opening a FIFO waits for a writer.
QUrl playable(const QUrl& source) {
    if (!source.isLocalFile() || QFileInfo(source.toLocalFile()).isFile()) return source;
    return QUrl();
}

GuideVideoPlayer::State state_of(QMediaPlayer::PlaybackState s) {
    switch (s) {
    case QMediaPlayer::PlayingState: return GuideVideoPlayer::State::playing;
    case QMediaPlayer::PausedState: return GuideVideoPlayer::State::paused;
    case QMediaPlayer::StoppedState: break;
    }
    return GuideVideoPlayer::State::stopped;
}

// A video widget takes its renderer when its window first comes on screen,
// and Qt's GStreamer backend then swaps the pipeline's video sink for one
// that draws with it; a swap while the pipeline prerolls can stall it for
// good (no frame ever comes, seen on loaded machines). The guide shows its
// frame and starts the video at once, so playback begins only once the
// widget has its renderer, or its window is on screen without one (no
// OpenGL: nothing is swapped then).
class GuidePlayer : public GuideVideoPlayer {
public:
    GuidePlayer() {
        wait_for_output_.setInterval(16);
        QObject::connect(&wait_for_output_, &QTimer::timeout, &wait_for_output_, [this] {
            if (!output_ready()) return;
            wait_for_output_.stop();
            player_.play();
        });
    }
    void set_video_output(QWidget* output) override {
        output_ = qobject_cast<QVideoWidget*>(output);
        player_.setVideoOutput(output);
    }
    void set_source(const QUrl& source) override { player_.setSource(playable(source)); }
    void play() override {
        if (output_ready()) {
            wait_for_output_.stop();
            player_.play();
        } else {
            wait_for_output_.start();
        }
    }
    void pause() override {
        wait_for_output_.stop();
        player_.pause();
    }
    void stop() override {
        wait_for_output_.stop();
        player_.stop();
    }
    void set_position(qint64 ms) override { player_.setPosition(ms); }
    // Playing from the call of play() on, its start included.
    State playback_state() const override {
        return wait_for_output_.isActive() ? State::playing : state_of(player_.playbackState());
    }

private:
    bool output_ready() const {
        if (output_.isNull() || output_->videoSink()->rhi() != nullptr) return true;
        const QWindow* top = output_->window()->windowHandle();
        if (top == nullptr) return false;
        for (const QWindow* w : QGuiApplication::allWindows()) {
            if (!w->inherits("QVideoWindow") || !w->isExposed()) continue;
            for (const QWindow* p = w->parent(); p != nullptr; p = p->parent())
                if (p == top) return true;
        }
        return false;
    }

protected:
    QMediaPlayer player_;

private:
    QPointer<QVideoWidget> output_;
    QTimer wait_for_output_;
};

// The host's guide player: its frames into a video sink, handed on as
// images. Nothing is swapped in a sink's pipeline, so it plays at once.
class FramePlayer final : public GuidePlayer {
public:
    explicit FramePlayer(std::function<void(const QImage&)> on_frame) {
        player_.setVideoSink(&sink_);
        QObject::connect(&sink_, &QVideoSink::videoFrameChanged, &sink_, [on_frame](const QVideoFrame& frame) {
            if (!frame.isValid()) return;
            const QImage image = frame.toImage();
            if (!image.isNull()) on_frame(image.convertToFormat(QImage::Format_RGB32));
        });
    }
    ~FramePlayer() override { player_.setVideoSink(nullptr); }
    void set_video_output(QWidget*) override {}

private:
    QVideoSink sink_;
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
    void set_source(const QString& local_file) override { player_.setSource(playable(QUrl::fromLocalFile(local_file))); }
    void play() override { player_.play(); }
    bool stopped() const override { return player_.playbackState() == QMediaPlayer::StoppedState; }

private:
    // The output outlives the player that plays into it.
    QAudioOutput output_;
    QMediaPlayer player_;
};

class QtMediaModule final : public HostModule {
public:
    bool has_audio_output() const override { return !QMediaDevices::audioOutputs().isEmpty(); }
    std::unique_ptr<GuideVideoPlayer> make_guide_player() const override { return std::make_unique<GuidePlayer>(); }
    QWidget* make_video_widget(QWidget* parent) const override { return new QVideoWidget(parent); }
    std::unique_ptr<VoiceOutput> make_voice_output(std::function<void()> on_stop) const override {
        return std::make_unique<QtVoiceOutput>(std::move(on_stop));
    }
    std::unique_ptr<GuideVideoPlayer> make_frame_player(std::function<void(const QImage&)> on_frame) const override {
        return std::make_unique<FramePlayer>(std::move(on_frame));
    }
    // The formats the backend decodes are the backend's to say: asking makes it.
    void prepare_backend() const override { (void)QMediaFormat().supportedFileFormats(QMediaFormat::Decode); }
};

}  // namespace

}  // namespace tarvix::media

extern "C" Q_DECL_EXPORT const tarvix::media::HostModule* tarvix_media_module() {
    static const tarvix::media::QtMediaModule module;
    return &module;
}
