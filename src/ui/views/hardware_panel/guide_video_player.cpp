#include "ui/views/hardware_panel/guide_video_player.h"

#include <QPointer>
#include <QWidget>

#include "media/media_module.h"
#include "ui/common/media_library.h"

namespace tarvix::ui {

namespace {

// The player is made when the guide first shows a video: most sessions show
// none. The guide drives it once the media host is ready or has failed
// (MediaLibrary::check_in_background); without the host it plays nothing.
class MediaPlayer final : public GuideVideoPlayer {
public:
    explicit MediaPlayer(MediaLibrary& media) : media_(media) {}

    void set_video_output(QWidget* output) override {
        output_ = output;
        if (player_) player_->set_video_output(output);
    }
    void set_source(const QUrl& source) override {
        if (GuideVideoPlayer* p = player()) p->set_source(source);
    }
    void play() override {
        if (GuideVideoPlayer* p = player()) p->play();
    }
    void pause() override {
        if (player_) player_->pause();
    }
    void stop() override {
        if (player_) player_->stop();
    }
    void set_position(qint64 ms) override {
        if (GuideVideoPlayer* p = player()) p->set_position(ms);
    }
    State playback_state() const override { return player_ ? player_->playback_state() : State::stopped; }

private:
    // Null without the module.
    GuideVideoPlayer* player() {
        if (!player_) {
            const media::MediaModule* module = media_.module();
            if (!module) return nullptr;
            player_ = module->make_guide_player();
            if (output_) player_->set_video_output(output_.data());
        }
        return player_.get();
    }

    MediaLibrary& media_;
    QPointer<QWidget> output_;
    std::unique_ptr<GuideVideoPlayer> player_;
};

}  // namespace

std::unique_ptr<GuideVideoPlayer> make_media_player(MediaLibrary& media) { return std::make_unique<MediaPlayer>(media); }

}  // namespace tarvix::ui
