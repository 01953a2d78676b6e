/*
 * Sends one RGB colour through the callbacks in LedIo and turns the outcome into at most one
 * notice. The send finishes first and the snapshot request follows whether it worked or not; only
 * then is the result sorted into error, failed nodes or full success, each error or failure branch
 * returning before the success text.
 */
#include "core/manager/led_colour.h"

namespace tarvix {

namespace {
namespace text {
constexpr const char* not_connected = QT_TRANSLATE_NOOP("log", "未连接到接收器，更新失败!");
constexpr const char* done = QT_TRANSLATE_NOOP("log", "更新RGB完成，如未生效，请再次更新！");
constexpr const char* failed = QT_TRANSLATE_NOOP("log", "LED颜色设置失败");
}  // namespace text
}  // namespace

QString led_not_connected_text() { return tr_log(text::not_connected); }

void update_rgb_value_async(const LedIo& io, JobStop& stop, const std::array<int, 3>& rgb) {
    auto sent = io.send_update_rgb(stop, rgb[0], rgb[1], rgb[2]);
    // Whatever reached the trackers shows in their states: the snapshot follows.
    io.request_snapshot();
    if (!sent) {
        io.print_trace(QString::fromStdString(sent.error().describe()));
        // The error kind alone says only that the send was cancelled; the cause held by `stop`
        // picks the lost-receiver text. This must come before the silent return below, or that
        // return could swallow the message.
        if (sent.error().kind == ErrorKind::cancelled && stop.cause() == StopCause::receiver_lost) {
            io.notice(tr_log(text::failed) + QStringLiteral(":\n") + receiver_lost_text(), MsgLevel::Error);
            return;
        }
        // Cut short by the close: the window is gone.
        if (sent.error().kind == ErrorKind::cancelled && stop.ended()) return;
        io.notice(tr_log(text::failed) + QStringLiteral(":\n") + QString::fromStdString(sent.error().message),
                  MsgLevel::Error);
        return;
    }
    if (!sent->failed_nodes.empty()) {
        std::vector<QString> names;
        for (const int n : sent->failed_nodes) names.push_back(io.node_name(n));
        io.notice(tr_log(text::failed) + QLatin1Char(':') + list_text(names), MsgLevel::Warn);
        return;
    }
    io.notice(tr_log(text::done), MsgLevel::Info);
}

}  // namespace tarvix
