// What the avatar and settings journeys share: reaching a widget's control
// page, a setting's row, and a body calibration in which the simulated wearer
// follows the guide's step pictures.
#pragma once

#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include "core/common/config.h"
#include "journeys/inproc_journey_util.h"
#include "ui/manager/ui_manager.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/param_widget/value_setting_widget.h"

namespace tarvix::journey {

// The page button ("pushButton", "pushButton_3", "pushButton_4",
// "pushButton_5") of the control page holding `w`; empty when `w` lies on no
// control page.
inline QString page_button_of(const QWidget* w) {
    static const char* const buttons[] = {"pushButton", "pushButton_3", "pushButton_4", "pushButton_5"};
    for (const QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        const auto* stack = qobject_cast<const QStackedWidget*>(p->parentWidget());
        if (stack == nullptr || stack->objectName() != QLatin1String("all_control_pages")) continue;
        const int index = stack->indexOf(const_cast<QWidget*>(p));
        return index >= 0 && index < 4 ? QString::fromLatin1(buttons[index]) : QString();
    }
    return {};
}

class UserJourney : public InProcJourney {
protected:
    // Shows the control page holding `w` through its page button.
    bool show_page_of(QWidget* w) {
        if (w == nullptr) return false;
        const QString button = page_button_of(w);
        if (button.isEmpty()) return w->isVisible();
        return click(button) && w->isVisible();
    }

    // The parameter row of `item` (capture-parameter or skeleton page).
    ui::ValueSettingWidget* row_of(const ConfigItem& item) {
        for (auto* row : window()->findChildren<ui::ValueSettingWidget*>())
            if (&row->config == &item) return row;
        ADD_FAILURE() << "no row for " << item.key().toStdString();
        return nullptr;
    }

    // Connects and runs the standard body calibration from its button, the
    // wearer taking each pose as the guide shows its picture.
    bool connect_and_calibrate() {
        // The receiver is offered once the refresh loop has seen it: the
        // program connects by itself then, or the user clicks Connect.
        const auto connected = [&] { return controller().dst.connected.load(); };
        wait_for([&] { return connected() || widget("pushButton_25")->isEnabled(); }, 15s);
        if (!connected() && !click("pushButton_25")) return false;
        if (!wait_connected(15)) return false;
        auto* guide = window()->findChild<ui::CalibrateInfoFrame*>();
        if (guide == nullptr) return false;
        // On the calibration's own thread, at the moment the picture changes.
        const auto follow = QObject::connect(guide, &ui::CalibrateInfoFrame::sig_change, guide, [this](int step) {
            static const int poses[] = {ZELVO_SIM_POSE_A, ZELVO_SIM_POSE_T, ZELVO_SIM_POSE_S, ZELVO_SIM_POSE_B};
            if (step >= 0 && step < 4) wearer.zelvo_sim_wearer_set_pose(poses[step], sim.zelvo_sim_now());
        }, Qt::DirectConnection);
        // Until the connection has settled the program asks the user to retry.
        const bool started = wait_for([&] {
            if (guide->isVisible()) return true;
            click("pushButton_27");
            return poll_for([&] { return guide->isVisible(); }, 1s);
        }, 20s);
        const bool done = started && wait_for([&] { return toasted("校准完成"); }, 60s);
        QObject::disconnect(follow);
        return done;
    }
};

}  // namespace tarvix::journey
