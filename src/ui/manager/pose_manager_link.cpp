#include "ui/manager/pose_manager_link.h"

#include <QPointer>

#include "core/common/my_logger.h"
#include "core/drive/PoseDriveTemp.h"
#include "ui/manager/poseManager.h"
#include "ui/manager/voice_player.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/hardware_panel.h"
#include "ui/views/hardware_panel/view_panel.h"
#include "ui/views/main_window.h"

namespace tarvix::ui {
namespace {

// The calibration's view of the guide over the 3D view (none in a window
// without the view panel). The frame only queues to the GUI thread, so any
// thread may call. Each step change is also a debug record of the log: what
// the wearer was asked to do, and when, is there when a calibration is
// looked into afterwards.
class FrameGuide final : public CalibrationGuide {
public:
    explicit FrameGuide(CalibrateInfoFrame* frame) : frame_(frame) {}
    void change_step_img(int step) override {
        logger().debug(QStringLiteral("calibration guide step ") + QString::number(step));
        if (frame_) frame_->change_step_img(step);
    }
    void update_cali_info(const QString& text) override {
        if (frame_) frame_->update_cali_info(text);
    }
    void update_progress_bar(double fraction) override {
        if (frame_) frame_->update_progress_bar(fraction);
    }

private:
    QPointer<CalibrateInfoFrame> frame_;
};

// What the link keeps alive, destroyed in reverse: the pose manager (which
// waits for its pool) before the guide and the voice it uses.
struct Held {
    std::unique_ptr<VoicePlayer> voice;
    std::unique_ptr<FrameGuide> guide;
    std::unique_ptr<PoseManager> manager;
};

}  // namespace

PoseManagerFactory program_pose_manager(PoseManagerLinkOptions options) {
    return [options = std::move(options)](ReadUtil& driver, MainWindow& main_window, MySignals& signals,
                                          DeviceStatus& dst, UserTranslator& trans) -> PoseManagerLink {
        auto held = std::make_shared<Held>();
        held->voice = options.make_voice ? options.make_voice() : std::make_unique<QtVoicePlayer>();
        held->guide = std::make_unique<FrameGuide>(main_window.view_panel ? main_window.view_panel->cali_info : nullptr);

        PoseManager::Options o;
        o.guide = held->guide.get();
        o.voice = held->voice.get();
        o.work_dir = options.work_dir;
        if (options.clock) o.clock = *options.clock;
        if (options.save_dialog) o.save_dialog = options.save_dialog;
        if (HardwarePanel* panel = main_window.hardware_panel.get()) {
            o.node_name = [panel](int place) {
                return place >= 0 && place < hardware_view::slot_count ? panel->get_node_name(place) : QString::number(place);
            };
        }
        held->manager = std::make_unique<PoseManager>(driver, main_window, signals, dst, trans, std::move(o));
        PoseManager* pm = held->manager.get();
        if (options.made) options.made(*pm);

        PoseManagerLink link;
        link.update_worker_setting = [pm] { pm->update_worker_setting(false); };
        link.record_ui_reset = [pm] { pm->record_ui_reset(); };
        link.save_data = [pm] { pm->save_data(); };
        link.bones = [pm] { return pm->pose_driver().bones(); };
        link.wait_for_jobs = [pm] { pm->thread_pool().waitForDone(); };
        link.pose_calibrate = [pm] { pm->pose_calibrate(); };
        link.vr_calibrate_sensor_space = [pm] { pm->vr_calibrate_sensor_space(); };
        link.preview = pm->tarv_3d_pipe();
        link.voice = held->voice.get();
        link.owner = std::move(held);
        return link;
    };
}

}  // namespace tarvix::ui
