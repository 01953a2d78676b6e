/*
 * Converts the head-offset settings to field text and back, and builds the swatch style, log and
 * restart texts. The same mode number must go to the setting lookup, the formatter and the parser,
 * since it selects both the setting and its number form.
 */
#include "core/manager/controller_values.h"

#include <QCoreApplication>

#include <cmath>
#include <stdexcept>

#include "core/common/config.h"

namespace tarvix {

// Returns a reference into `s`, valid as long as `s` is. A mode outside 0 to 2 means the heading,
// here and in both text functions.
ConfigItem& pc_offset_item(Config& s, int mode) {
    switch (mode) {
    case 0: return s.pc_offset_head_off_x;
    case 1: return s.pc_offset_head_off_y;
    case 2: return s.pc_offset_head_off_z;
    default: return s.pc_offset_head_angle;
    }
}

QString pc_offset_text(const ConfigValue& value, int mode) {
    if (mode >= 0 && mode <= 2) return QString::number(value.to_double(), 'f', 2);
    // 17 significant digits restore the same double, at the price of long texts: 0.1 shows as
    // 0.10000000000000001, while 90.5 stays short.
    if (value.is_real()) return QString::number(value.to_double(), 'g', 17);
    return QString::number(value.to_int());
}

std::optional<ConfigValue> parse_pc_offset(const QString& text, int mode) {
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    if (mode >= 0 && mode <= 2) return ConfigValue(v);
    // "359.9" gives 359 and "-12.7" gives -12.
    return ConfigValue(static_cast<std::int64_t>(std::trunc(v)));
}

QString rgb_swatch_style(int r, int g, int b) {
    return QStringLiteral("background:rgb(%1, %2, %3);border-radius:3px;").arg(r).arg(g).arg(b);
}

QString ws_log_text(const char* message, int port) {
    return QStringLiteral("websocket ") + QCoreApplication::translate("log", message) + QStringLiteral(":[") +
           QString::number(port) + QLatin1Char(']');
}

QString render_3d_notice(bool on) {
    return on ? QCoreApplication::translate("log", "3D 渲染已开启，重启生效")
              : QCoreApplication::translate("log", "3D 渲染已关闭，重启生效");
}

QString titlebar_notice(bool on) {
    return on ? QCoreApplication::translate("log", "系统标题栏启动，重启生效")
              : QCoreApplication::translate("log", "系统标题栏关闭，重启生效");
}

}  // namespace tarvix
