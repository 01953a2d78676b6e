#include "ui/views/hardware_panel/calibrate_info_frame.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "core/common/hardware_view.h"
#include "formats/finite_int.h"
#include "media/media_module.h"
#include "ui/common/media_library.h"

namespace tarvix::ui {

CalibrateInfoFrame::CalibrateInfoFrame(QWidget* parent, std::unique_ptr<GuideVideoPlayer> player, MediaLibrary* media)
    : QBorderFrame(parent),
      media_(media ? *media : media_library()),
      player_(player ? std::move(player) : make_media_player(media_)) {
    setAccessibleName(QStringLiteral("top_frame_panel"));
    v_layout = new QVBoxLayout(this);
    v_layout->setContentsMargins(0, 0, 0, 0);

    frame_holder = new QFrame;
    frame_holder->setMinimumHeight(135);
    frame_holder->setMaximumHeight(135);
    auto* v1_layout = new QVBoxLayout(frame_holder);
    v1_layout->setContentsMargins(30, 0, 30, 0);
    v1_layout->setSpacing(10);

    progress_container = new QBorderFrame(frame_holder, 6);
    progress_container->setAccessibleName(QStringLiteral("progress_container"));
    progress_container->setStyleSheet(QStringLiteral("border:none; border-radius:6;background:gray"));
    progress_container->setMinimumHeight(25);
    progress_container->setMaximumHeight(25);
    auto* v2_layout = new QVBoxLayout(progress_container);
    v2_layout->setContentsMargins(0, 0, 0, 0);
    progress_bar = new QFrame(progress_container);
    progress_bar->setMaximumWidth(30);
    progress_bar->setMinimumWidth(30);
    progress_bar->setAccessibleName(QStringLiteral("progress_bar"));
    progress_bar->setStyleSheet(QStringLiteral("background:lightgreen;"));
    v2_layout->addWidget(progress_bar, 0, Qt::AlignLeft);

    cali_info = new QLabel;
    cali_info->setAccessibleName(QStringLiteral("cali_info"));
    cali_info->setMinimumHeight(100);
    cali_info->setMaximumHeight(100);
    cali_info->setWordWrap(true);
    cali_info->setStyleSheet(QStringLiteral("QLabel[accessibleName=\"cali_info\"]{font-size: 15px;}"));
    cali_info->setAlignment(Qt::AlignCenter);
    // Set directly, not translated: it reads the same in every language.
    cali_info->setText(QString::fromUtf8("请摆出A-Pose，如图所示！！！！！！！！！"));
    v1_layout->addWidget(progress_container);
    v1_layout->addWidget(cali_info);

    frame_top = new QFrame(this);
    v_layout->addWidget(frame_top);
    v_layout->addWidget(frame_holder);

    h_layout = new QHBoxLayout(frame_top);
    h_layout->setContentsMargins(10, 10, 10, 10);
    h_layout->setSpacing(10);
    pic_frame = new QFrame(frame_top);
    h_layout->addWidget(new QFrame);
    h_layout->addWidget(pic_frame);
    h_layout->addWidget(new QFrame);
    h_layout->setStretch(0, 1);
    h_layout->setStretch(1, 0);
    h_layout->setStretch(2, 1);

    pic_ratio = hardware_view::picture_ratio;
    // The video widget is the media module's: it is made when the guide
    // first shows the video, once the module is ready.
    auto* h_lay = new QHBoxLayout(pic_frame);
    h_lay->setContentsMargins(0, 0, 0, 0);
    video_ratio = hardware_view::video_ratio;
    _change_step_img(0);

    connect(this, &CalibrateInfoFrame::sig_change, this, &CalibrateInfoFrame::_sig_change_step);
    connect(this, &CalibrateInfoFrame::sig_update_label, cali_info, &QLabel::setText);
    connect(this, &CalibrateInfoFrame::sig_update_progress, this, &CalibrateInfoFrame::_sig_update_progress_bar);
    connect(this, &CalibrateInfoFrame::sig_update_movie, this, &CalibrateInfoFrame::_sig_change_movie);
    media_wait_.setInterval(16);
    connect(&media_wait_, &QTimer::timeout, this, &CalibrateInfoFrame::play_deferred_movie);
    hide();
}

CalibrateInfoFrame::~CalibrateInfoFrame() {
    // The player writes into the video widget: let it go before its output.
    player_.reset();
}

QString CalibrateInfoFrame::step_picture(int step) {
    return QStringLiteral("data/image/human_bg_") + QString::number(step) + QStringLiteral(".png");
}

void CalibrateInfoFrame::_sig_change_step(int step) {
    if (step == 0) _set_vis(true);
    if (step == -1) {
        _set_vis(false);
        cali_info->setText(QString());
        return;
    }
    _change_step_img(step);
}

void CalibrateInfoFrame::_change_step_img(int step) {
    pic_frame->setStyleSheet(QStringLiteral("border-image: url(") + step_picture(step) +
                             QStringLiteral(") 0 0 0 0 stretch stretch;"));
}

void CalibrateInfoFrame::_sig_update_progress_bar(double value) {
    // A fraction from a job: one that is no finite number shows an empty bar, and the bar never leaves its track.
    const int track = progress_container->width();
    const int w = std::clamp(truncated_int(track * value).value_or(0), 0, track);
    progress_bar->setMinimumWidth(w);
    progress_bar->setMaximumWidth(w);
}

QWidget* CalibrateInfoFrame::video_widget() {
    if (_video_widget == nullptr) {
        const media::MediaModule* module = media_.module();
        if (module == nullptr) return nullptr;
        _video_widget = module->make_video_widget(pic_frame);
        pic_frame->layout()->addWidget(_video_widget);
        player_->set_video_output(_video_widget);
    }
    return _video_widget;
}

void CalibrateInfoFrame::_sig_change_movie(int step) {
    if (step != 0 && step != 1 && step != 2 && step != 10 && step != -1) return;
    // While the media host gets ready the guide shows its picture, and the
    // video's states wait, to be played in order once it is, or has failed:
    // the GUI thread never waits for the host.
    media_.check_in_background();
    if (deferred_movie_.empty() && media_.ready()) {
        drive_player(step);
    } else {
        deferred_movie_.push_back(step);
        if (!media_wait_.isActive()) media_wait_.start();
    }
    if (step == 0) _set_vis(true);
    else if (step == 10 || step == -1) _set_vis(false);
}

void CalibrateInfoFrame::drive_player(int step) {
    // Without media this run the video states only show and hide the guide.
    if (!media_.usable()) return;
    switch (step) {
    case 0:
        if (QWidget* video = video_widget()) video->show();
        // Relative to the working folder, as the step pictures are.
        player_->set_source(QUrl::fromLocalFile(QFileInfo(video_file).absoluteFilePath()));
        player_->play();
        return;
    case 1:
        player_->pause();
        return;
    case 2:
        player_->set_position(box_turning_ms);
        player_->play();
        return;
    default:
        player_->stop();
        if (_video_widget != nullptr) _video_widget->hide();
        return;
    }
}

void CalibrateInfoFrame::play_deferred_movie() {
    if (!media_.ready()) return;
    media_wait_.stop();
    for (const int step : std::exchange(deferred_movie_, {})) drive_player(step);
    if (isVisible()) set_media_size();  // sized for the video now shown, or the picture
}

void CalibrateInfoFrame::_set_vis(bool status) {
    setVisible(status);
    if (status) {
        set_media_size();
        raise();
    }
}

void CalibrateInfoFrame::set_media_size() {
    // The video is in use from its start until it stops, even while the window
    // itself is not on screen.
    const double ratio = _video_widget == nullptr || _video_widget->isHidden() ? pic_ratio : video_ratio;
    const QSize p = parentWidget()->size();
    setGeometry(30, 30, p.width() - 60, p.height() - 60);
    const hardware_view::GuideMedia m = hardware_view::guide_media(size(), ratio);
    pic_frame->setMinimumWidth(m.min_width);
    pic_frame->setMaximumHeight(m.max_height);
    raise();
}

void CalibrateInfoFrame::close_player() {
    // The window's close: what a calibration asked of the video while the
    // host got ready is no longer played.
    media_wait_.stop();
    deferred_movie_.clear();
    if (player_->playback_state() != GuideVideoPlayer::State::stopped) player_->stop();
}

}  // namespace tarvix::ui
