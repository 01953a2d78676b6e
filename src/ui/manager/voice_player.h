// The voice prompts' player: the media host's (ui/common/hosted_media.h,
// Qt Multimedia in a process of its own), driven on the GUI thread, from the
// calibration's pool thread without waiting for the GUI thread (a wait there
// could deadlock at shut-down, when the pools are joined after the event
// loop has ended).
//
// The player is made when the first prompt is loaded. load and play are queued to the
// player; playing() answers from a flag that play() raises at once and the
// player lowers when it stops, so a prompt just started counts as playing
// before the GUI thread has begun it. Once the run flag has fallen no prompt
// counts as playing: the GUI thread that would lower the flag may have left
// its event loop for good. Without the media host (it could not start here,
// or was lost) init() reports the player's own failure, as it does without
// an audio device, and a prompt played anyway stops at once; a host lost
// while a prompt plays ends the prompt. init() from another thread waits
// for the host to be ready (MediaLibrary::check_in_background), then asks
// the GUI thread whether the host found an audio device; either wait ends
// as Init::stopped when the asking job's stop ends
// it or the run flag falls (the GUI thread may have left its event loop for good).
#pragma once

#include <QObject>

#include <atomic>
#include <memory>

#include "core/manager/pose_services.h"

namespace tarvix::media {
class VoiceOutput;
}

namespace tarvix::ui {

class MediaLibrary;

class QtVoicePlayer : public QObject, public VoicePlayer {
    Q_OBJECT

public:
    // GUI thread. `media`: where the player comes from (null: the program's module).
    explicit QtVoicePlayer(QObject* parent = nullptr, MediaLibrary* media = nullptr);
    ~QtVoicePlayer() override;

    // Any thread. No audio output device is the player's own failure; on the
    // GUI thread, so is a module whose check has not ended.
    Init init(const JobStop& stop) override;
    void set_volume(double volume) override;
    void load(const QString& path) override;
    void play() override;
    bool playing() override;

private:
    media::VoiceOutput* output();  // GUI thread; null without the media module
    Init audio_output_state();     // GUI thread

    MediaLibrary& media_;
    float volume_ = 1.0f;
    std::unique_ptr<media::VoiceOutput> output_;
    std::atomic<bool> playing_{false};
};

}  // namespace tarvix::ui
