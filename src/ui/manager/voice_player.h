// The voice prompts' player: Qt Multimedia on the GUI thread, driven from the
// calibration's pool thread without waiting for the GUI thread (a wait there
// could deadlock at shut-down, when the pools are joined after the event
// loop has ended).
//
// The Qt Multimedia player is made when the first prompt is loaded. load and
// play are queued to the player; playing() answers from a flag that
// play() raises at once and the player lowers when it stops, so a prompt just
// started counts as playing before the GUI thread has begun it. Once the run
// flag has fallen no prompt counts as playing: the GUI thread that would
// lower the flag may have left its event loop for good.
#pragma once

#include <QObject>

#include <atomic>
#include <memory>

#include "core/manager/pose_services.h"

class QAudioOutput;
class QMediaPlayer;

namespace tarvix::ui {

class QtVoicePlayer : public QObject, public VoicePlayer {
    Q_OBJECT

public:
    // GUI thread.
    explicit QtVoicePlayer(QObject* parent = nullptr);
    ~QtVoicePlayer() override;

    // Any thread. No audio output device is the player's own failure.
    Init init() override;
    void set_volume(double volume) override;
    void load(const QString& path) override;
    void play() override;
    bool playing() override;

private:
    QMediaPlayer& player();  // GUI thread

    float volume_ = 1.0f;
    std::unique_ptr<QAudioOutput> output_;
    std::unique_ptr<QMediaPlayer> player_;
    std::atomic<bool> playing_{false};
};

}  // namespace tarvix::ui
