#include "core/manager/firmware_update.h"
#include "formats/utf8.h"

#include <QFile>

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "core/drive/firmware_key.h"
#include "core/manager/form_names.h"
#include "formats/regular_file.h"

namespace tarvix {

namespace {

namespace text {
constexpr const char* parse_error = QT_TRANSLATE_NOOP("log", "固件文件解析异常");
constexpr const char* error = QT_TRANSLATE_NOOP("log", "异常错误");
constexpr const char* nodes_failed = QT_TRANSLATE_NOOP("log", "以下节点更新失败，请重新更新");
constexpr const char* receiver_failed = QT_TRANSLATE_NOOP("log", "接收器更新失败，请重新更新");
constexpr const char* cancelled = QT_TRANSLATE_NOOP("log", "已取消更新！");
constexpr const char* receiver_lost = QT_TRANSLATE_NOOP("log", "接收器已断开，固件更新已中止，请重新插入接收器后再次更新");
constexpr const char* success = QT_TRANSLATE_NOOP("log", "固件更新成功，新固件版本是");
constexpr const char* restart_soon = QT_TRANSLATE_NOOP("log", "以下节点已更新完成，跟踪器将在10秒后自动重启。");
constexpr const char* replug = QT_TRANSLATE_NOOP("log", "重新插拔接收器生效。");
constexpr const char* not_restarted = QT_TRANSLATE_NOOP("log", "接收器已断开，跟踪器未能自动重启。以下跟踪器已装有新固件，请将其关机后重新开机");
}  // namespace text

struct Widgets {
    const char* fill;
    const char* track;
    const char* percent;
    const char* row;
    const char* version;
};
constexpr Widgets kTrackerWidgets{form::tracker_update_fill, form::tracker_update_track, form::tracker_update_percent,
                                  form::tracker_update_row, form::tracker_version};
constexpr Widgets kReceiverWidgets{form::receiver_update_fill, form::receiver_update_track, form::receiver_update_percent,
                                   form::receiver_update_row, form::receiver_version};

const QString kOutcomeTitle = QStringLiteral("update firmware");
const QString kErrorTitle = QStringLiteral("firmware update");

QString names_text(const FirmwareUpdateIo& io, const std::vector<int>& nodes) {
    std::vector<QString> names;
    for (const int n : nodes) names.push_back(io.node_name(n));
    return list_text(names);
}

// The transfer and its outcome; an error ends it for the error report.
Result<FirmwareOutcome> update(const FirmwareUpdateIo& io, JobStop& stop, FirmwareTarget target,
                               const FirmwareImage& image) {
    const bool host = target == FirmwareTarget::receiver;
    const Widgets& w = host ? kReceiverWidgets : kTrackerWidgets;
    const auto update_stage = [&](double ratio) {
        io.update_width_with_ref(QLatin1String(w.fill), QLatin1String(w.track), ratio / 100.0);
        io.update_text(QLatin1String(w.percent), firmware_percent_text(ratio));
    };
    const auto enter = [&](FirmwarePhase p) {
        if (io.phase) io.phase(p);
    };

    const auto cancel_clicked = [&] { return io.cancel_clicked && io.cancel_clicked(); };
    const auto lost = [&] { return stop.cause() == StopCause::receiver_lost; };
    const auto report_cancelled = [&] {
        io.notice(kOutcomeTitle, tr_log(text::cancelled), MsgLevel::Info, 3000);
        return FirmwareOutcome::cancelled;
    };
    // Cancelled while the job waited for a pool thread: nothing is sent.
    if (cancel_clicked()) return report_cancelled();
    const auto report_lost = [&] {
        io.notice(kOutcomeTitle, tr_log(text::receiver_lost), MsgLevel::Warn, 10000);
        return FirmwareOutcome::failed;
    };
    if (lost()) return report_lost();
    enter(FirmwarePhase::transfer);
    std::vector<int> alive_nodes;
    if (!host) {
        TARVIX_TRY(alive_nodes, io.get_alive_nodes());
    }
    update_stage(0.0);
    TARVIX_TRY(const Bytes data, io.read_file(image.path));
    auto decoded = io.decode(data);
    if (!decoded) return fail(ErrorKind::malformed, "{}", tr_log(text::parse_error).toStdString());

    int last_percent = 0;
    const auto progress = [&](int percent) {
        last_percent = percent;
        update_stage(percent);
    };
    // The driver's cancel check after each segment; past the last one's,
    // the update is beyond a Cancel.
    bool cancel_taken = false;
    const auto check_cancel = [&] {
        if (cancel_clicked()) return cancel_taken = true;
        if (last_percent >= 100) enter(FirmwarePhase::confirming);
        return false;
    };
    const std::vector<int> nodes = host ? std::vector<int>{msg::FULL_BODY_HOST_NODEID} : alive_nodes;
    const int version = static_cast<int>(decoded->bin_version);
    auto sent = io.otp_update(stop, decoded->image, version, nodes, progress, check_cancel, host);
    // Whatever else failed during the segments, or after the last one
    // before its confirmation went out, the lost receiver is the cause to
    // name; lost during the confirmation, the driver names the targets that
    // had not confirmed, and none once every one had.
    if (lost() && (!sent || (!sent->success && sent->failed_nodes.empty()))) return report_lost();
    TARVIX_TRY(const OtpResult r, std::move(sent));

    const bool updated = r.success && r.failed_nodes.empty();
    if (!updated && cancel_taken && r.failed_nodes.empty()) return report_cancelled();
    if (!updated) {
        if (host) {
            io.notice(kOutcomeTitle, tr_log(text::receiver_failed), MsgLevel::Warn, 10000);
        } else {
            io.notice(kOutcomeTitle,
                      tr_log(text::nodes_failed) + QLatin1Char(':') +
                          names_text(io, firmware_failed_nodes(r, alive_nodes, last_percent)),
                      MsgLevel::Warn, 3000);
        }
        return FirmwareOutcome::failed;
    }

    const QString v = QStringLiteral("v_%1").arg(version);
    io.update_text(QLatin1String(w.version), v);
    const QString installed = tr_log(text::success) + QLatin1Char(':') + v + QLatin1Char('\n');
    if (host) {
        io.notice(kOutcomeTitle, installed + tr_log(text::replug), MsgLevel::Suc, 10000);
        enter(FirmwarePhase::restarting);
        io.update_checked(QLatin1String(form::log_window_switch), true);
        (void)stop.sleep(io.sleep, 3.0);  // the receiver restarting ends it sooner: nothing follows
        return FirmwareOutcome::installed;
    }
    // Installed on every tracker, and nothing can reach them to restart them.
    const auto report_not_restarted = [&] {
        io.notice(kOutcomeTitle,
                  installed + tr_log(text::not_restarted) + QStringLiteral(":\n") + names_text(io, alive_nodes),
                  MsgLevel::Warn, 10000);
        return FirmwareOutcome::installed_not_restarted;
    };
    // Every tracker confirmed before the receiver went: a restart promised in
    // 10 s could not come, so that is told at once instead of the success.
    if (lost()) {
        io.update_checked(QLatin1String(form::log_window_switch), true);
        return report_not_restarted();
    }
    io.notice(kOutcomeTitle, installed + tr_log(text::restart_soon) + QStringLiteral(":\n") + names_text(io, alive_nodes),
              MsgLevel::Suc, 3000);
    enter(FirmwarePhase::restarting);
    io.update_checked(QLatin1String(form::log_window_switch), true);
    // Promised to the user: neither the close nor a Cancel keeps the restart
    // back (neither requests this stop); a lost receiver does, since nothing
    // can reach the trackers then.
    stop.sleep(io.sleep, 10.0);
    Result<void> restarted = lost() ? Result<void>(fail(ErrorKind::cancelled, "the receiver was lost")) : io.send_restart(stop);
    if (!restarted) {
        io.print_trace(QString::fromStdString(restarted.error().describe()));
        return report_not_restarted();
    }
    return FirmwareOutcome::installed;
}

}  // namespace

QString firmware_percent_text(double percent) {
    return QString::fromStdString(fmt::format("{: .0f}", percent)) + QLatin1Char('%');
}

std::vector<int> firmware_failed_nodes(const OtpResult& result, const std::vector<int>& alive_nodes, int last_percent) {
    // Stopped at a segment, or failed without naming anyone: no tracker has the image.
    if (last_percent < 100 || result.failed_nodes.empty()) return alive_nodes;
    std::vector<int> out;
    for (const int n : alive_nodes)
        if (std::find(result.failed_nodes.begin(), result.failed_nodes.end(), n) != result.failed_nodes.end())
            out.push_back(n);
    return out.empty() ? alive_nodes : out;
}

FirmwareOutcome run_firmware_update(const FirmwareUpdateIo& io, JobStop& stop, FirmwareTarget target,
                                    const FirmwareImage& image) {
    // An exception raised anywhere inside is reported as the errors are.
    const Result<FirmwareOutcome> r = [&]() -> Result<FirmwareOutcome> {
        try {
            return update(io, stop, target, image);
        } catch (const std::exception& e) {
            return fail(ErrorKind::internal, "{}", e.what());
        }
    }();
    if (!r) {
        io.print_trace(QString::fromStdString(r.error().describe()));
        // A stop's own words are the driver's: the user is told its cause.
        const QString why = r.error().kind == ErrorKind::cancelled && stop.cause() != StopCause::none
                                ? stop_cause_text(stop.cause())
                                : QString::fromStdString(r.error().message);
        io.notice(kErrorTitle, tr_log(text::error) + QStringLiteral(":\n") + why, MsgLevel::Error, 3000);
    }
    const FirmwareOutcome outcome = r ? *r : FirmwareOutcome::error;
    // A bar left at its last percentage would read as an update still under
    // way; after a success only a Cancel clicked meanwhile hides it.
    const Widgets& w = target == FirmwareTarget::receiver ? kReceiverWidgets : kTrackerWidgets;
    if (!firmware_installed(outcome) || (io.cancel_clicked && io.cancel_clicked())) io.hide(QLatin1String(w.row));
    return outcome;
}

void finish_firmware_panel(const std::function<void(const QString& name, bool enabled)>& update_enable,
                           bool trackers_listed, bool receivers_listed) {
    update_enable(QLatin1String(form::tracker_firmware_list), trackers_listed);
    update_enable(QLatin1String(form::receiver_firmware_list), receivers_listed);
    update_enable(QLatin1String(form::firmware_refresh), true);
    update_enable(QLatin1String(form::tracker_update_button), trackers_listed);
    update_enable(QLatin1String(form::tracker_update_cancel), false);
    update_enable(QLatin1String(form::receiver_update_button), receivers_listed);
    update_enable(QLatin1String(form::receiver_update_cancel), false);
    update_enable(QLatin1String(form::receiver_firmware_group), true);
    update_enable(QLatin1String(form::tracker_firmware_group), true);
}

void bind_driver(FirmwareUpdateIo& io, ReadUtil& driver) {
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.read_file = [](const QString& path) -> Result<Bytes> {
        // A FIFO put in an image's place since the list was made is never opened.
        if (auto regular = refuse_special_file(path.toStdU16String()); !regular)
            return fail(ErrorKind::io, "cannot read {}", regular.error().message);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(ErrorKind::io, "cannot read {}: {}", utf8::printable(path.toStdString()), f.errorString().toStdString());
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return fail(ErrorKind::io, "cannot read {}: {}", utf8::printable(path.toStdString()), f.errorString().toStdString());
        return Bytes(bytes.begin(), bytes.end());
    };
    io.decode = [](ByteView raw) { return DDM::decode_file_from_bytes(raw, firmware_keys().base); };
    io.otp_update = [&driver](JobStop& job, ByteView image, int version, const std::vector<int>& nodes,
                              const std::function<void(int)>& progress, const std::function<bool()>& check_cancel,
                              bool update_host) {
        return driver.otp_update(job, image, version, nodes, progress, check_cancel, update_host);
    };
    io.send_restart = [&driver](JobStop& job) { return driver.send_restart(job); };
    io.sleep = [&driver](double s) { driver.clock().sleep(s); };
}

}  // namespace tarvix
