// The calibration guide: the overlay over the view panel that the body pose
// calibration and the magnetometer calibration show while they run, with the
// pose picture (or the guide video), a progress bar and the guide text.
//
// The four entry operations (change_step_img, change_video_state,
// update_cali_info, update_progress_bar) may be called from any thread: each
// only emits a signal that is queued to the GUI thread. Everything else is
// GUI thread only. A missing picture or video leaves its area blank; the
// guide carries on. Without the media host (it could not start here, or was
// lost) the guide shows no video: the step picture stays. While the host
// gets ready (MediaLibrary::check_in_background) the step picture shows, and
// the video comes in the state the calibration asked for once the host is
// ready; close_player() drops the states that wait.
#pragma once

#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/guide_video_player.h"

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tarvix::ui {

class CalibrateInfoFrame : public QBorderFrame {
    Q_OBJECT

public:
    static inline const QString video_file = QStringLiteral("data/image/mag_calibrate.mp4");
    // The box-turning part of the guide video begins here.
    static constexpr qint64 box_turning_ms = 11000;

    // `player`: the video player (null: Qt Multimedia's). `media`: where the
    // player and the video widget come from (null: the program's module).
    explicit CalibrateInfoFrame(QWidget* parent, std::unique_ptr<GuideVideoPlayer> player = nullptr,
                                MediaLibrary* media = nullptr);
    ~CalibrateInfoFrame() override;

    // Any thread.
    void change_step_img(int step) { Q_EMIT sig_change(step); }
    void change_video_state(int step) { Q_EMIT sig_update_movie(step); }
    void update_cali_info(const QString& t) { Q_EMIT sig_update_label(t); }
    void update_progress_bar(double v) { Q_EMIT sig_update_progress(v); }

    void set_media_size();
    // The window's close: stops the video and drops the states that wait
    // for the media host.
    void close_player();
    // "data/image/human_bg_<step>.png"
    static QString step_picture(int step);

    QVBoxLayout* v_layout = nullptr;
    QFrame* frame_top = nullptr;
    QHBoxLayout* h_layout = nullptr;
    QFrame* pic_frame = nullptr;
    double pic_ratio = 1.0;
    QWidget* _video_widget = nullptr;  // the module's, made when the video is first shown
    double video_ratio = 0.5625;
    QFrame* frame_holder = nullptr;
    QBorderFrame* progress_container = nullptr;
    QFrame* progress_bar = nullptr;
    QLabel* cali_info = nullptr;

    GuideVideoPlayer& player() { return *player_; }

Q_SIGNALS:
    void sig_change(int step);
    void sig_update_progress(double fraction);
    void sig_update_label(const QString& text);
    void sig_update_movie(int state);

private Q_SLOTS:
    void _sig_change_step(int step);
    void _sig_update_progress_bar(double value);
    void _sig_change_movie(int step);

private:
    // Null without the media module.
    QWidget* video_widget();
    // The player's (and the video widget's) part of a video state.
    void drive_player(int step);
    // The states that waited for the media module, once it is ready.
    void play_deferred_movie();
    void _set_vis(bool status);
    void _change_step_img(int step);

    MediaLibrary& media_;
    std::unique_ptr<GuideVideoPlayer> player_;
    std::vector<int> deferred_movie_;  // video states that came before the module was ready
    QTimer media_wait_;                // looks at the module's readiness while states wait
};

}  // namespace tarvix::ui
