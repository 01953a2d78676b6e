#include "ui/common/form_fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>

#include <utility>
#include <vector>

#if defined(__linux__)
#include <dlfcn.h>
#endif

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

namespace {

// fontconfig's start on its own, before any Qt font call (the library is
// loaded with Qt's GUI module; its lock makes a later caller wait for it).
void start_fontconfig() {
#if defined(__linux__)
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(dlsym(RTLD_DEFAULT, "FcInit"))) (void)init();
#endif
}

}  // namespace

FontWarmUp::FontWarmUp(QString mono_font)
    : mono_font_id_(registered_.get_future().share()),
      thread_([this, mono_font = std::move(mono_font)] { run(mono_font); }) {}

FontWarmUp::~FontWarmUp() {
    if (!app_ready_set_) app_ready_.set_value(false);
    thread_.join();
}

void FontWarmUp::begin_qt_work() {
    // Before the thread goes on: QFont's substitution table has no lock of its own.
    substitute_form_fonts();
    app_ready_set_ = true;
    app_ready_.set_value(true);
}

int FontWarmUp::mono_font_id() { return mono_font_id_.get(); }

void FontWarmUp::run(const QString& mono_font) {
    start_fontconfig();
    if (!app_ready_.get_future().get()) return;
    // Each registration empties the database, so the fonts come first and
    // the population after them.
    const int id = QFontDatabase::addApplicationFont(mono_font);
    icon_font::register_fonts();
    registered_.set_value(id);
    (void)QFontDatabase::families();
    // The form's universal family list, with Latin and Han text: the
    // fallback lists of both scripts.
    QFont form;
    form.setFamilies(form_font_families());
    form.setPixelSize(13);
    (void)QFontMetrics(form).horizontalAdvance(QStringLiteral("Tarvix 连接"));
    // And the list of the panel heads' icon font for a space, which it lacks:
    // a tool button's size hint measures one in its font (on the GUI
    // thread, while the window is built, were it not done here). Only that
    // font: the database is locked while a list is worked out.
    QFont icons(icon_font::family(icon_font::IconSet::mdi));
    icons.setPixelSize(22);
    (void)QFontMetrics(icons).horizontalAdvance(QLatin1Char(' '));
}

}  // namespace tarvix::ui
