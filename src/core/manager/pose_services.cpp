/*
 * Helpers that turn what a calibration job holds into log lines, toast texts and file names, and
 * that pace the job against the voice player. They keep no state of their own and work on the
 * context and values passed in. The text about lost trackers is built with the name form of the
 * list text, so the names arrive bracketed and quoted.
 */
#include "core/manager/pose_services.h"

#include <algorithm>

#include <QCoreApplication>
#include <QStringList>

#include "core/common/languages.h"
#include "core/common/my_logger.h"
#include "core/drive/pri_driver.h"

namespace tarvix {

void log_at_level(MsgLevel level, const QString& msg, const QString& help_link) {
    const std::optional<QString> link = help_link.isEmpty() ? std::nullopt : std::optional<QString>(help_link);
    switch (level) {
    case MsgLevel::Warn: logger().warning(msg, link); return;
    case MsgLevel::Suc: logger().suc(msg, link); return;
    case MsgLevel::Info: logger().info(msg, link); return;
    case MsgLevel::Error: break;
    }
    logger().error(msg, link);
}

// The default limit of 30 s gives 600 polls; a limit below 0.05 truncates to 0 and returns without
// asking the player.
void wait_for_prompt(const PoseContext& ctx, const JobStop& stop, double limit) {
    constexpr double poll = 0.05;
    // Counted polls rather than clock readings: a clock that returns at once still ends the wait.
    for (int left = static_cast<int>(limit / poll); left > 0 && !stop.ended() && ctx.voice.playing(); --left)
        stop.sleep(ctx.clock.sleep, poll);
}

// With `before` 2, 5, 7 and 2, 7, 9 alive, only 5 is named: trackers that joined since are
// ignored, and the order is that of `before`.
QString trackers_lost_text(const PoseContext& ctx, const std::vector<int>& before) {
    const Result<std::vector<int>> alive_now = ctx.driver.get_alive_nodes();
    if (!alive_now) return {};
    std::vector<QString> lost;
    for (const int n : before)
        if (std::find(alive_now->begin(), alive_now->end(), n) == alive_now->end()) lost.push_back(ctx.node_name(n));
    if (lost.empty()) return {};
    return QCoreApplication::translate("log", "校准时以下节点已断开连接，请检查节点后再校准") + QStringLiteral(":\n") +
           list_text(lost);
}

QString tr_log(const char* source) { return QCoreApplication::translate("log", source); }

QString list_text(const std::vector<int>& items) {
    QStringList parts;
    for (const int i : items) parts << QString::number(i);
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString list_text(const std::vector<QString>& items) {
    QStringList parts;
    for (const QString& s : items) {
        // Python's text form: single quotes unless the text holds one and no double quote.
        const bool dq = s.contains(QLatin1Char('\'')) && !s.contains(QLatin1Char('"'));
        QString body = s;
        // Backslashes come first: after the quote step, the ones it adds would be doubled too.
        body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        // A text holding both kinds of quote stays in single quotes with each ' escaped; it's
        // alone becomes "it's" and needs no escape.
        if (!dq) body.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        const QChar quote = dq ? QLatin1Char('"') : QLatin1Char('\'');
        parts << quote + body + quote;
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString voice_file(const QString& stem, const QString& language, const QString& default_lang) {
    const QString lang = language == QLatin1String("auto") ? default_lang : language;
    return stem + voice_lang(lang) + QStringLiteral(".mp3");
}

}  // namespace tarvix
