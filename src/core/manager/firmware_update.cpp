#include "core/manager/firmware_update.h"

#include <QFile>

#include <fmt/format.h>

#include <algorithm>

#include "core/drive/firmware_key.h"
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
}  // namespace text

struct Widgets {
    const char* fill;
    const char* track;
    const char* percent;
    const char* row;
    const char* version;
};
constexpr Widgets kTrackerWidgets{"frame_38", "frame_34", "label_10", "frame_33", "label_15"};
constexpr Widgets kReceiverWidgets{"frame_246", "frame_245", "label_136", "frame_243", "label_133"};

const QString kOutcomeTitle = QStringLiteral("update firmware");
const QString kErrorTitle = QStringLiteral("firmware update");

QString names_text(const FirmwareUpdateIo& io, const std::vector<int>& nodes) {
    std::vector<QString> names;
    for (const int n : nodes) names.push_back(io.node_name(n));
    return list_text(names);
}

// The transfer and its outcome (true: the image was installed); an error
// ends it for the error report.
Result<bool> update(const FirmwareUpdateIo& io, JobStop& stop, FirmwareTarget target, const FirmwareImage& image) {
    const bool host = target == FirmwareTarget::receiver;
    const Widgets& w = host ? kReceiverWidgets : kTrackerWidgets;
    const auto update_stage = [&](double ratio) {
        io.update_width_with_ref(QLatin1String(w.fill), QLatin1String(w.track), ratio / 100.0);
        io.update_text(QLatin1String(w.percent), firmware_percent_text(ratio));
    };

    const auto cancelled = [&] { return stop.cause() == StopCause::cancelled; };
    const auto lost = [&] { return stop.cause() == StopCause::receiver_lost; };
    // Cancelled while the job waited for a pool thread: nothing is sent.
    if (cancelled()) {
        io.notice(kOutcomeTitle, tr_log(text::cancelled), MsgLevel::Info, 3000);
        return false;
    }
    const auto report_lost = [&] {
        io.notice(kOutcomeTitle, tr_log(text::receiver_lost), MsgLevel::Warn, 10000);
        return false;
    };
    if (lost()) return report_lost();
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
    const std::vector<int> nodes = host ? std::vector<int>{msg::FULL_BODY_HOST_NODEID} : alive_nodes;
    const int version = static_cast<int>(decoded->bin_version);
    auto sent = io.otp_update(stop, decoded->image, version, nodes, progress, host);
    // Whatever else failed, the lost receiver is the cause to name.
    if (lost()) return report_lost();
    TARVIX_TRY(const OtpResult r, std::move(sent));

    const bool updated = r.success && r.failed_nodes.empty();
    if (!updated && cancelled() && r.failed_nodes.empty()) {
        io.notice(kOutcomeTitle, tr_log(text::cancelled), MsgLevel::Info, 3000);
        return false;
    }
    if (!updated) {
        if (host) {
            io.notice(kOutcomeTitle, tr_log(text::receiver_failed), MsgLevel::Warn, 10000);
        } else {
            io.notice(kOutcomeTitle,
                      tr_log(text::nodes_failed) + QLatin1Char(':') +
                          names_text(io, firmware_failed_nodes(r, alive_nodes, last_percent)),
                      MsgLevel::Warn, 3000);
        }
        return false;
    }

    const QString v = QStringLiteral("v_%1").arg(version);
    io.update_text(QLatin1String(w.version), v);
    if (host) {
        io.notice(kOutcomeTitle, tr_log(text::success) + QLatin1Char(':') + v + QLatin1Char('\n') + tr_log(text::replug),
                  MsgLevel::Suc, 10000);
        io.update_checked(QStringLiteral("SwitchButton_14"), true);
        io.sleep(3.0);
        return true;
    }
    io.notice(kOutcomeTitle,
              tr_log(text::success) + QLatin1Char(':') + v + QLatin1Char('\n') + tr_log(text::restart_soon) +
                  QStringLiteral(":\n") + names_text(io, alive_nodes),
              MsgLevel::Suc, 3000);
    io.update_checked(QStringLiteral("SwitchButton_14"), true);
    // Promised to the user: neither the close nor a late Cancel keeps the restart back.
    io.sleep(10.0);
    TARVIX_TRY_VOID(io.send_restart(stop));
    return true;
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

bool run_firmware_update(const FirmwareUpdateIo& io, JobStop& stop, FirmwareTarget target, const FirmwareImage& image) {
    const Result<bool> r = update(io, stop, target, image);
    if (!r) {
        io.print_trace(QString::fromStdString(r.error().describe()));
        io.notice(kErrorTitle, tr_log(text::error) + QStringLiteral(":\n") + QString::fromStdString(r.error().message),
                  MsgLevel::Error, 3000);
    }
    // A bar left at its last percentage would read as an update still under way.
    const Widgets& w = target == FirmwareTarget::receiver ? kReceiverWidgets : kTrackerWidgets;
    if (!r || !*r) io.hide(QLatin1String(w.row));
    return r && *r;
}

void finish_firmware_panel(const std::function<void(const QString& name, bool enabled)>& update_enable,
                           bool trackers_listed, bool receivers_listed) {
    update_enable(QStringLiteral("ComboBox"), trackers_listed);
    update_enable(QStringLiteral("ComboBox_7"), receivers_listed);
    update_enable(QStringLiteral("toolButton_6"), true);
    update_enable(QStringLiteral("pushButton_6"), trackers_listed);
    update_enable(QStringLiteral("pushButton_13"), false);
    update_enable(QStringLiteral("pushButton_16"), receivers_listed);
    update_enable(QStringLiteral("pushButton_17"), false);
    update_enable(QStringLiteral("frame_239"), true);
    update_enable(QStringLiteral("frame_31"), true);
}

void bind_driver(FirmwareUpdateIo& io, ReadUtil& driver) {
    io.get_alive_nodes = [&driver] { return driver.get_alive_nodes(); };
    io.read_file = [](const QString& path) -> Result<Bytes> {
        // A FIFO put in an image's place since the list was made is never opened.
        if (auto regular = refuse_special_file(path.toStdU16String()); !regular)
            return fail(ErrorKind::io, "cannot read {}", regular.error().message);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return fail(ErrorKind::io, "cannot read {}: {}", path.toStdString(), f.errorString().toStdString());
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return fail(ErrorKind::io, "cannot read {}: {}", path.toStdString(), f.errorString().toStdString());
        return Bytes(bytes.begin(), bytes.end());
    };
    io.decode = [](ByteView raw) { return DDM::decode_file_from_bytes(raw, firmware_keys().base); };
    io.otp_update = [&driver](JobStop& job, ByteView image, int version, const std::vector<int>& nodes,
                              const std::function<void(int)>& progress, bool update_host) {
        return driver.otp_update(job, image, version, nodes, progress, update_host);
    };
    io.send_restart = [&driver](JobStop& job) { return driver.send_restart(job); };
    io.sleep = [&driver](double s) { driver.clock().sleep(s); };
}

}  // namespace tarvix
