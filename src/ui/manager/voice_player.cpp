#include "ui/manager/voice_player.h"

#include <QThread>

#include <chrono>
#include <future>
#include <memory>

#include "core/common/global_thread.h"
#include "core/common/job_stop.h"
#include "media/media_module.h"
#include "ui/common/media_library.h"

namespace tarvix::ui {

QtVoicePlayer::QtVoicePlayer(QObject* parent, MediaLibrary* media)
    : QObject(parent), media_(media ? *media : media_library()) {}

// The player is made when the first prompt is loaded: most sessions play
// no prompt.
media::VoiceOutput* QtVoicePlayer::output() {
    if (!output_) {
        const media::MediaModule* module = media_.module();
        if (!module) return nullptr;
        output_ = module->make_voice_output([this] { playing_ = false; });
        output_->set_volume(volume_);
    }
    return output_.get();
}

QtVoicePlayer::~QtVoicePlayer() = default;

VoicePlayer::Init QtVoicePlayer::audio_output_state() {
    const media::MediaModule* module = media_.module();
    return module && module->has_audio_output() ? Init::ok : Init::player_error;
}

VoicePlayer::Init QtVoicePlayer::init(const JobStop& stop) {
    // The GUI thread never waits: a host not yet ready counts as none.
    if (QThread::currentThread() == thread()) return media_.ready() ? audio_output_state() : Init::player_error;
    // The host is waited for here, so that the GUI thread's question below
    // finds it usable or not.
    media_.check_in_background();
    if (!media_.wait_until_ready(stop)) return Init::stopped;
    auto answer = std::make_shared<std::promise<Init>>();
    std::future<Init> answered = answer->get_future();
    QMetaObject::invokeMethod(this, [this, answer] { answer->set_value(audio_output_state()); }, Qt::QueuedConnection);
    // Looked at again every step: nothing tells this thread of a stop, and
    // at shut-down the GUI thread joins this one's pool.
    constexpr auto step = std::chrono::milliseconds(20);
    while (answered.wait_for(step) != std::future_status::ready) {
        if (stop.ended() || !app_status.app_running.load()) return Init::stopped;
    }
    return answered.get();
}

void QtVoicePlayer::set_volume(double volume) {
    QMetaObject::invokeMethod(this, [this, volume] {
        volume_ = static_cast<float>(volume);
        if (output_) output_->set_volume(volume_);
    }, Qt::QueuedConnection);
}

void QtVoicePlayer::load(const QString& path) {
    QMetaObject::invokeMethod(this, [this, path] {
        if (media::VoiceOutput* o = output()) o->set_source(path);
    }, Qt::QueuedConnection);
}

bool QtVoicePlayer::playing() { return playing_.load() && app_status.app_running.load(); }

void QtVoicePlayer::play() {
    if (!app_status.app_running.load()) return;
    playing_ = true;
    QMetaObject::invokeMethod(this, [this] {
        media::VoiceOutput* o = output();
        if (o) o->play();
        // A file that cannot be played stops at once; nothing will lower the flag then.
        if (!o || o->stopped()) playing_ = false;
    }, Qt::QueuedConnection);
}

}  // namespace tarvix::ui
