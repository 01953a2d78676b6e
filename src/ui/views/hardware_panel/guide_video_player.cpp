#include "ui/views/hardware_panel/guide_video_player.h"

#include <QPointer>
#include <QVideoWidget>

namespace tarvix::ui {

namespace {

// Qt Multimedia's backend starts with the first player, which costs a good
// part of the program's start-up; the player is therefore made when the
// guide first shows a video.
class MediaPlayer final : public GuideVideoPlayer {
public:
    void set_video_output(QVideoWidget* output) override {
        output_ = output;
        if (player_) player_->setVideoOutput(output);
    }
    void set_source(const QUrl& source) override { player().setSource(source); }
    void play() override { player().play(); }
    void pause() override {
        if (player_) player_->pause();
    }
    void stop() override {
        if (player_) player_->stop();
    }
    void set_position(qint64 ms) override { player().setPosition(ms); }
    QMediaPlayer::PlaybackState playback_state() const override {
        return player_ ? player_->playbackState() : QMediaPlayer::StoppedState;
    }

private:
    QMediaPlayer& player() {
        if (!player_) {
            player_ = std::make_unique<QMediaPlayer>();
            if (output_) player_->setVideoOutput(output_.data());
        }
        return *player_;
    }

    QPointer<QVideoWidget> output_;
    std::unique_ptr<QMediaPlayer> player_;
};

}  // namespace

std::unique_ptr<GuideVideoPlayer> make_media_player() { return std::make_unique<MediaPlayer>(); }

}  // namespace tarvix::ui
