// The calibration guide's video player, behind a thin interface so that the
// guide's states can be checked without a video device. The real player is
// Qt Multimedia's, without audio output.
//
// GUI thread only.
#pragma once

#include <QMediaPlayer>
#include <QUrl>

#include <memory>

class QVideoWidget;

namespace tarvix::ui {

class GuideVideoPlayer {
public:
    virtual ~GuideVideoPlayer() = default;
    virtual void set_video_output(QVideoWidget* output) = 0;
    virtual void set_source(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void set_position(qint64 ms) = 0;
    virtual QMediaPlayer::PlaybackState playback_state() const = 0;
};

// A QMediaPlayer without parent, owned by the returned object.
std::unique_ptr<GuideVideoPlayer> make_media_player();

}  // namespace tarvix::ui
