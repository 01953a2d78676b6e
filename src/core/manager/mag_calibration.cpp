/*
 * Runs the magnetometer calibration as one blocking sequence: show the guide, read the stored
 * records, probe the radio, compare the trackers' gravity readings, play the prompts, time the
 * collection, fit each tracker and upload. Clock, engine, radio and user are reached through
 * MagCalibrationIo, whose guide and callbacks must be set beforehand; bind_driver fills part of
 * them. The alive list read at the start fixes who takes part: origin_data holds the trackers with
 * a usable record, left_out gathers those that drop out. Waits double as stop checks, and
 * GuideShown takes the guide down on whichever return is taken.
 */
#include "core/manager/mag_calibration.h"

#include <QStringList>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/common/my_logger.h"
#include "core/drive/device_maintenance.h"
#include "core/manager/pose_calibration.h"

namespace tarvix {

namespace {

namespace text {
constexpr const char* too_many = QT_TRANSLATE_NOOP("log", "一次最多只能校准 8 个节点！");
constexpr const char* too_many_hint =
    QT_TRANSLATE_NOOP("log", "\n其余不在盒子中的节点请关机！可以全部关机后再将盒子中的节点开机点亮");
constexpr const char* placement = QT_TRANSLATE_NOOP(
    "log", "请如图所示将所有连接得跟踪器放入充电盒子，充电触点朝上，分散间隔一个孔位放置，一次最多能放入8个");
constexpr const char* mismatch = QT_TRANSLATE_NOOP("log", "部分开启得节点方向不一致，请检查！");
constexpr const char* orientation_failed = QT_TRANSLATE_NOOP("log", "节点朝向不一致，请检查后再校准");
constexpr const char* audio_init = QT_TRANSLATE_NOOP("log", "音频设备初始化失败");
constexpr const char* intro_simple = QT_TRANSLATE_NOOP(
    "log", "开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，播放声音开始后拿在手上画八字！");
constexpr const char* intro_full =
    QT_TRANSLATE_NOOP("log", "开始校准，请将充电盒子远离笔记本电脑，喇叭，风扇等磁性位置，并跟随视频，转动盒体！");
constexpr const char* hold = QT_TRANSLATE_NOOP("log", "请将手持");
constexpr const char* remaining = QT_TRANSLATE_NOOP("log", "剩余时间");
constexpr const char* upload_failed = QT_TRANSLATE_NOOP("log", "校准失败，通信存在异常！");
constexpr const char* done = QT_TRANSLATE_NOOP("log", "磁场校准完成！");
constexpr const char* not_enough = QT_TRANSLATE_NOOP("log", "以下节点磁场数据不足：");
// The order matters: later texts describe a turn relative to the pose the previous one left the
// box in, so swapping two entries would lead the user to a different orientation.
constexpr const char* steps[6] = {
    QT_TRANSLATE_NOOP("log", "请将充电盒顶部商标向上，水平旋转两圈"),
    QT_TRANSLATE_NOOP("log", "请将充电盒翻转180度，顶部商标向下，水平旋转两圈"),
    QT_TRANSLATE_NOOP("log", "请将充电盒先后旋转90度，正面开口向上，水平旋转两圈"),
    QT_TRANSLATE_NOOP("log", "请将充电盒向右旋转90度，充电口向上，水平旋转两圈"),
    QT_TRANSLATE_NOOP("log", "请将充电盒向右旋转90度，正面开口向下，水平旋转两圈"),
    QT_TRANSLATE_NOOP("log", "请将充电盒向右旋转90度，充电口向下，水平旋转两圈"),
};
}  // namespace text

const QString kTitle = QStringLiteral("sensor_calibrate");
constexpr double kOrientationTolerance = 0.25;
constexpr int kOrientationChecks = 20;
// With 10 ticks a second this gives 70 ticks per instruction, so the six instructions of the full
// mode take about 42 seconds and the single one of the simple mode about 7.
constexpr int kStepSeconds = 7;
constexpr int kTicksPerSecond = 10;
// Only decides whether a debug line is written; a larger change of offset is still uploaded.
constexpr double kOffsetNoteLimit = 13.0;
// A prompt that never reports its end must not hold the calibration forever.
constexpr int kMaxPromptPolls = 600;

template <typename V>
QString vec_text(const V& v) {
    return QString::fromStdString(fmt::format("[{}, {}, {}]", v[0], v[1], v[2]));
}

Mat3 widen(const Mat3f& m) {
    Mat3 out{};
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < 3; ++c) out[r][c] = m[r][c];
    return out;
}

// Packs the rows into one flat buffer of width 3, the form the ellipsoid fit takes. The size
// handed over counts floats, not rows: 200 rows give 600. It is read before the buffer is moved
// into the result, since the pointer is empty afterwards.
HistArray rows_of(const std::vector<Vec3f>& rows) {
    auto values = std::make_shared<std::vector<float>>();
    values->reserve(rows.size() * 3);
    for (const Vec3f& r : rows) values->insert(values->end(), r.begin(), r.end());
    const std::size_t n = values->size();
    return HistArray(std::move(values), n, 3);
}

// A fit that cannot serve is no value; a malformed input (the wrong width) an error.
Result<std::optional<cal::EllipsoidFit>> usable_fit(const HistArray& samples) {
    auto fit = cal::ellipsoid_fit(samples);
    if (!fit) {
        if (fit.error().kind == ErrorKind::invalid_argument) return fit.error();
        return std::optional<cal::EllipsoidFit>();
    }
    // A fit that was computed but fails the usability check ends up like one that could not be
    // computed: an empty optional. Callers therefore test a single condition to leave a tracker
    // out, and an error still means that the run must end.
    if (!cal::ellipsoid_fit_usable(*fit)) return std::optional<cal::EllipsoidFit>();
    return std::optional<cal::EllipsoidFit>(*fit);
}

// Hides the guide on the way out unless the job hid it itself.
class GuideShown {
public:
    explicit GuideShown(MagnetGuide& guide) : guide_(guide) { guide_.change_video_state(0); }
    ~GuideShown() {
        if (shown_) guide_.change_video_state(10);
    }
    GuideShown(const GuideShown&) = delete;
    GuideShown& operator=(const GuideShown&) = delete;
    // Lets the job take the guide down before it shows a closing notice. Clearing the flag keeps
    // the destructor from sending state 10 a second time.
    void hide() {
        shown_ = false;
        guide_.change_video_state(10);
    }

private:
    MagnetGuide& guide_;
    bool shown_ = true;
};

}  // namespace

double acc_orientation_deviation(const std::vector<std::array<float, 3>>& means) {
    // Without this an empty list would divide by zero below. The orientation check then passes at
    // once when no tracker is alive.
    if (means.empty()) return 0.0;
    double worst = 0.0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        double mean = 0.0;
        for (const auto& m : means) mean += m[axis];
        mean /= static_cast<double>(means.size());
        for (const auto& m : means) worst = std::max(worst, std::abs(m[axis] - mean));
    }
    return worst;
}

// The first fit finds a rough centre from all samples, the second refines it on the samples left
// after correction and trimming. An empty result means that one of the two fits cannot serve, an
// error that the input itself was malformed; the caller skips the tracker on the first and ends
// the run on the second.
Result<std::optional<MagOffsetFit>> mag_offset_two_stage(const HistArray& mag_data, const TrackerCalibrationData& stored) {
    TARVIX_TRY(const std::optional<cal::EllipsoidFit> first, usable_fit(mag_data));
    if (!first) return std::optional<MagOffsetFit>();
    // Copying three columns per row relies on the first fit having already rejected data of the
    // wrong width.
    std::vector<Vec3f> samples(mag_data.rows());
    for (std::size_t r = 0; r < mag_data.rows(); ++r)
        for (int k = 0; k < 3; ++k) samples[r][static_cast<std::size_t>(k)] = mag_data.at(r, k);
    const std::vector<Vec3f> corrected =
        cal::calculate_transformed_value(samples, widen(stored.mag_trans_pos), widen(stored.mag_trans_neg), first->center);
    std::vector<double> norms(corrected.size());
    for (std::size_t r = 0; r < corrected.size(); ++r) {
        const Vec3f& v = corrected[r];
        norms[r] = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    // Both bounds are kept, so about the shortest and the longest tenth of the vectors drop out:
    // of 1000 rows roughly 800 remain. Outliers such as a brief disturbance then have less pull on
    // the second centre.
    const double lo = cal::quantile(norms, 0.1), hi = cal::quantile(norms, 0.9);
    std::vector<Vec3f> band;
    for (std::size_t r = 0; r < corrected.size(); ++r)
        if (norms[r] >= lo && norms[r] <= hi) band.push_back(corrected[r]);
    TARVIX_TRY(const std::optional<cal::EllipsoidFit> second, usable_fit(rows_of(band)));
    if (!second) return std::optional<MagOffsetFit>();
    MagOffsetFit out;
    out.first_stage = first->center;
    // The second fit ran on samples already moved to the first centre, so its centre is only a
    // remainder. A first centre of 40 and a second of -1.5 on one axis give the offset 38.5.
    for (std::size_t k = 0; k < 3; ++k) out.final_hard_iron[k] = first->center[k] + second->center[k];
    return std::optional<MagOffsetFit>(out);
}

// The length of this list sets the length of the collection, because run_mag_calibration spends
// kStepSeconds on each entry.
std::vector<QString> mag_step_texts(bool simple) {
    if (simple) return {tr_log(text::hold)};
    std::vector<QString> out;
    for (const char* s : text::steps) out.push_back(tr_log(s));
    return out;
}

Result<void> run_mag_calibration(const MagCalibrationIo& io, JobStop& stop, bool simple) {
    MagnetGuide& guide = *io.guide;
    const auto notice = [&](const char* source, MsgLevel level) { io.notice(kTitle, tr_log(source), level, {}); };
    // Sleeps unless the job is stopped; whether it still runs afterwards.
    const auto on = [&] { return !stop.ended(); };
    // False means that the job was stopped, and the callers then leave through closed(). A plain
    // sleep in its place would keep the guide up and the job running after a stop.
    const auto wait = [&](double seconds) { return stop.sleep(io.sleep, seconds); };
    // Ends a stopped job as a success, so the caller gets no error to report. It does not touch
    // the guide; where the job has not hidden it already, the GuideShown destructor does so on
    // return.
    const auto closed = [&]() -> Result<void> {
        if (stop.cause() == StopCause::receiver_lost) {
            io.notice(kTitle, receiver_lost_during_calibration_text(), MsgLevel::Warn, {});
            io.log_info(QStringLiteral("magnetometer calibration ended by the lost receiver: nothing uploaded"));
        } else {
            io.log_info(QStringLiteral("magnetometer calibration ended by the close: nothing uploaded"));
        }
        return {};
    };
    // Named in the order the trackers were listed.
    const auto names_of = [&](const std::vector<int>& alive, const std::vector<int>& nodes) {
        std::vector<QString> names;
        for (const int node : alive)
            if (std::find(nodes.begin(), nodes.end(), node) != nodes.end()) names.push_back(io.node_name(node));
        return list_text(names);
    };

    TARVIX_TRY(const std::vector<int> alive_nodes, io.get_alive_nodes());
    const auto upload_failed = [&](const std::vector<int>& failed) {
        io.notice(kTitle, tr_log(text::upload_failed) + QStringLiteral(":\n") + names_of(alive_nodes, failed),
                  MsgLevel::Warn, {});
    };
    // Checked before GuideShown exists, so this exit never makes the guide appear. Exactly 8
    // trackers are accepted, 9 are not.
    if (alive_nodes.size() > static_cast<std::size_t>(kMaxBoxTrackers)) {
        io.notice(kTitle, tr_log(text::too_many) + tr_log(text::too_many_hint), MsgLevel::Warn, {});
        return {};
    }

    // Placement.
    GuideShown shown(guide);
    guide.update_progress_bar(0.0);
    guide.update_cali_info(tr_log(text::placement));

    // The stored calibration of each tracker; one without a record (or with
    // a scale of 0, which the tracker would take) cannot be calibrated.
    std::map<int, TrackerCalibrationData> origin_data;
    // Filled twice, here for missing records and after the collection for failed fits, and
    // reported once. The order of insertion does not show, since names_of walks the alive list.
    std::vector<int> left_out;
    for (const int node : alive_nodes) {
        TARVIX_TRY(const std::optional<TrackerCalibrationData> record, io.get_calibration(node));
        if (!record || record->mag_scale == 0.0) {
            left_out.push_back(node);
            continue;
        }
        origin_data[node] = *record;
        io.log_info(QStringLiteral("node:[%1] origin offset is:").arg(node) + vec_text(record->mag_offset));
    }

    // While the user places the trackers, their stored offsets go back to
    // them unchanged: the collection sends nothing, so without this a radio
    // that reaches no tracker would be learnt only at the upload, after the
    // whole turning of the box. The driver's answer watch gives the job up
    // when no tracker acknowledges them.
    const double placement_start = io.now();
    if (!origin_data.empty()) {
        ReadUtil::Floats3 stored_offsets;
        std::map<int, double> stored_scales;
        for (const auto& [node, record] : origin_data) {
            stored_offsets.emplace_back(node, std::vector<double>(record.mag_offset.begin(), record.mag_offset.end()));
            stored_scales[node] = record.mag_scale;
        }
        auto probe = io.send_mag_offsets(stop, stored_offsets, stored_scales);
        // The stop is tested before the result because a stopped send may come back as an error,
        // which would then be reported in place of the close or the lost receiver.
        if (stop.ended()) return closed();
        if (!probe) return probe.error();
        // Only the answer watch giving up ends the run here. If some trackers failed but the watch
        // did not trip, the calibration goes on and the final upload decides about them.
        if (stop.cause() == StopCause::no_answer) {
            upload_failed(probe->failed_nodes);
            shown.hide();
            return {};
        }
    }
    // The probe counts towards the six seconds given for placement: if it took 2.5 seconds, 3.5
    // remain, and after 8 seconds nothing is waited. The upper bound matters if the wall clock is
    // set back meanwhile, which would otherwise lengthen the pause.
    if (!wait(std::clamp(6.0 - (io.now() - placement_start), 0.0, 6.0))) return closed();
    guide.change_video_state(1);

    // Every tracker lies the same way up: their gravity readings agree.
    for (int i = 0; i < kOrientationChecks; ++i) {
        std::vector<std::array<float, 3>> means;
        // Goes over all alive trackers, including those already in left_out, so one without a
        // stored record can still hold up the check by lying the wrong way.
        for (const int node : alive_nodes) {
            TARVIX_TRY(const HistArray acc, io.get_hist(node, HistType::Acc, 60));
            TARVIX_TRY(const maint::StableAvg avg, maint::get_stable_avg(acc));
            means.push_back({avg.mean.at(0), avg.mean.at(1), avg.mean.at(2)});
        }
        if (acc_orientation_deviation(means) <= kOrientationTolerance) break;
        // The number shown counts down from 20 to 1, one per check. After the last failed check
        // the job still waits its second before it reports the failure, so a box that is never put
        // right ends after 20 waits.
        guide.update_cali_info(tr_log(text::mismatch) + QStringLiteral(" [") + QString::number(kOrientationChecks - i) +
                               QStringLiteral("]S"));
        if (!wait(1.0)) return closed();
        if (i == kOrientationChecks - 1) {
            notice(text::orientation_failed, MsgLevel::Warn);
            shown.hide();
            return {};
        }
    }

    bool use_voice = false;
    if (io.voice != nullptr) {
        // Sound is optional: either init error leaves use_voice false and the calibration
        // continues with texts and video. Only a stop during the init ends the job.
        switch (io.voice->init(stop)) {
        case VoicePlayer::Init::ok: use_voice = true; break;
        case VoicePlayer::Init::player_error:
            io.notice(QStringLiteral("audio device init error"), tr_log(text::audio_init), MsgLevel::Warn,
                      QStringLiteral("/QA/#audio"));
            break;
        case VoicePlayer::Init::other_error: break;
        case VoicePlayer::Init::stopped: return closed();
        }
    }

    guide.update_cali_info(tr_log(simple ? text::intro_simple : text::intro_full));
    if (!wait(2.0)) return closed();
    const std::vector<QString> msg = mag_step_texts(simple);

    bool step_voice = false;
    if (use_voice) {
        io.voice->set_volume(1.0);
        const QString start = voice_file(QStringLiteral("data/voice/start_cal"), io.language, io.default_lang);
        if (io.exists(start)) {
            io.voice->load(start);
            io.voice->play();
            // Polls every 0.1 second, so the cap of 600 polls lets the prompt hold the job for
            // about a minute at most.
            for (int polls = 0; polls < kMaxPromptPolls && io.voice->playing(); ++polls)
                if (!wait(0.1)) return closed();
        } else {
            io.log_debug(QStringLiteral("voice prompt missing: ") + printable_name(start));
        }
        const QString step = QStringLiteral("data/voice/magnet_cal.mp3");
        // Loaded once and replayed for each instruction. It has to come after the start prompt has
        // finished, as both use the same player.
        step_voice = io.exists(step);
        if (step_voice) io.voice->load(step);
        else io.log_debug(QStringLiteral("voice prompt missing: ") + printable_name(step));
    }

    // Collection.
    if (!simple) guide.change_video_state(2);
    // Taken after the prompts, so that the time spent listening to them does not count as
    // collection.
    const double start_ts = io.now();
    for (const QString& instruction : msg) {
        if (step_voice) io.voice->play();
        guide.update_progress_bar(0.0);
        for (int sec = kStepSeconds; sec >= 1; --sec) {
            guide.update_cali_info(instruction + QLatin1Char('\n') + tr_log(text::remaining) + QStringLiteral(":[") +
                                   QString::number(sec) + QStringLiteral("] S"));
            for (int j = 0; j < kTicksPerSecond; ++j) {
                if (!wait(1.0 / kTicksPerSecond)) return closed();
                // Runs from 0 to 69/70 within an instruction: at 7 seconds left and tick 0 it is
                // 0/70, at 1 second left and tick 9 it is (60 + 9)/70. The next instruction resets
                // it.
                guide.update_progress_bar(((kStepSeconds - sec) * kTicksPerSecond + j) /
                                          static_cast<double>(kStepSeconds * kTicksPerSecond));
            }
        }
    }
    const double end_ts = io.now();
    if (!on()) return closed();
    // The row count follows the measured time, not the nominal one, since the ticks can take
    // longer than asked. A collection of 42.5 seconds asks for 2550 rows.
    const int total_frame_len = static_cast<int>((end_ts - start_ts) * 60);

    // Offsets.
    ReadUtil::Floats3 out_mag_offsets;
    std::map<int, double> out_mag_scales;
    for (const int node : alive_nodes) {
        const auto stored = origin_data.find(node);
        if (stored == origin_data.end()) continue;
        TARVIX_TRY(const HistArray mag_data, io.get_hist(node, HistType::OriginMag, total_frame_len));
        TARVIX_TRY(const std::optional<MagOffsetFit> fit, mag_offset_two_stage(mag_data, stored->second));
        if (!fit) {
            left_out.push_back(node);
            continue;
        }
        io.log_debug(QStringLiteral("node:%1 new offset first stage is:").arg(node) + vec_text(fit->first_stage));
        // The logged value is the sum of both centres, the offset to be uploaded, not the second
        // centre alone.
        io.log_debug(QStringLiteral("node:%1 new offset second stage is:").arg(node) + vec_text(fit->final_hard_iron));
        std::array<double, 3> diff{};
        for (std::size_t k = 0; k < 3; ++k) diff[k] = std::abs(fit->final_hard_iron[k] - stored->second.mag_offset[k]);
        if (*std::max_element(diff.begin(), diff.end()) > kOffsetNoteLimit) {
            // The differences are cut to whole numbers for the log only: 13.4 passes the limit and
            // appears as 13.
            io.log_debug(QStringLiteral("节点:%1 磁场偏差较大:").arg(node) +
                         vec_text(std::array<long long, 3>{static_cast<long long>(diff[0]), static_cast<long long>(diff[1]),
                                                           static_cast<long long>(diff[2])}) +
                         QStringLiteral("，已纠正\n"));
        }
        out_mag_offsets.emplace_back(node, std::vector<double>(fit->final_hard_iron.begin(), fit->final_hard_iron.end()));
        out_mag_scales[node] = stored->second.mag_scale;
    }
    io.log_debug(QStringLiteral("total calculate ts is:%1 s").arg(io.now() - start_ts));

    if (!left_out.empty()) io.notice(kTitle, tr_log(text::not_enough) + names_of(alive_nodes, left_out), MsgLevel::Warn, {});
    // Reached when every tracker was left out, and also when none was alive at the start; in the
    // latter case no notice has been shown.
    if (out_mag_offsets.empty()) {
        shown.hide();
        return {};
    }

    // The fits contain no wait, so a stop that arrived during them is noticed here, before
    // anything is sent.
    if (!on()) return closed();
    auto upload = io.send_mag_offsets(stop, out_mag_offsets, out_mag_scales);
    if (!upload && upload.error().kind == ErrorKind::cancelled && stop.ended()) {
        shown.hide();
        return closed();
    }
    TARVIX_TRY(const NodesResult sent, std::move(upload));
    // One failed tracker is enough to withhold the completion notice; the message names just the
    // trackers that failed.
    if (!sent.failed_nodes.empty()) {
        upload_failed(sent.failed_nodes);
        shown.hide();
        return {};
    }
    shown.hide();
    notice(text::done, MsgLevel::Suc);
    return {};
}

// The callbacks keep a reference to `driver` and a copy of its worker pointer, so the driver must
// outlive `io`, and a worker assigned later is not picked up. Without a worker, the history and
// calibration calls return an error when used. Guide, voice, notices, names and logs are left for
// the caller to set.
void bind_driver(MagCalibrationIo& io, ReadUtil& driver) {
    ZelvoWorker* worker = driver.workers;
    const auto no_worker = [] { return Error{ErrorKind::internal, "the command driver has no engine worker"}; };
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.get_hist = [worker, no_worker](int node, HistType kind, int rows) -> Result<HistArray> {
        if (worker == nullptr) return no_worker();
        return worker->get_hist(node, kind, rows);
    };
    io.get_calibration = [worker, no_worker](int node) -> Result<std::optional<TrackerCalibrationData>> {
        if (worker == nullptr) return no_worker();
        TARVIX_TRY(const std::optional<StateAndCalibration> s, worker->get_state(node));
        // Keeps two cases apart: no state record is an error and ends the run, while a state
        // without calibration data is an empty value and only leaves the tracker out.
        if (!s) return fail(ErrorKind::not_found, "node {} has no state record", node);
        if (!s->state.CalibrationData()) return std::optional<TrackerCalibrationData>();
        return std::optional<TrackerCalibrationData>(s->calibration);
    };
    io.send_mag_offsets = [&driver](JobStop& job, const ReadUtil::Floats3& offsets, const std::map<int, double>& scales) {
        return driver.send_mag_offsets(job, offsets, scales);
    };
    io.sleep = [&driver](double s) { driver.clock().sleep(s); };
    io.now = [&driver] { return driver.clock().wall(); };
}

}  // namespace tarvix
