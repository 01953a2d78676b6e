// The icon-font facility: glyphs of the icon fonts in the resource bundle,
// named "set.name" as their packages name them, drawn as icons or shown as
// text in the font's registered family.
//
//   set   font                                   family registered
//   fa    Font Awesome 4.7                       "FontAwesome"
//   fa5s  Font Awesome 5 Free, solid             "Font Awesome 5 Free Solid"
//   fa5   Font Awesome 5 Free, regular           "Font Awesome 5 Free Regular"
//   mdi   Material Design Icons 5                "Material Design Icons 5"
//   mdi6  Material Design Icons 6                "Material Design Icons 6"
//   msc   Codicons                               "codicon"
//   ri    Remix Icon                             "remixicon"
//
// A Glyph is made from a literal name or from a set and code point, checked
// at compile time against the font's own name table (generated at build from
// the package and the font file), so a glyph the font lacks does not compile:
//
//   button->setIcon(icon_font::icon("ri.settings-4-line", QColor("#878787"), QColor("#ffffff")));
//   label->setText(icon_font::Glyph(IconSet::mdi, 0xF0625).text());
//
// Everything here runs on the GUI thread; the fonts are registered with the
// application on first use (or by register_fonts()).
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "ui/common/icon_font_tables.h"

class QWidget;

namespace tarvix::icon_font {

enum class IconSet { fa, fa5s, fa5, mdi, mdi6, msc, ri };

namespace detail {

struct SetTable {
    std::string_view prefix;
    IconSet set;
    const generated::NamedGlyph* names;
    std::size_t name_count;
    const char32_t* codes;
    std::size_t code_count;
    std::string_view family;
};

#define TARVIX_ICON_SET(key) \
    SetTable { #key, IconSet::key, generated::key##_names, std::size(generated::key##_names), generated::key##_codes, \
               std::size(generated::key##_codes), generated::key##_family }
inline constexpr SetTable sets[] = {TARVIX_ICON_SET(fa),  TARVIX_ICON_SET(fa5s), TARVIX_ICON_SET(fa5),
                                    TARVIX_ICON_SET(mdi), TARVIX_ICON_SET(mdi6), TARVIX_ICON_SET(msc),
                                    TARVIX_ICON_SET(ri)};
#undef TARVIX_ICON_SET

constexpr const SetTable* find_set(std::string_view prefix) {
    for (const SetTable& t : sets) {
        if (t.prefix == prefix) return &t;
    }
    return nullptr;
}

constexpr const SetTable& table_of(IconSet set) {
    for (const SetTable& t : sets) {
        if (t.set == set) return t;
    }
    return sets[0];
}

// The code point of "set.name", or 0 when the set or the name is unknown.
constexpr char32_t lookup(std::string_view full_name, IconSet* set) {
    const std::size_t dot = full_name.find('.');
    if (dot == std::string_view::npos) return 0;
    const SetTable* t = find_set(full_name.substr(0, dot));
    if (!t) return 0;
    const std::string_view name = full_name.substr(dot + 1);
    const generated::NamedGlyph* end = t->names + t->name_count;
    const generated::NamedGlyph* it =
        std::lower_bound(t->names, end, name, [](const generated::NamedGlyph& g, std::string_view n) { return g.name < n; });
    if (it == end || it->name != name) return 0;
    *set = t->set;
    return it->code;
}

constexpr bool has_code(IconSet set, char32_t code) {
    const SetTable& t = table_of(set);
    return std::binary_search(t.codes, t.codes + t.code_count, code);
}

// Deliberately not constexpr: reaching it in a compile-time check is the
// compile error that names a glyph missing from its font.
void glyph_is_not_in_its_font();

}  // namespace detail

class Glyph {
public:
    // "mdi.refresh", "fa5s.angle-left", ...: only names the font holds compile.
    consteval Glyph(const char* full_name)  // NOLINT(google-explicit-constructor): literals convert
        : set_(IconSet::fa), code_(detail::lookup(full_name, &set_)) {
        if (code_ == 0) detail::glyph_is_not_in_its_font();
    }
    // A code point of a set (U+F0625 of "mdi"): only code points the font holds compile.
    consteval Glyph(IconSet set, char32_t code) : set_(set), code_(code) {
        if (!detail::has_code(set, code)) detail::glyph_is_not_in_its_font();
    }

    // The glyph of a name known only at run time; none when no font has it.
    static std::optional<Glyph> find(QStringView full_name);

    constexpr IconSet set() const { return set_; }
    constexpr char32_t code() const { return code_; }
    // The glyph as text (one character, two UTF-16 units above U+FFFF).
    QString text() const;

    friend constexpr bool operator==(const Glyph&, const Glyph&) = default;

private:
    struct Checked {};
    constexpr Glyph(IconSet set, char32_t code, Checked) : set_(set), code_(code) {}

    IconSet set_;
    char32_t code_;
};

// The set of a prefix ("mdi", "fa5s", ...); none for an unknown prefix.
std::optional<IconSet> icon_set(QStringView prefix);

// Registers every icon font of the bundle with the application (once).
// Returns false when a font could not be registered under its family.
bool register_fonts();
// The family a set's font is registered under.
QString family(IconSet set);
// The set's font at a pixel size.
QFont font(IconSet set, int pixel_size);

// A spinning animation for glyph icons: while running it turns the glyph by
// `step_degrees` every `interval_ms` about the icon's centre and repaints the
// widget that shows the icon.
class Spin : public QObject {
    Q_OBJECT

public:
    explicit Spin(QWidget* widget, bool autostart = true, int interval_ms = 10, double step_degrees = 1.0);

    void start();
    void stop();
    bool is_running() const { return timer_.isActive(); }
    double angle() const { return angle_; }
    bool autostart() const { return autostart_; }

public Q_SLOTS:
    // One step of the animation (the timer's tick; tests call it directly).
    void advance();

private:
    QPointer<QWidget> widget_;
    QTimer timer_;
    double step_;
    double angle_ = 0.0;
    bool autostart_;
};

// An icon of one glyph in one colour, optionally spinning.
QIcon icon(Glyph glyph, const QColor& color, Spin* spin = nullptr);
// An icon for checkable buttons: `off` while unchecked, `on` while checked.
QIcon icon(Glyph glyph, const QColor& off, const QColor& on, Spin* spin = nullptr);

}  // namespace tarvix::icon_font
