// Offline playback of a recording the engine wrote earlier (".tarv_anim"):
// the load on a pool thread, the engine's preparation for playback, play and
// pause, and the jump to a frame. The engine reads and replays the file; the
// controller hands it the path and steers the replay.
//
// The play state is one atomic flag that always tells what the engine plays:
// a successful load and a jump leave it playing, the toggle flips it. The
// jump field's validator top belongs to the GUI thread: the load hands the
// new top to `set_frame_top`, which the caller delivers there.
#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

#include "core/drive/radio_link.h"

namespace tarvix {

class Config;
class ControllerReport;
class ReadUtil;
class ZelvoWorker;
struct BodyBones;

class OfflinePlayback {
public:
    struct Links {
        ZelvoWorker& worker;
        ReadUtil& driver;   // its calibration tables
        Config& settings;
        ControllerReport& report;
        // The body model's bones as the pose manager keeps them; null, or a
        // null answer, sends no body model.
        std::function<std::shared_ptr<const BodyBones>()> bones;
        // The new top of the jump field's validator (delivered to the GUI thread by the caller).
        std::function<void(int top)> set_frame_top;
        std::function<void(double seconds)> sleep;
    };

    explicit OfflinePlayback(Links links) : l_(std::move(links)) {}

    // load_offline_data_async (pool thread): the engine loads `file`; with n
    // frames the total shows in label_126, playback is switched off, the
    // validator's top becomes n - 1, frame 0 is sent, the engine prepared,
    // pushButton_37 reads "停止播放" and is enabled with lineEdit_8, and
    // playback is switched on. A result of 0 or less reports "加载失败，错误码:"
    // with it. A close during the pause after the load ends it there.
    // pushButton_36 is enabled again at the end, whatever happened.
    void load_offline_data_async(const QString& file);
    // set_offline_init: model version, both AI-engine switches and the body
    // model (offline) to the engine. Pool thread.
    void set_offline_init();

    // GUI thread. play_state_change: pause when playing, else play, with the
    // button text of the next click ("开始播放" / "暂停播放").
    void play_state_change();
    // update_offline_frame_num: playback goes on from `frame`, playing.
    void update_offline_frame_num(int frame);

    bool is_playing() const { return is_playing_.load(); }

    // After a language switch (GUI thread): pushButton_37's caption again, in
    // the new language, once the playback has set one (the form's text pass
    // gives back its first caption, whatever the playback is doing).
    void retranslate();

private:
    void set_playing(bool on);
    void set_caption(const char* source);

    Links l_;
    std::atomic<bool> is_playing_{false};
    std::atomic<const char*> caption_{nullptr};  // the caption's source text; null: the form's
};

}  // namespace tarvix
