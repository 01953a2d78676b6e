// The media module (tarvix_media): everything of the program that calls Qt
// Multimedia, in a module of its own beside the executables. Only the media
// host loads it (tarvix_media_host, media_host_main.cpp): a process of its
// own that the program starts as its event loop starts and that plays the
// guide's video and the voice prompts for it (ui/common/media_library.h).
// Qt Multimedia and GStreamer can crash, abort, hang or deadlock inside their
// own calls on a user's machine; in the host that costs the media, never the
// program, its window or its exit.
//
// The window sees the media through MediaModule below, whether the host's
// (ui/common/hosted_media.h) or a test's own. The host drives the module's
// HostModule. The module and the host are built together, with the same
// compiler and library: the table passes C++ objects both ways.
#pragma once

#include <functional>
#include <memory>

#include "media/guide_video_player.h"

class QImage;
class QString;
class QWidget;

namespace tarvix::media {

// The voice prompts' player: a QMediaPlayer with an audio output. GUI thread.
class VoiceOutput {
public:
    virtual ~VoiceOutput() = default;
    virtual void set_volume(float volume) = 0;
    virtual void set_source(const QString& local_file) = 0;
    virtual void play() = 0;
    virtual bool stopped() const = 0;
};

class MediaModule {
public:
    virtual ~MediaModule() = default;
    // Whether the system has an audio output device (QMediaDevices). GUI thread.
    virtual bool has_audio_output() const = 0;
    // A QMediaPlayer without audio output. GUI thread.
    virtual std::unique_ptr<GuideVideoPlayer> make_guide_player() const = 0;
    // A QVideoWidget, a child of `parent`, for the guide player's output. GUI thread.
    virtual QWidget* make_video_widget(QWidget* parent) const = 0;
    // `on_stop` is called on the GUI thread whenever the player stops or fails. GUI thread.
    virtual std::unique_ptr<VoiceOutput> make_voice_output(std::function<void()> on_stop) const = 0;
    // Makes Qt Multimedia's backend, which its first player otherwise makes:
    // GStreamer and its plugin registry, built anew (hundreds of ms) where the
    // home has none cached yet (a first start, a GStreamer update). The
    // host calls it first. Makes no object of the GUI thread's. Any thread;
    // returns once it is made.
    virtual void prepare_backend() const = 0;
};

// The table the media host drives: the module's players, the guide's
// handing over its frames instead of drawing into a widget (the host has no
// display; the window draws them).
class HostModule : public MediaModule {
public:
    // A guide player without audio output whose every new frame is given to
    // `on_frame` as a 32-bit RGB image, on the thread that made the player.
    virtual std::unique_ptr<GuideVideoPlayer> make_frame_player(std::function<void(const QImage&)> on_frame) const = 0;
};

// The module's one entry point, an extern "C" function of this name: the
// table, made on the first call and never destroyed.
inline constexpr char entry_point[] = "tarvix_media_module";
using Entry = const HostModule* (*)();

}  // namespace tarvix::media
