// The view panel: the upper pane of the main window's right column. Its
// layout verticalLayout_8 receives the embedded 3D preview; the log console
// (info_panel) and the calibration guide (cali_info) float above it, placed
// by geometry on every resize.
//
// GUI thread only.
#pragma once

#include <memory>

#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/hardware_panel/guide_video_player.h"

class QVBoxLayout;

namespace tarvix {
class Config;
}

namespace tarvix::ui {

class CalibrateInfoFrame;
class InfoFrame;

class ViewPanel : public QBorderFrame {
    Q_OBJECT

public:
    // Reads global_render_3d once, as full_height: while it holds, a shown
    // console takes the panel's whole height at each resize. `player` goes to
    // the guide (null: Qt Multimedia's).
    ViewPanel(QWidget* parent, Config& config, std::unique_ptr<GuideVideoPlayer> player = nullptr, int radius = 20,
              int padding_border = 2);

    QVBoxLayout* verticalLayout_8 = nullptr;
    InfoFrame* info_panel = nullptr;
    CalibrateInfoFrame* cali_info = nullptr;
    bool full_height = false;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace tarvix::ui
