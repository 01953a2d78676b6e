#include "ui/common/form_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <utility>
#include <vector>

#include "ui/common/icon_font.h"

namespace tarvix::ui {

// Measured on the form's captions at 1280 x 850 (the captions that need more
// room than they have, in Chinese and in English): DejaVu Sans 2 and 15,
// Noto Sans 1 and 14, Liberation Sans, Nimbus Sans and Open Sans 1 and 13,
// Carlito 0 and 7. The Chinese fonts change no count (a Han character is one
// em wide in each); Noto Sans CJK is kept up, covers kana and Hangul too, and
// stays in front of the system's CJK fallback for Japanese and Korean text.
const std::vector<FontSubstitute>& form_font_substitutes() {
    static const QStringList latin = {QStringLiteral("Carlito"), QStringLiteral("Liberation Sans")};
    static const QStringList cjk = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
    static const std::vector<FontSubstitute> table = {
        {"Segoe UI", latin},
        {"Microsoft YaHei", cjk},
        {"微软雅黑", cjk},
    };
    return table;
}

QStringList form_font_families() {
    return {QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei"), QStringLiteral("微软雅黑"),
            QStringLiteral("Yu Gothic UI"), QStringLiteral("sans-serif")};
}

void substitute_form_fonts() {
    for (const FontSubstitute& s : form_font_substitutes())
        QFont::insertSubstitutions(QString::fromUtf8(s.family), s.substitutes);
}

int ready_fonts(const QString& mono_font) {
    substitute_form_fonts();
    // Each registration empties the database, so the fonts come first and
    // the population after them.
    const int id = QFontDatabase::addApplicationFont(mono_font);
    icon_font::register_fonts();
    (void)QFontDatabase::families();
    // The form's universal family list, with Latin and Han text: the
    // fallback lists of both scripts.
    QFont form;
    form.setFamilies(form_font_families());
    form.setPixelSize(13);
    (void)QFontMetrics(form).horizontalAdvance(QStringLiteral("Tarvix 连接"));
    return id;
}

}  // namespace tarvix::ui
