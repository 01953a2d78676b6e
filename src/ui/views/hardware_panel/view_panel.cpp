/*
 * Lets the console and the guide float as plain children outside the margin-free layout, so
 * neither takes room from what it holds, and refits whichever is visible when the panel is
 * resized.
 */
#include "ui/views/hardware_panel/view_panel.h"

#include <QResizeEvent>
#include <QVBoxLayout>

#include "core/common/config.h"
#include "core/common/hardware_view.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/info_frame.h"

namespace tarvix::ui {

ViewPanel::ViewPanel(QWidget* parent, Config& config, std::unique_ptr<GuideVideoPlayer> player, int radius,
                     int padding_border)
    : QBorderFrame(parent, radius, padding_border) {
    setObjectName(QStringLiteral("view_panel"));
    setAccessibleName(QStringLiteral("top_frame_panel"));
    setFrameShape(QFrame::StyledPanel);
    setFrameShadow(QFrame::Raised);
    verticalLayout_8 = new QVBoxLayout(this);
    verticalLayout_8->setSpacing(0);
    verticalLayout_8->setObjectName(QStringLiteral("verticalLayout_8"));
    verticalLayout_8->setContentsMargins(0, 0, 0, 0);
    setMinimumHeight(250);
    // Made before the guide, so the guide starts out stacked above the console where they overlap.
    info_panel = new InfoFrame(this);
    cali_info = new CalibrateInfoFrame(this, std::move(player));
    full_height = config.get(config.global_render_3d).to_bool();
}

void ViewPanel::resizeEvent(QResizeEvent* event) {
    const QSize s = event->size();
    // A hidden child, or one under a hidden ancestor, is skipped here and keeps its old geometry
    // until a resize finds it visible.
    if (info_panel->isVisible())
        info_panel->setGeometry(0, 0, s.width(), hardware_view::console_height(s.height(), full_height));
    if (cali_info->isVisible()) cali_info->set_media_size();
    QBorderFrame::resizeEvent(event);
}

}  // namespace tarvix::ui
