/*
 * Rebuilds the body model from the settings and sends it on, first to the 3D preview and then,
 * once a device is connected and a calibration exists, to the engine. A settings change and a
 * finished calibration both end in the same locked push, which reads the calibration as one copy
 * from the shared state. Capture parameters take a shorter way: they are encoded and handed to the
 * worker without a rebuild and without the push lock.
 */
#include "core/manager/pose_settings_push.h"

#include <QtEndian>

#include <cstring>
#include <vector>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/drive/tarv3d_driver_pipe.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

namespace {
// Reached through a variable, so marked for the catalogues here.
const char* const sync_failed = QT_TRANSLATE_NOOP("log", "同步姿态和校准信息失败");
}  // namespace

QString settings_push_failed_text() { return tr_log(sync_failed); }

// The copy is complete before the guard releases the lock, so the caller can use it without
// locking.
PoseCalibration PoseState::get() const {
    std::lock_guard g(lock_);
    return value_;
}

void PoseState::set(PoseCalibration value) {
    std::lock_guard g(lock_);
    value_ = std::move(value);
}

bool PoseState::calibrated() const {
    std::lock_guard g(lock_);
    return value_.origin_t_pose_ucs.has_value();
}

SettingsPush::SettingsPush(Links links) : l_(std::move(links)) {}

void SettingsPush::update_config_call_back(const QString& update_type) {
    if (update_type == QLatin1String("skeleton")) {
        const auto pushed = update_worker_setting(false);
        if (!pushed)
            l_.reporter.show_toast_and_log(QStringLiteral("sync"),
                                           tr_log(sync_failed) + QLatin1Char(':') +
                                               QString::fromStdString(pushed.error().describe()),
                                           MsgLevel::Error);
    } else if (update_type == QLatin1String("param")) {
        const auto block = l_.settings.encode_params();
        // A block that cannot be encoded is only logged, with no toast, and the engine is sent
        // nothing.
        if (!block) {
            log_at_level(MsgLevel::Error, QString::fromStdString(block.error().describe()), {});
            return;
        }
        l_.worker.update_mocap_params(std::span(reinterpret_cast<const std::uint8_t*>(block->constData()),
                                                static_cast<std::size_t>(block->size())));
    }
}

Result<void> SettingsPush::update_worker_setting(bool /*calibrate*/) {
    std::lock_guard g(lock_);
    return push_locked();
}

// `publish` must not call back into a push: the mutex is not recursive and is already held here.
// It runs first because the push reads the calibration state afresh.
Result<void> SettingsPush::publish_and_push(const std::function<void()>& publish) {
    std::lock_guard g(lock_);
    publish();
    return push_locked();
}

// One type byte and 24 joints of 3 floats at 4 bytes make 1 + 288 = 289 bytes. In VR mode a joint
// at (0.5, 1.0, -0.2) is sent as (-0.5, 1.0, 0.2).
QByteArray SettingsPush::skeleton_message(const std::array<Vec3, 24>& joints, bool vr_mode) {
    QByteArray out;
    out.reserve(1 + 24 * 12);
    out.append(static_cast<char>(PIPE_RECV_DATATYPE::TARVIX_CONTROL_SKELETON_DATA));
    for (const Vec3& j : joints) {
        const float v[3] = {static_cast<float>(vr_mode ? -j[0] : j[0]), static_cast<float>(j[1]),
                            static_cast<float>(vr_mode ? -j[2] : j[2])};
        for (const float f : v) {
            char le[4];
            qToLittleEndian(f, le);
            out.append(le, 4);
        }
    }
    return out;
}

// The caller must hold the push lock. An error from reading the inputs or rebuilding the bones
// returns before the preview or the engine is sent anything.
Result<void> SettingsPush::push_locked() {
    // The callback may be unset, which counts as not VR; a checked radio button without a
    // connected headset does too.
    const bool vr_mode = l_.radio_vr && l_.radio_vr() && l_.dst.vr_connected.load();
    const bool vrc_mode = l_.settings.get(l_.settings.cal_vr_output_clear_vrc).to_bool();
    TARVIX_TRY(const BodyModelInputs inputs, read_body_model_inputs(l_.settings, l_.dy ? *l_.dy : dy_setting()));
    TARVIX_TRY_VOID(l_.pose_driver.update_body_bone_by_setting(inputs, vrc_mode, vr_mode));
    // One snapshot of the rebuilt bones serves the preview and the engine.
    const std::shared_ptr<const BodyBones> bones = l_.pose_driver.bones();
    if (l_.send_preview) l_.send_preview(skeleton_message(joint_position_24(*bones), vr_mode));

    const PoseCalibration cal = l_.state.get();
    const ReadUtil::CalibrationTables tables = l_.driver.calibration_tables();
    // The preview is already updated at this point, so it follows the settings without a device or
    // a calibration. Having nothing to send the engine counts as success; past this line both
    // optionals hold a value and may be dereferenced.
    if (!l_.dst.connected.load() || !cal.origin_t_pose_ucs || !tables.reference_ucs) return ok();

    // Lays the quaternions end to end, four doubles each in their stored component order: 15 rows
    // give 60 values.
    const auto flat = [](const std::vector<Quat>& rows) {
        std::vector<double> out;
        out.reserve(rows.size() * 4);
        for (const Quat& q : rows) out.insert(out.end(), q.begin(), q.end());
        return out;
    };
    const std::vector<double> ref_ucs = flat(*tables.reference_ucs);
    const std::vector<double> tpose_ucs_i = flat(tables.tpose_ucs_i);
    // The root rotation goes in before the headset's; both are plain numbers in one block, so only
    // their position tells them apart.
    Bytes root_hmd;
    append_float64_block(root_hmd, cal.root_apose_quat);
    append_float64_block(root_hmd, cal.hmd_apose_quat);
    std::vector<int> open_nodes;
    const ConfigValue nodes = l_.settings.get(l_.settings.vr_output_nodes);
    // A setting that is not a list leaves the node list empty, and the push still goes out.
    if (nodes.is_list())
        for (const ConfigValue& n : nodes.list()) open_nodes.push_back(static_cast<int>(n.to_int()));

    const EngineBodyModel body = engine_body_model(*bones);
    TARVIX_TRY(const bool accepted,
               l_.worker.update_setting(body.pos_indices, body.parents_15, body.bind_map, body.bind_map_15,
                                        body.rotation_vector, body.rotation_vector_15, ref_ucs, tpose_ucs_i, root_hmd,
                                        vr_mode, open_nodes, body.target_height_scale, cal.height_offset));
    // A refusal is shown here and the result stays ok, so the settings callback, which reports
    // only errors, does not raise a second toast.
    if (!accepted)
        l_.reporter.show_toast_and_log(QStringLiteral("sync"), tr_log(sync_failed), MsgLevel::Error);
    return ok();
}

}  // namespace tarvix
