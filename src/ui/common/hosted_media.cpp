#include "ui/common/hosted_media.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QUrl>
#include <QWidget>

#include <map>

namespace tarvix::ui {

class HostedVoice;
class HostedGuide;

namespace {

// Encoding keeps a path one word on one line: "/a b.mp3" becomes "%2Fa%20b.mp3".
QByteArray path_word(const QString& path) { return path.toUtf8().toPercentEncoding(); }

}  // namespace

// The guide's video widget: the newest frame, its aspect kept, on black (as
// Qt's video widget draws it). It tells its guide player how much room the
// frames have, so the host sends them no larger.
class GuideFrameView final : public QWidget {
public:
    // The attribute promises Qt that paintEvent covers the whole widget, which its black fill
    // does.
    explicit GuideFrameView(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

    // Reports the present room at once, since no resize need follow. An empty function detaches
    // the listener.
    void set_room_changed(std::function<void(QSize)> room_changed) {
        room_changed_ = std::move(room_changed);
        if (room_changed_) room_changed_(room());
    }
    void show_frame(const QImage& frame) {
        frame_ = frame;
        update();
    }
    // The host is gone: the picture behind shows again.
    void lose() {
        frame_ = QImage();
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::black);
        if (frame_.isNull()) return;
        // A 1920 x 1080 frame in an 800 x 600 widget is drawn at 800 x 450, with 75 pixels of
        // black above and below.
        const QSize size = frame_.size().scaled(this->size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, frame_);
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (room_changed_) room_changed_(room());
    }

private:
    // In device pixels: 800 x 450 at ratio 1.5 gives 1200 x 675.
    QSize room() const { return size() * devicePixelRatio(); }

    QImage frame_;
    std::function<void(QSize)> room_changed_;
};

struct HostedMediaLink {
    std::function<void(const QByteArray&)> send;
    bool audio = false;
    bool lost = false;
    int next_id = 1;
    std::map<int, HostedVoice*> voices;
    std::map<int, HostedGuide*> guides;

    void say(const QByteArray& line) const {
        if (!lost && send) send(line);
    }
};

// Keeps its own idea of whether a prompt plays, so stopped() answers without asking the host.
// on_stop_ is called untested and must hold a callable. Destroying the voice does not call it.
// link_ must stay declared before id_, whose initialiser reads it.
class HostedVoice final : public media::VoiceOutput {
public:
    HostedVoice(std::shared_ptr<HostedMediaLink> link, std::function<void()> on_stop)
        : link_(std::move(link)), id_(link_->next_id++), on_stop_(std::move(on_stop)) {
        link_->voices[id_] = this;
    }
    ~HostedVoice() override {
        link_->voices.erase(id_);
        say("drop");
    }

    void set_volume(float volume) override { say("volume " + QByteArray::number(volume, 'g', 6)); }
    void set_source(const QString& local_file) override { say("source " + path_word(local_file)); }
    void play() override {
        ++plays_;
        // After the loss playing_ stays false and on_stop_ is not called, since nothing has
        // started.
        if (link_->lost) return;
        playing_ = true;
        say("play " + QByteArray::number(plays_));
    }
    bool stopped() const override { return !playing_; }

    // An older play's end is no end of this one.
    void stopped_by_host(qint64 play) {
        // With play 2 under way, a late end of play 1 does not match plays_ and is ignored.
        if (play == plays_) end();
    }
    void end() {
        // Cleared before the callback, so on_stop_ already sees stopped() as true and may call
        // play() again; a second end() does nothing.
        if (!std::exchange(playing_, false)) return;
        on_stop_();
    }

private:
    void say(const QByteArray& words) const { link_->say("voice " + QByteArray::number(id_) + ' ' + words); }

    std::shared_ptr<HostedMediaLink> link_;
    int id_;
    std::function<void()> on_stop_;
    qint64 plays_ = 0;
    bool playing_ = false;
};

// Its state is what it was last asked, and stopped once the host is gone:
// the guide only asks whether the video is still under way.
class HostedGuide final : public media::GuideVideoPlayer {
public:
    explicit HostedGuide(std::shared_ptr<HostedMediaLink> link) : link_(std::move(link)), id_(link_->next_id++) {
        link_->guides[id_] = this;
    }
    ~HostedGuide() override {
        // The view may outlive this player, and its callback captures this. If the view went
        // first, the QPointer is null.
        if (view_) view_->set_room_changed({});
        link_->guides.erase(id_);
        say("drop");
    }

    void set_video_output(QWidget* output) override {
        if (view_) view_->set_room_changed({});
        // A widget of another type, or null, gives a null view: frames are then not drawn, though
        // frame() still answers them.
        view_ = dynamic_cast<GuideFrameView*>(output);
        if (view_) view_->set_room_changed([this](QSize room) {
            say("size " + QByteArray::number(room.width()) + ' ' + QByteArray::number(room.height()));
        });
    }
    void set_source(const QUrl& source) override { say("source " + path_word(source.toLocalFile())); }
    void play() override { ask(State::playing, "play"); }
    void pause() override { ask(State::paused, "pause"); }
    void stop() override { ask(State::stopped, "stop"); }
    void set_position(qint64 ms) override { say("position " + QByteArray::number(ms)); }
    State playback_state() const override { return link_->lost ? State::stopped : state_; }

    void frame(const QImage& frame) {
        if (view_) view_->show_frame(frame);
        // Sent for each frame that reaches this player, whether or not there is a view.
        say("shown");
    }
    void lose() {
        state_ = State::stopped;
        if (view_) view_->lose();
    }

private:
    // The state changes without waiting for the host. After a loss it may still be set here, but
    // playback_state() goes on reporting stopped.
    void ask(State state, const QByteArray& verb) {
        state_ = state;
        say(verb);
    }
    void say(const QByteArray& words) const { link_->say("guide " + QByteArray::number(id_) + ' ' + words); }

    std::shared_ptr<HostedMediaLink> link_;
    int id_;
    QPointer<GuideFrameView> view_;
    State state_ = State::stopped;
};

HostedMedia::HostedMedia(std::function<void(const QByteArray&)> send, bool audio) : link_(std::make_shared<HostedMediaLink>()) {
    link_->send = std::move(send);
    link_->audio = audio;
}

HostedMedia::~HostedMedia() {
    lost();
    link_->send = {};
}

bool HostedMedia::has_audio_output() const { return link_->audio && !link_->lost; }

std::unique_ptr<media::GuideVideoPlayer> HostedMedia::make_guide_player() const {
    return std::make_unique<HostedGuide>(link_);
}

QWidget* HostedMedia::make_video_widget(QWidget* parent) const { return new GuideFrameView(parent); }

std::unique_ptr<media::VoiceOutput> HostedMedia::make_voice_output(std::function<void()> on_stop) const {
    return std::make_unique<HostedVoice>(link_, std::move(on_stop));
}

void HostedMedia::prepare_backend() const {}

void HostedMedia::voice_stopped(int id, qint64 play) {
    // An unknown id is ignored: the host's line may arrive after the voice was dropped.
    if (const auto it = link_->voices.find(id); it != link_->voices.end()) it->second->stopped_by_host(play);
}

void HostedMedia::frame(int id, const QImage& frame) {
    if (const auto it = link_->guides.find(id); it != link_->guides.end()) it->second->frame(frame);
}

// Runs once. The flag is set before any callback, so a play() made from on_stop is dropped. The
// copied maps can hold dangling pointers, hence the lookup by id before each call: if voice 1's
// callback destroys voice 2, id 2 is no longer in the link and is skipped.
void HostedMedia::lost() {
    if (std::exchange(link_->lost, true)) return;
    // Copies: a stand-in's end may let its owner drop another.
    for (const auto& [id, voice] : std::map(link_->voices))
        if (link_->voices.count(id)) voice->end();
    for (const auto& [id, guide] : std::map(link_->guides))
        if (link_->guides.count(id)) guide->lose();
}

bool HostedMedia::busy() const {
    if (link_->lost) return false;
    for (const auto& [id, voice] : link_->voices)
        if (!voice->stopped()) return true;
    for (const auto& [id, guide] : link_->guides)
        if (guide->playback_state() != media::GuideVideoPlayer::State::stopped) return true;
    return false;
}

}  // namespace tarvix::ui
