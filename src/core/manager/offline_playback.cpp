/*
 * Drives the engine's replay of a recorded file and keeps the form's button, caption and fields in
 * step with it. The load switches playback off, sets the range and frame 0, passes the settings
 * and body model to the engine and switches playback on again; afterwards the toggle and the frame
 * jump both go through set_playing. The play flag and the caption source are atomics because the
 * load writes them on a pool thread while the GUI thread reads them.
 */
#include "core/manager/offline_playback.h"

#include <QCoreApplication>

#include <exception>
#include <vector>

#include "core/common/config.h"
#include "core/common/job_stop.h"
#include "core/common/my_logger.h"
#include "core/drive/PoseDriveTemp.h"
#include "core/drive/pri_driver.h"
#include "core/manager/controller_report.h"
#include "core/manager/form_names.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

namespace {

QString tr_main(const char* source) { return QCoreApplication::translate("MainFrame", source); }

// Gives 60 doubles in either case, 15 quaternions of four. A table of any other length, say 14
// rows, is replaced as a whole by identities, not padded.
std::vector<double> flat_or_identity(const std::optional<std::vector<Quat>>& rows) {
    std::vector<double> out;
    out.reserve(15 * 4);
    if (rows && rows->size() == 15) {
        for (const Quat& q : *rows) out.insert(out.end(), q.begin(), q.end());
        return out;
    }
    for (int i = 0; i < 15; ++i) out.insert(out.end(), {1.0, 0.0, 0.0, 0.0});
    return out;
}

}  // namespace

void OfflinePlayback::load_offline_data_async(const QString& file) {
    // The close ends the pause below and the load there: nothing after it
    // would reach anyone. No receiver takes part, so its loss does not.
    const JobStop stop(JobStop::Options{.close_stops = true, .watch_answers = false, .loss_stops = false});
    try {
        const int n = l_.worker.load_offline_data(file);
        if (n > 0) {
            l_.report.update_text(QLatin1String(form::playback_frame_count), QString::number(n));
            l_.worker.set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING, false);
            // False when the close came during the pause: the preparation is skipped and playback
            // stays switched off, but the load button below is still enabled.
            if (stop.sleep(l_.sleep, 0.2)) {
                // Frames count from 0, so a recording of 500 frames has 499 as its highest number.
                if (l_.set_frame_top) l_.set_frame_top(n - 1);
                l_.worker.set_offline_frame_num(0);
                // Must precede the switch-on below, so that the replay starts with these settings.
                // A missing or refused body model is only logged there and does not keep playback
                // from starting.
                set_offline_init();
                set_caption(QT_TRANSLATE_NOOP("MainFrame", "停止播放"));
                l_.report.update_enable(QLatin1String(form::playback_button), true);
                l_.report.update_enable(QLatin1String(form::playback_jump_field), true);
                l_.worker.set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING, true);
                is_playing_.store(true);
            }
        } else {
            l_.report.show_toast_and_log(QStringLiteral("export"),
                                         QCoreApplication::translate("log", "加载失败，错误码:") + QString::number(n),
                                         MsgLevel::Error);
        }
    } catch (const std::exception& e) {
        l_.report.show_toast_and_log(QStringLiteral("export"),
                                     QCoreApplication::translate("log", "异常错误") + QStringLiteral(":\n") +
                                         QString::fromUtf8(e.what()),
                                     MsgLevel::Error);
    }
    // The load button comes back however the load ended.
    l_.report.update_enable(QLatin1String(form::offline_load_button), true);
}

// The model version and the AI switches are sent first, so they reach the engine even when there
// is no body model and the function returns early.
void OfflinePlayback::set_offline_init() {
    Config& s = l_.settings;
    const bool with_foot = s.get(s.pc_ai_engine_mode) == ConfigValue("with_foot");
    l_.worker.set_pc_model_version(with_foot ? 0 : 1);
    l_.worker.set_switch(ControlSwitch::SWITCH_VR_USE_AI_ENGINE, s.get(s.vr_use_ai_engine).to_bool());
    l_.worker.set_switch(ControlSwitch::SWITCH_PC_USE_AI_ENGINE, s.get(s.pc_use_ai_engine).to_bool());

    const std::shared_ptr<const BodyBones> bones = l_.bones ? l_.bones() : nullptr;
    if (!bones) {
        logger().warning(QStringLiteral("offline playback: no body model to hand to the engine"));
        return;
    }
    const ReadUtil::CalibrationTables tables = l_.driver.calibration_tables();
    // Both tables or neither: without a reference table the engine gets identities for both.
    const bool have_both = tables.reference_ucs.has_value();
    const std::vector<double> ref_ucs = flat_or_identity(have_both ? tables.reference_ucs : std::nullopt);
    const std::vector<double> tpose_ucs_i =
        flat_or_identity(have_both ? std::optional<std::vector<Quat>>(tables.tpose_ucs_i) : std::nullopt);
    Bytes root_hmd;
    append_float64_block(root_hmd, std::vector<double>{1, 0, 0, 0, 1, 0, 0, 0});
    // Stays empty when the setting is not a list.
    std::vector<int> open_nodes;
    const ConfigValue nodes = s.get(s.vr_output_nodes);
    if (nodes.is_list())
        for (const ConfigValue& n : nodes.list()) open_nodes.push_back(static_cast<int>(n.to_int()));
    const EngineBodyModel body = engine_body_model(*bones);
    const auto accepted = l_.worker.update_setting(body.pos_indices, body.parents_15, body.bind_map, body.bind_map_15,
                                                   body.rotation_vector, body.rotation_vector_15, ref_ucs, tpose_ucs_i,
                                                   root_hmd, false, open_nodes, body.target_height_scale, 0.0, true);
    if (!accepted) logger().warning(QString::fromStdString(accepted.error().describe()));
}

void OfflinePlayback::set_caption(const char* source) {
    // Keeps the pointer, not a copy, so `source` must be a string literal or live as long. The
    // untranslated text is stored because retranslate() needs it to look up the new language.
    caption_.store(source);
    l_.report.update_text(QLatin1String(form::playback_button), tr_main(source));
}

void OfflinePlayback::retranslate() {
    // Null until the playback has set a caption; the form's own text is then left alone.
    if (const char* source = caption_.load()) l_.report.update_text(QLatin1String(form::playback_button), tr_main(source));
}

void OfflinePlayback::set_playing(bool on) {
    // The caption names what the next click does, so it reads "pause" while playing.
    set_caption(on ? QT_TRANSLATE_NOOP("MainFrame", "暂停播放") : QT_TRANSLATE_NOOP("MainFrame", "开始播放"));
    l_.worker.set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING, on);
    is_playing_.store(on);
}

void OfflinePlayback::play_state_change() { set_playing(!is_playing_.load()); }

void OfflinePlayback::update_offline_frame_num(int frame) {
    // The frame is sent before playback is switched off and on, so the restart already finds the
    // new position.
    l_.worker.set_offline_frame_num(frame);
    // Off, then on again: the engine plays on from the new frame, and the
    // button and the flag say so whichever state the jump came from.
    l_.worker.set_switch(ControlSwitch::SWITCH_OFFLINE_PLAYING, false);
    set_playing(true);
}

}  // namespace tarvix
