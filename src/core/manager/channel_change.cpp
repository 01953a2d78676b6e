/*
 * Carries a channel change from the click to the final state of the two buttons. The click passes
 * a counting gate, the receiver's present channel is compared with the target, and
 * update_freq_exec then has the driver make the change and reports the outcome. The engine, the
 * notices and the widgets are reached through the callbacks in ChannelIo, which must be filled
 * before these functions run. The job and the refresh pass share last_channel and
 * updating_channel, so that an unforced pass leaves the buttons alone during a change.
 */
#include "core/manager/channel_change.h"

#include <string>
#include <string_view>

#include "core/drive/device_maintenance.h"
#include "core/drive/pri_driver.h"
#include "core/manager/form_names.h"
#include "core/zelvo_worker/zelvo_worker.h"

namespace tarvix {

namespace {

namespace text {
constexpr const char* not_connected = QT_TRANSLATE_NOOP("log", "未连接到接收器，修改失败!");
constexpr const char* warning = QT_TRANSLATE_NOOP("log", "警告!");
constexpr const char* gate = QT_TRANSLATE_NOOP(
    "log", "修改通信频道有风险，请务必查看右侧帮助链接后再操作，多次点击当前按钮后解锁此功能!");
constexpr const char* tries_left = QT_TRANSLATE_NOOP("log", "剩余次数:");
constexpr const char* already_default = QT_TRANSLATE_NOOP("log", "当前通信频道是默认频道，无需修改!");
constexpr const char* already_channel1 = QT_TRANSLATE_NOOP("log", "当前通信频道已是频道1，无需修改!");
constexpr const char* detect_failed = QT_TRANSLATE_NOOP("log", "频道检测失败，请重试!");
constexpr const char* changed = QT_TRANSLATE_NOOP("log", "修改通信频道成功!");
constexpr const char* partial = QT_TRANSLATE_NOOP(
    "log", "检测到只有部分节点连接，未连接的节点通信频道未被修改，将会无法连接，需要重置通信频道后方可连接!");
constexpr const char* unconnected = QT_TRANSLATE_NOOP("log", "未连接节点数");
constexpr const char* see_help = QT_TRANSLATE_NOOP("log", "建议查看右侧帮助链接了解具体原因");
constexpr const char* change_failed =
    QT_TRANSLATE_NOOP("log", "修改通信频道失败，建议查看右侧帮助链接，重置频道！");
}  // namespace text

const QString kTitle = QStringLiteral("reset");
// The full set of trackers, against which the alive ones are counted: 12 alive after a change
// gives a warning with 3 unconnected nodes.
constexpr int kTrackerSlots = 15;

void notice(const ChannelIo& io, const QString& text, MsgLevel level, int duration = 3000, const QString& help = {}) {
    io.notice(kTitle, text, level, duration, help);
}

// The trackers the driver names in its failure ("failed nodes is:[0, 3]"),
// to follow the failure's text: ":\n[0, 3]".
QString failed_nodes_named(const std::string& detail) {
    constexpr std::string_view named = "failed nodes is:";
    // A detail with any other start adds nothing, and the notice shows its own text alone.
    if (!detail.starts_with(named)) return {};
    return QStringLiteral(":\n") + QString::fromStdString(detail.substr(named.size()));
}

}  // namespace

QString channel_not_connected_text() { return tr_log(text::not_connected); }

// With the counter at 5, five clicks warn, showing 5, 4, 3, 2 and 1, and the sixth goes through.
// With the marker present the counter is not touched.
bool check_freq_times(const ChannelIo& io, std::atomic<int>& freq_ch_check_time, bool marker_exists) {
    if (marker_exists) return true;
    const int left = freq_ch_check_time.load();
    if (left <= 0) return true;
    io.notice(tr_log(text::warning),
              tr_log(text::gate) + QLatin1Char('\n') + tr_log(text::tries_left) + QLatin1Char(' ') + QString::number(left),
              MsgLevel::Warn, 20000, QString::fromLatin1(kFreqChangeHelp));
    // The load above and this store are two steps, not one atomic decrement; the count holds
    // because the gate runs on the GUI thread alone.
    freq_ch_check_time.store(left - 1);
    return false;
}

Result<int> detect_channel(const ChannelIo& io) {
    using HostFreq = std::optional<std::array<int, 4>>;
    TARVIX_TRY(const HostFreq freq, io.get_host_freq());
    // A missing frequency set is passed on as no value, not turned into an error, so maint picks
    // the code for it.
    if (!freq) return maint::detect_channel(std::nullopt);
    return maint::detect_channel(std::vector<int>(freq->begin(), freq->end()));
}

// The gate comes first, so a click it stops never queries the engine. False means the user has
// already been given a notice; an error means the frequency set could not be read, and no notice
// was shown here. Code 10 equals neither target nor -1, so the change may start from it.
Result<bool> channel_change_wanted(const ChannelIo& io, ChannelFields& fields, bool marker_exists, int target) {
    if (!check_freq_times(io, fields.freq_ch_check_time, marker_exists)) return false;
    TARVIX_TRY(const int current_channel, detect_channel(io));
    if (current_channel == target) {
        notice(io, tr_log(target == 0 ? text::already_default : text::already_channel1), MsgLevel::Info);
        return false;
    }
    if (current_channel == -1) {
        notice(io, tr_log(text::detect_failed), MsgLevel::Warn);
        return false;
    }
    return true;
}

void update_freq_exec(const ChannelIo& io, JobStop& stop, ChannelFields& fields, const std::vector<int>& new_freq) {
    const auto change = [&]() -> Result<void> {
        // Read before the change, because the driver takes this list and the count of trackers
        // left out is worked out from it afterwards.
        TARVIX_TRY(const std::vector<int> alive_nodes, io.get_alive_nodes());
        TARVIX_TRY(const auto outcome, io.update_freq(stop, new_freq, alive_nodes));
        const QString help = QString::fromLatin1(kFreqChangeHelp);
        // A nonzero code is reported here and the lambda still returns success, so the error
        // branch below handles only calls that failed themselves and no failure is announced
        // twice.
        if (outcome.first != 0) {
            notice(io, tr_log(text::change_failed) + failed_nodes_named(outcome.second), MsgLevel::Error, 200000, help);
            return {};
        }
        notice(io, tr_log(text::changed), MsgLevel::Suc);
        if (alive_nodes.size() < static_cast<std::size_t>(kTrackerSlots)) {
            notice(io,
                   tr_log(text::partial) + QLatin1Char('\n') + tr_log(text::unconnected) + QLatin1Char(':') +
                       QString::number(kTrackerSlots - static_cast<int>(alive_nodes.size())) + QStringLiteral(", ") +
                       tr_log(text::see_help),
                   MsgLevel::Warn, 200000, help);
        }
        return {};
    };
    if (auto r = change(); !r) {
        // Tested before the cancelled case, so that a lost receiver is reported even when the
        // error's kind is `cancelled`.
        if (stop.cause() == StopCause::receiver_lost)
            notice(io, tr_log(text::change_failed) + QLatin1Char('\n') + receiver_lost_text(), MsgLevel::Error);
        else if (!(stop.ended() && r.error().kind == ErrorKind::cancelled))  // the close: the window is gone
            notice(io, QStringLiteral("exec update freq failed:") + QString::fromStdString(r.error().message),
                   MsgLevel::Error);
    }
    // The click disabled both buttons. When the channel cannot be read now,
    // the buttons count as set for no channel, so the first pass that reads
    // one sets them.
    if (!update_freq_change_button(io, fields, true)) fields.last_channel.store(kButtonsUnset);
    // Cleared last, once last_channel is settled: while it is true, an unforced
    // update_freq_change_button returns without setting the buttons.
    fields.updating_channel.store(false);
}

Result<void> update_freq_change_button(const ChannelIo& io, ChannelFields& fields, bool force_update) {
    TARVIX_TRY(const int current_channel, detect_channel(io));
    // Detection has already run, so a failed read is returned even when no button needs setting.
    // With last_channel at 0 and 0 detected, an unforced call stops here; at kButtonsUnset (-2) no
    // detected code matches and the buttons are set.
    if (!force_update && (fields.updating_channel.load() || fields.last_channel.load() == current_channel)) return {};
    fields.last_channel.store(current_channel);
    const maint::ChannelButtons b = maint::channel_buttons(current_channel);
    io.update_enable(QLatin1String(form::channel_reset_button), b.reset_enabled);
    io.update_enable(QLatin1String(form::channel_one_button), b.channel1_enabled);
    return {};
}

// The callbacks hold a reference to the driver and a copy of its worker pointer, so both must
// outlive `io`, and a later change of `driver.workers` needs a new bind. `notice` and
// `update_enable` are left for the caller to fill.
void bind_driver(ChannelIo& io, ReadUtil& driver) {
    ZelvoWorker* worker = driver.workers;
    io.get_host_freq = [worker]() -> Result<std::optional<std::array<int, 4>>> {
        if (worker == nullptr) return fail(ErrorKind::internal, "the command driver has no engine worker");
        return worker->get_host_freq();
    };
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.update_freq = [&driver](JobStop& job, const std::vector<int>& freq, const std::vector<int>& alive) {
        return driver.update_freq(job, freq, alive);
    };
}

}  // namespace tarvix
