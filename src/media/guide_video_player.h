// The calibration guide's video player, behind a thin interface so that the
// guide's states can be checked without a video device. The real player is
// Qt Multimedia's, without audio output, made by the media module
// (media_module.h); the window reaches it through that module's table, so
// the interface lives here, below the window's library.
//
// GUI thread only.
#pragma once

#include <QUrl>

class QWidget;

namespace tarvix::media {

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

}  // namespace tarvix::media
