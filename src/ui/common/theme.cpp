/*
 * Turns the base style sheet into a theme's by plain text replacement and dresses separate windows
 * in the result. A table's text goes through extract_background_colors into a colour map, which
 * themed_sheet applies to the base sheet. For a dialog, wear_main_theme takes the finished sheet
 * and uses rule_background to find the main window's ground.
 */
#include "ui/common/theme.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>

#include <algorithm>

#include "core/common/hardware_view.h"
#include "ui/common/main_style_sheet.h"

namespace tarvix::theme {

ColorMap extract_background_colors(const QString& file_content) {
    ColorMap map;
    if (file_content.contains(QLatin1String("use: false"))) return map;
    static const QRegularExpression colour(QStringLiteral("#([0-9a-fA-F]{6})"));
    const QStringList lines = file_content.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (!line.trimmed().startsWith(QLatin1String("background"))) continue;
        auto it = colour.globalMatch(line);
        if (!it.hasNext()) continue;
        const QString base = QLatin1Char('#') + it.next().captured(1);
        if (!it.hasNext()) continue;
        const QString themed = QLatin1Char('#') + it.next().captured(1);
        // A linear search keeps the map in line order, which themed_sheet depends on for its
        // replacements.
        auto known = std::find_if(map.begin(), map.end(), [&](const auto& pair) { return pair.first == base; });
        if (known != map.end()) {
            known->second = themed;
        } else {
            map.emplace_back(base, themed);
        }
    }
    return map;
}

QString themed_sheet(const QString& base_sheet, const ColorMap& colors, const QString& theme_name) {
    QString sheet = base_sheet;
    // The match is case-sensitive, so a table must spell a colour as the base sheet does. Order
    // matters too: with the pairs A to B and then B to C, an A ends up as C.
    for (const auto& [base, themed] : colors) sheet.replace(base, themed);
    const auto accent = std::find_if(colors.begin(), colors.end(),
                                     [](const auto& pair) { return pair.first == QLatin1String(accent_colour); });
    // A table without the accent row leaves the accent's rgba forms as written.
    if (accent != colors.end()) {
        // Without the '#', each two hex digits are one channel: "#2A738B" gives "rgba(42,115,139".
        // The text stops before the alpha, so the alpha written in the sheet stays.
        const QString digits = accent->second.mid(1);
        const QString rgb = QStringLiteral("rgba(%1,%2,%3")
                                .arg(digits.mid(0, 2).toInt(nullptr, 16))
                                .arg(digits.mid(2, 2).toInt(nullptr, 16))
                                .arg(digits.mid(4, 2).toInt(nullptr, 16));
        sheet.replace(QLatin1String("rgba(73,233,255"), rgb);
    }
    if (theme_name.startsWith(QLatin1String("light"))) {
        sheet.replace(QLatin1String("logo_w.svg"), QLatin1String("logo_w_white.svg"));
    }
    return sheet;
}

QString table_path(const QString& theme_name) { return QStringLiteral(":/theme/qss/") + theme_name + QStringLiteral(".css"); }

QString read_text(const QString& path) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

QString main_style_sheet() { return QString::fromUtf8(generated::main_style_sheet_utf8); }

QString help_link_colour(bool light_theme) {
    return light_theme ? QStringLiteral("#2a738b") : QStringLiteral("lightblue");
}

QString state_dot_sheet(const QString& sheet, bool light_theme) {
    if (!light_theme) return sheet;
    QString themed = sheet;
    return themed.replace(hardware_view::live_dot_colour(false), hardware_view::live_dot_colour(true));
}

QString rule_background(const QString& sheet, const QString& selector) {
    // The selector is escaped because it may hold characters special to a pattern. The colon
    // directly after "background" keeps "background-color" from matching.
    const QRegularExpression rule(QRegularExpression::escape(selector) + QStringLiteral(R"(\s*\{[^}]*?background:\s*([^;]+);)"));
    return rule.match(sheet).captured(1).trimmed();
}

void wear_main_theme(QWidget& window, const QString& sheet) {
    if (sheet.isEmpty()) return;
    // The theme's background is painted for this top-level widget too.
    window.setAttribute(Qt::WA_StyledBackground);
    // The rule added below selects by object name, so a nameless window needs one; a name already
    // set is kept.
    if (window.objectName().isEmpty()) window.setObjectName(QStringLiteral("themed_window"));
    QString own;
    const QString ground = rule_background(sheet, QStringLiteral("#MainFrame"));
    if (!ground.isEmpty()) own = QStringLiteral("\n#%1 { background: %2; }").arg(window.objectName(), ground);
    // The window's own rule goes last, so that it wins over earlier rules of equal specificity.
    window.setStyleSheet(sheet + own);
}

}  // namespace tarvix::theme
