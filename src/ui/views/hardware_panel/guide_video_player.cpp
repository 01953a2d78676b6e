#include "ui/views/hardware_panel/guide_video_player.h"

#include <QVideoWidget>

namespace tarvix::ui {

namespace {

class MediaPlayer final : public GuideVideoPlayer {
public:
    void set_video_output(QVideoWidget* output) override { player_.setVideoOutput(output); }
    void set_source(const QUrl& source) override { player_.setSource(source); }
    void play() override { player_.play(); }
    void pause() override { player_.pause(); }
    void stop() override { player_.stop(); }
    void set_position(qint64 ms) override { player_.setPosition(ms); }
    QMediaPlayer::PlaybackState playback_state() const override { return player_.playbackState(); }

private:
    QMediaPlayer player_;
};

}  // namespace

std::unique_ptr<GuideVideoPlayer> make_media_player() { return std::make_unique<MediaPlayer>(); }

}  // namespace tarvix::ui
