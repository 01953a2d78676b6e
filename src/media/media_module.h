// The media module (tarvix_media): everything of the program that calls Qt
// Multimedia, in a module of its own beside the executables. The program
// does not link Qt Multimedia: its libraries and theirs (PulseAudio, the
// codecs, ...) cost every start time just to be loaded,
// and most sessions play neither the guide video nor a voice prompt. The
// program loads the module when the guide's video or a prompt first needs
// it, once tarvix_media_check (media_check_main.cpp) has shown in a process
// of its own that Qt Multimedia starts here (ui/common/media_library.h), and
// calls it through the table below.
//
// The module and the program are built together, with the same compiler and
// library: the table passes C++ objects both ways.
#pragma once

#include <functional>
#include <memory>

#include "media/guide_video_player.h"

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
    // check calls it first. Makes no object of the GUI thread's. Any thread;
    // returns once it is made.
    virtual void prepare_backend() const = 0;
};

// The module's one entry point, an extern "C" function of this name: the
// table, made on the first call and never destroyed.
inline constexpr char entry_point[] = "tarvix_media_module";
using Entry = const MediaModule* (*)();

}  // namespace tarvix::media
