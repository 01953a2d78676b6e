/*
 * Measures the gyroscope bias of resting trackers and sends it to them. The run waits while
 * samples collect, reads the gyroscope and accelerometer histories of all live trackers, drops
 * those that moved or gave no rows, and sends the remaining biases in one call. Only then does it
 * sort the failures into unreachable, lost and moved, and tell the user. The stop object is
 * consulted after each wait and again before sending, so an ended job leaves early.
 */
#include "core/drive/gyro_calibration.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "core/drive/cal_util.h"
#include "core/drive/device_maintenance.h"

namespace tarvix {

namespace {

// The context "log" must match the one in the QT_TRANSLATE_NOOP marks below, or the lookup finds
// no translation and shows the source text.
QString tr_log(const char* text) { return QCoreApplication::translate("log", text); }

// The trackers a failure is about, after its text: ":\n[0, 3]".
QString gyro_nodes_named(const std::vector<int>& nodes) {
    QStringList ids;
    for (const int n : nodes) ids << QString::number(n);
    return QStringLiteral(":\n[") + ids.join(QStringLiteral(", ")) + QLatin1Char(']');
}

}  // namespace

// Two tests must both pass: the accelerometer's spread around its mean, then the gyroscope's.
// Missing rows or a width other than 3 count as not still.
bool gyro_node_still(const HistArray& acc, const HistArray& gyro) {
    if (acc.rows() == 0 || gyro.rows() == 0 || acc.row_len() != 3 || gyro.row_len() != 3) return false;
    double worst_acc = 0.0;
    for (int axis = 0; axis < 3; ++axis) {
        double mean = 0.0;
        for (std::size_t r = 0; r < acc.rows(); ++r) mean += acc.at(r, axis);
        mean /= static_cast<double>(acc.rows());
        std::vector<double> deviation(acc.rows());
        for (std::size_t r = 0; r < acc.rows(); ++r) deviation[r] = std::abs(acc.at(r, axis) - mean);
        // The 0.995 quantile stands in for the maximum, so a few stray samples (about 5 in 1000)
        // do not fail a resting tracker. The worst axis decides.
        worst_acc = std::max(worst_acc, cal::quantile(deviation, 0.995));
    }
    if (worst_acc > 50.0) return false;

    std::vector<double> norms(gyro.rows());
    for (std::size_t r = 0; r < gyro.rows(); ++r) {
        float s = 0.0F;
        for (const float x : gyro.row(r)) s += x * x;
        norms[r] = std::sqrt(s);
    }
    // Rows with the lowest and highest one percent of norms are left out, so a lone spike neither
    // shifts the mean nor fails the check below.
    const double lo = cal::quantile(norms, 0.01);
    const double hi = cal::quantile(norms, 0.99);
    std::vector<std::size_t> kept;
    for (std::size_t r = 0; r < gyro.rows(); ++r)
        if (norms[r] >= lo && norms[r] <= hi) kept.push_back(r);
    // Without this the means below would divide by zero.
    if (kept.empty()) return false;
    for (int axis = 0; axis < 3; ++axis) {
        double mean = 0.0;
        for (const std::size_t r : kept) mean += gyro.at(r, axis);
        mean /= static_cast<double>(kept.size());
        // Stricter than the accelerometer test: a single kept row more than 10 from its axis mean
        // is enough to fail.
        for (const std::size_t r : kept)
            if (std::abs(gyro.at(r, axis) - mean) > 10.0) return false;
    }
    return true;
}

std::array<double, 3> gyro_bias_to_send(const HistArray& gyro) {
    const auto avg = maint::get_stable_avg(gyro);
    std::array<float, 3> v{};
    // A failed average leaves zeros. Copying three components relies on a width of at least 3,
    // which the caller has already checked through gyro_node_still.
    if (avg) std::copy_n(avg->mean.begin(), 3, v.begin());
    // No component goes out as exactly zero: a mean of (0, 2, 3) becomes (1e-07, 2, 3) and, after
    // the swap, (2, 1e-07, -3).
    for (float& c : v)
        if (c == 0.0F) c = 1e-07F;
    const auto swapped = maint::swap_axis(v);
    return {swapped[0], swapped[1], swapped[2]};
}

Result<void> run_gyro_calibration(const GyroCalibrationIo& io, JobStop& stop) {
    using Level = GyroCalibrationIo::Level;
    auto alive = io.get_alive_nodes();
    if (!alive) return alive.error();
    io.notice(tr_log(QT_TRANSLATE_NOOP("log", "开始校准，请静止放置所有连接的跟踪器，耗时大约8秒，数据采集期间发生移动或者震动将会导致校准失败！")),
              Level::info, 8000);
    const auto on = [&] { return !stop.ended(); };
    const auto wait = [&](double seconds) { return stop.sleep(io.sleep, seconds); };
    // An ended job is no error to the caller, so this returns success. Only the loss of the
    // receiver is shown to the user; a close is just logged.
    const auto closed = [&]() -> Result<void> {
        if (stop.cause() == StopCause::receiver_lost) {
            io.notice(receiver_lost_during_calibration_text(), Level::warn, 3000);
            io.log_warning(QStringLiteral("[sensor_calibrate] gyroscope calibration ended by the lost receiver"));
        } else {
            io.log_warning(QStringLiteral("[sensor_calibrate] gyroscope calibration ended by the close: nothing sent"));
        }
        return {};
    };
    if (!wait(2.0)) return closed();
    io.notice(tr_log(QT_TRANSLATE_NOOP("log", "开始数据采集，大约需要6秒！")), Level::info, 6000);
    if (!wait(6.0)) return closed();

    // Both lists are filled in the order of the alive list, so index i means the same tracker in
    // all three. A failed read returns before anything has been sent.
    std::vector<HistArray> gyro, acc;
    for (const int node : *alive) {
        auto h = io.get_hist(node, HistType::OriginGyro, kGyroHistoryRows);
        if (!h) return h.error();
        gyro.push_back(std::move(*h));
    }
    for (const int node : *alive) {
        auto h = io.get_hist(node, HistType::OriginACC, kGyroHistoryRows);
        if (!h) return h.error();
        acc.push_back(std::move(*h));
    }

    // Without the receiver the histories run dry: that is its loss, not the trackers' movement.
    if (!on()) return closed();
    ReadUtil::Floats3 out_offsets;
    std::vector<int> not_stable_nodes, without_rows;
    for (std::size_t i = 0; i < alive->size(); ++i) {
        const int node = (*alive)[i];
        // Tested ahead of gyro_node_still, which would also refuse an empty history, so that the
        // tracker is remembered as a possible loss rather than only as moved.
        if (gyro[i].rows() == 0) {
            io.log_warning(QStringLiteral("[sensor_calibrate] node:%1 signal may not good!").arg(node));
            not_stable_nodes.push_back(node);
            without_rows.push_back(node);
            continue;
        }
        if (!gyro_node_still(acc[i], gyro[i])) {
            io.log_warning(
                QStringLiteral("[sensor_calibrate] node:%1 not stable, please check node is absolute stable!").arg(node));
            not_stable_nodes.push_back(node);
            continue;
        }
        const auto bias = gyro_bias_to_send(gyro[i]);
        // Still trackers are calibrated even when others moved; the failure notice then names just
        // the others.
        out_offsets.emplace_back(node, std::vector<double>(bias.begin(), bias.end()));
    }

    if (!on()) return closed();
    auto sent = io.send_gyro_offsets(stop, out_offsets);
    // A cancelled send counts as an ordinary end only if the job really was stopped; otherwise the
    // error goes to the caller.
    if (!sent && sent.error().kind == ErrorKind::cancelled && stop.ended()) return closed();
    if (!sent) return sent.error();
    // A tracker that stopped sending during the collection left no rows, and
    // the engine no longer lists it: it is told as lost, not as moved.
    std::vector<int> lost;
    if (!without_rows.empty()) {
        // If this second query fails, nobody is declared lost and the trackers without rows stay
        // in the moved list.
        if (const auto alive_now = io.get_alive_nodes()) {
            for (const int n : without_rows)
                if (std::find(alive_now->begin(), alive_now->end(), n) == alive_now->end()) lost.push_back(n);
        }
    }
    // Keeps a lost tracker from being named in both notices.
    std::erase_if(not_stable_nodes, [&](int n) { return std::find(lost.begin(), lost.end(), n) != lost.end(); });
    // A failed send takes precedence and hides the other two notices. Lost and moved trackers may
    // both be reported, and success is shown only when all three lists are empty.
    if (!sent->failed_nodes.empty()) {
        io.notice(tr_log(QT_TRANSLATE_NOOP("log", "校准失败，通信存在异常！")) + gyro_nodes_named(sent->failed_nodes),
                  Level::warn, 3000);
    } else if (!lost.empty() || !not_stable_nodes.empty()) {
        if (!lost.empty()) {
            io.notice(tr_log(QT_TRANSLATE_NOOP("log", "校准时以下节点已断开连接，请检查节点后再校准")) + gyro_nodes_named(lost),
                      Level::warn, 3000);
        }
        if (!not_stable_nodes.empty()) {
            io.notice(tr_log(QT_TRANSLATE_NOOP("log", "部分节点检测到移动或者震动，校准失败！")) +
                          gyro_nodes_named(not_stable_nodes),
                      Level::warn, 3000);
        }
    } else {
        io.notice(tr_log(QT_TRANSLATE_NOOP("log", "陀螺仪校准完成！")), Level::success, 3000);
    }
    return {};
}

}  // namespace tarvix
