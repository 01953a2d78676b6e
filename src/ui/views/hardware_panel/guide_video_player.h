// The calibration guide's video player, behind a thin interface so that the
// guide's states can be checked without a video device. The real player is
// Qt Multimedia's, without audio output, made by the media module
// (media/media_module.h).
//
// GUI thread only.
#pragma once

#include <QUrl>

#include <memory>

class QWidget;

namespace tarvix::ui {

class MediaLibrary;

class GuideVideoPlayer {
public:
    // QMediaPlayer's playback states.
    enum class State { stopped, playing, paused };

    virtual ~GuideVideoPlayer() = default;
    // `output`: the video widget the media module made.
    virtual void set_video_output(QWidget* output) = 0;
    virtual void set_source(const QUrl& source) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual void set_position(qint64 ms) = 0;
    virtual State playback_state() const = 0;
};

// The media module's player, owned by the returned object. The module is
// loaded, and its player made, when a video is first given or played; without
// the module (it cannot be loaded) the player plays nothing and stays stopped.
std::unique_ptr<GuideVideoPlayer> make_media_player(MediaLibrary& media);

}  // namespace tarvix::ui
