// The pose manager's calibration state and the push that keeps the engine,
// the 3D preview and the body model in step with the settings and the
// calibration.
//
// PoseState holds the calibration attributes the pose manager publishes
// (replacement map, reset norms, T-pose rotations, A-pose headset and root
// rotations, height offset) as one value: a reader gets a consistent copy,
// a writer replaces it whole.
//
// SettingsPush is update_config_call_back / update_worker_setting. Every push
// rebuilds the body model and sends under one lock, and a calibration
// publishes its results under the same lock (publish_and_push), so pushes
// from the settings thread, the GUI thread and the pool never interleave and
// every engine update carries one finished rebuild and one whole
// calibration. GUI state the push needs (the VR radio button) is read from an
// atomic copy the GUI thread keeps.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

#include "core/drive/cal_util.h"
#include "core/manager/pose_services.h"
#include "formats/result.h"

namespace tarvix {

class PoseDriver;
struct DynamicSettingResult;

struct PoseCalibration {
    cal::ReplaceMap replace_config;                 // tracker id -> place
    NodeResetData node_reset_data_dict;             // sent with the last orientation reset
    std::optional<cal::SlotQuats> origin_t_pose_ucs;  // none until a body calibration finished
    Quat hmd_apose_quat = identity_quat;
    Quat root_apose_quat = identity_quat;
    double height_offset = 0.0;                     // metres
};

// "同步姿态和校准信息失败" (context "log"), translated: a push the engine
// did not get.
QString settings_push_failed_text();

class PoseState {
public:
    PoseCalibration get() const;
    void set(PoseCalibration value);
    bool calibrated() const;

private:
    mutable std::mutex lock_;
    PoseCalibration value_;
};

class SettingsPush {
public:
    struct Links {
        ReadUtil& driver;
        ZelvoWorker& worker;
        Config& settings;
        const DeviceStatus& dst;
        PoseDriver& pose_driver;
        PoseState& state;
        PoseReporter& reporter;
        std::function<bool()> radio_vr;                 // radio_VR checked: the GUI thread's atomic copy
        std::function<void(QByteArray)> send_preview;   // the 3D preview link; empty when rendering is off
        const DynamicSettingResult* dy = nullptr;       // null: dy_setting()
    };

    explicit SettingsPush(Links links);

    // The settings store's change callback (settings thread): "skeleton"
    // pushes, "param" hands the capture-parameter block to the engine, any
    // other kind does nothing. A failure is reported here, never thrown.
    void update_config_call_back(const QString& update_type = QStringLiteral("skeleton"));
    // Any thread. `calibrate` has no effect; a refused engine update is
    // reported ("sync") and is no error of the push.
    Result<void> update_worker_setting(bool calibrate);
    // Runs `publish` and then the push, both under the push lock: a
    // calibration's results appear to every later push at once. A failed
    // push leaves what `publish` did in force.
    Result<void> publish_and_push(const std::function<void()>& publish);
    // The same lock for a publication that hands the engine its own payload
    // (the VR heading calibration).
    template <typename Fn>
    auto under_push_lock(Fn&& fn) {
        std::lock_guard g(lock_);
        return fn();
    }

    // The 289-byte skeleton message to the 3D preview: type 3 and the 24
    // joints as float32, x and z negated in VR mode.
    static QByteArray skeleton_message(const std::array<Vec3, 24>& joints, bool vr_mode);

private:
    Result<void> push_locked();

    Links l_;
    std::mutex lock_;
};

}  // namespace tarvix
