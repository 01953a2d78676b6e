// The media as the window sees them (media::MediaModule) while they play in
// the media host (tarvix_media_host, media/media_host_main.cpp): each voice
// output and guide player here is a stand-in that tells the host what to
// play, and the video widget draws the frames the host sends back. The
// program's MediaLibrary (media_library.h) runs the host, makes this table
// once the host is ready and hands over what the host says.
//
// Nothing here waits for the host: a host that has crashed, hung or ended
// costs the prompts and the video only. Once it is lost() a prompt under
// way ends, the video widget shows nothing and hides, and what is asked of
// the stand-ins later is dropped.
//
// The GUI thread only.
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

#include "media/media_module.h"

class QImage;

namespace tarvix::ui {

struct HostedMediaLink;  // shared with the stand-ins

class HostedMedia final : public media::MediaModule {
public:
    // `send`: one line of the host's protocol (media/media_host_protocol.h),
    // without its end. `audio`: whether the host's ready line found an audio output.
    HostedMedia(std::function<void(const QByteArray&)> send, bool audio);
    // The stand-ins still about stay quiet from then on.
    ~HostedMedia() override;

    bool has_audio_output() const override;
    std::unique_ptr<media::GuideVideoPlayer> make_guide_player() const override;
    // A widget that draws the frames of the guide player given it.
    QWidget* make_video_widget(QWidget* parent) const override;
    std::unique_ptr<media::VoiceOutput> make_voice_output(std::function<void()> on_stop) const override;
    // Nothing to do: the host made the backend before it was ready.
    void prepare_backend() const override;

    // What the host said (its lines, read by the library).
    void voice_stopped(int id, qint64 play);
    void frame(int id, const QImage& frame);
    // The host is gone, or ended with the program.
    void lost();
    // Whether a prompt plays or a guide video is under way (played or
    // paused, not stopped): while it is, the library watches that the host
    // still answers.
    bool busy() const;

private:
    std::shared_ptr<HostedMediaLink> link_;
};

}  // namespace tarvix::ui
