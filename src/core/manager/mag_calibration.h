// The magnetometer calibration of up to 8 trackers lying in their charging
// box: the user places them, the job checks that they lie the same way up,
// guides the turning of the box (six orientations, or figure eights in the
// simple mode) with the guide video, texts and voice, fits each tracker's
// raw field of the collection in two stages and uploads the new hard-iron
// offset with the tracker's stored scale.
//
// A tracker whose fit cannot serve (singular, not finite, not an ellipsoid,
// radii more than 3 apart), or whose state holds no calibration record (or a
// scale of 0), is left out and named; the others are sent. While the user
// places the trackers, their stored offsets are sent back to them unchanged:
// when not one tracker acknowledges them, the driver's answer watch gives the
// job up there, and it ends with the upload's failure naming the trackers,
// rather than after the whole turning of the box. Once shown, the
// guide is hidden again on every way out, errors included. A voice file that
// is missing only silences the voice.
//
// Runs on the calling thread (a pool job of the controller); the engine, the
// radio, the clock, the guide, the voice and the user come through
// MagCalibrationIo, so it runs in tests on stepped clocks.
#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/drive/cal_util.h"
#include "core/drive/pri_driver.h"
#include "core/manager/pose_services.h"
#include "core/zelvo_worker/zelvo_records.h"
#include "core/zelvo_worker/zelvo_worker.h"
#include "formats/result.h"

namespace tarvix {

// The calibration guide over the 3D view, as the magnetometer calibration
// drives it. Any thread (each only queues to the GUI thread).
class MagnetGuide {
public:
    virtual ~MagnetGuide() = default;
    // 0 show and play the guide video, 1 pause, 2 play its box-turning part, 10 stop and hide.
    virtual void change_video_state(int state) = 0;
    virtual void update_progress_bar(double fraction) = 0;
    virtual void update_cali_info(const QString& text) = 0;
};

struct MagCalibrationIo {
    std::function<Result<std::vector<int>>()> get_alive_nodes;
    std::function<Result<HistArray>(int node, HistType kind, int rows)> get_hist;
    // The tracker's stored calibration; no value when its state holds no
    // calibration record. No state record at all is an error.
    std::function<Result<std::optional<TrackerCalibrationData>>(int node)> get_calibration;
    std::function<Result<NodesResult>(JobStop& job, const ReadUtil::Floats3& offsets, const std::map<int, double>& scales)>
        send_mag_offsets;
    std::function<void(double seconds)> sleep;
    std::function<double()> now;  // wall clock, seconds: the collection's length
    // A toast with its log line; default duration.
    std::function<void(const QString& title, const QString& text, MsgLevel level, const QString& help_link)> notice;
    MagnetGuide* guide = nullptr;
    VoicePlayer* voice = nullptr;                    // null: no audio output at all
    std::function<bool(const QString& path)> exists;  // a voice file is there
    QString language;                                // the setting `language` ("auto" or a code)
    QString default_lang;                            // stands in for "auto"
    NodeNamer node_name;
    std::function<void(const QString&)> log_info;
    std::function<void(const QString&)> log_debug;
};

inline constexpr int kMaxBoxTrackers = 8;

// Fills the engine and radio half of `io` from the driver and its engine
// worker: alive list, histories, stored calibrations, upload, the clock.
void bind_driver(MagCalibrationIo& io, ReadUtil& driver);

// The largest absolute deviation of one node's mean acceleration from the
// mean over all nodes, any axis (0 for a single node).
double acc_orientation_deviation(const std::vector<std::array<float, 3>>& means);

// One tracker's new offset: the centre of a first fit, the samples moved to
// it and corrected with the stored matrices, their [0.1, 0.9] norm band
// fitted again, the two centres added. No value when either fit cannot
// serve (ellipsoid_fit_usable); an input of the wrong width is an error.
struct MagOffsetFit {
    Vec3 first_stage{};
    Vec3 final_hard_iron{};
};
Result<std::optional<MagOffsetFit>> mag_offset_two_stage(const HistArray& mag_data, const TrackerCalibrationData& stored);

// The step instructions, translated: six for the full mode, one for the simple.
std::vector<QString> mag_step_texts(bool simple);

// The whole calibration. A stop ends it at its next wait, uploading nothing
// (the close silently; the lost receiver said as the cause). Errors (engine,
// radio) end it with the guide hidden.
Result<void> run_mag_calibration(const MagCalibrationIo& io, JobStop& stop, bool simple);

}  // namespace tarvix
