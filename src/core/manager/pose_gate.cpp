/*
 * Decides whether a calibration may start by running checks in a fixed order and stopping at the
 * first refusal. The connection check ends in the firmware check, and the VR entry runs both
 * before its own two conditions, so one click shows at most one warning toast. A refusal is a
 * normal result with ok false; a failed driver or engine query travels up as an error instead,
 * without a toast from here.
 */
#include "core/manager/pose_gate.h"

#include <QCoreApplication>

#include <algorithm>

#include <fmt/format.h>

#include "core/common/config.h"
#include "core/common/device_status.h"
#include "core/common/my_logger.h"
#include "core/drive/pri_driver.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {
namespace {

namespace text {
constexpr const char* not_connected = QT_TRANSLATE_NOOP("log", "未连接到接收器");
constexpr const char* wait_settle = QT_TRANSLATE_NOOP("log", "请等待连接稳定后重试，剩余时间:");
constexpr const char* version = QT_TRANSLATE_NOOP("log", "版本");
constexpr const char* firmware_low = QT_TRANSLATE_NOOP("log", "部分节点固件版本较低，请更新固件，要求最低版本是:");
constexpr const char* no_steamvr = QT_TRANSLATE_NOOP("log", "未检测到`Steamvr`启动");
constexpr const char* no_motion_calibration = QT_TRANSLATE_NOOP("log", "未进行动作校准");
}  // namespace text

}  // namespace

Result<GateResult> check_connection(const PoseContext& ctx) {
    const auto warn = [&](const QString& msg) {
        ctx.reporter.show_toast_and_log(QStringLiteral("calibration"), msg, MsgLevel::Warn);
        return GateResult{};
    };
    if (!ctx.dst.connected.load()) return warn(tr_log(text::not_connected));
    // Both times must come from the same steady clock. A link up for 1.5 s is refused with "2.5S"
    // left; at exactly 4.0 s it passes.
    const double elapsed = ctx.clock.monotonic() - ctx.dst.connect_suc_steady.load();
    if (elapsed < kSettleSeconds)
        return warn(tr_log(text::wait_settle) + QLatin1Char(' ') +
                    QString::fromStdString(fmt::format("{:.1f}", kSettleSeconds - elapsed)) + QLatin1Char('S'));
    return check_firmware_version_satisfied(ctx, MIN_BIN_VERSION);
}

Result<GateResult> check_firmware_version_satisfied(const PoseContext& ctx, int min_version) {
    TARVIX_TRY(const std::vector<int> alive, ctx.driver.get_alive_nodes());
    TARVIX_TRY(const auto versions, ctx.worker.get_bin_version());
    // Start value above the expected versions: with no alive tracker it stays at 100000 and the
    // check passes.
    double lowest = 100000.0;
    bool unknown = false;
    QString listing;
    const QString word = tr_log(text::version);
    for (const int id : alive) {
        if (!versions || id < 0 || static_cast<std::size_t>(id) >= versions->size()) {
            // No version for an alive tracker: refused, the safe side.
            unknown = true;
            // This tracker adds no line to the listing and leaves the minimum alone; the flag by
            // itself forces the refusal.
            continue;
        }
        const std::int64_t v = (*versions)[static_cast<std::size_t>(id)];
        lowest = std::min(lowest, static_cast<double>(v));
        listing += QLatin1Char('\n') + (id <= 14 ? ctx.node_name(id) : QString::number(id)) + QStringLiteral(": ") + word +
                   QStringLiteral(" v") + QString::number(v);
    }
    // Logged before the verdict, so a passing check leaves the versions in the log too.
    logger().info(QStringLiteral("firm version:") + listing);
    if (lowest < min_version || unknown) {
        ctx.reporter.show_toast_and_log(QStringLiteral("firmware_check"),
                                        tr_log(text::firmware_low) + QStringLiteral(" v") + QString::number(min_version),
                                        MsgLevel::Warn, 5000, QStringLiteral("/QA/#firmware_version"));
        return GateResult{false, true};
    }
    return GateResult{true, false};
}

Result<GateResult> vr_calibration_may_start(const PoseContext& ctx, const PoseState& state) {
    TARVIX_TRY(const GateResult gate, check_connection(ctx));
    // Passed on whole, so the firmware refusal's show_log_window flag still reaches the caller.
    if (!gate.ok) return gate;
    if (!ctx.dst.vr_connected.load()) {
        ctx.reporter.show_toast_and_log(QStringLiteral("calibration"), tr_log(text::no_steamvr), MsgLevel::Warn);
        return GateResult{};
    }
    if (!state.calibrated()) {
        ctx.reporter.show_toast_and_log(QStringLiteral("calibration"), tr_log(text::no_motion_calibration), MsgLevel::Warn);
        return GateResult{};
    }
    return GateResult{true, false};
}

}  // namespace tarvix
