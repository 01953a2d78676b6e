#include "ui/manager/voice_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>

#include "core/common/global_thread.h"

namespace tarvix::ui {

QtVoicePlayer::QtVoicePlayer(QObject* parent) : QObject(parent) {}

// The player is made when the first prompt is loaded: Qt Multimedia's backend
// costs a noticeable part of a launch, and most sessions play no prompt.
QMediaPlayer& QtVoicePlayer::player() {
    if (!player_) {
        output_ = std::make_unique<QAudioOutput>();
        output_->setVolume(volume_);
        player_ = std::make_unique<QMediaPlayer>();
        player_->setAudioOutput(output_.get());
        connect(player_.get(), &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState s) {
            if (s == QMediaPlayer::StoppedState) playing_ = false;
        });
        connect(player_.get(), &QMediaPlayer::errorOccurred, this, [this] { playing_ = false; });
    }
    return *player_;
}

QtVoicePlayer::~QtVoicePlayer() = default;

VoicePlayer::Init QtVoicePlayer::init() {
    return QMediaDevices::audioOutputs().isEmpty() ? Init::player_error : Init::ok;
}

void QtVoicePlayer::set_volume(double volume) {
    QMetaObject::invokeMethod(this, [this, volume] {
        volume_ = static_cast<float>(volume);
        if (output_) output_->setVolume(volume_);
    }, Qt::QueuedConnection);
}

void QtVoicePlayer::load(const QString& path) {
    QMetaObject::invokeMethod(this, [this, path] { player().setSource(QUrl::fromLocalFile(path)); }, Qt::QueuedConnection);
}

bool QtVoicePlayer::playing() { return playing_.load() && app_status.app_running.load(); }

void QtVoicePlayer::play() {
    if (!app_status.app_running.load()) return;
    playing_ = true;
    QMetaObject::invokeMethod(this, [this] {
        player().play();
        // A file that cannot be played stops at once; nothing will lower the flag then.
        if (player_->playbackState() == QMediaPlayer::StoppedState) playing_ = false;
    }, Qt::QueuedConnection);
}

}  // namespace tarvix::ui
