/*
 * Translates a hot key's list of key names into an X11 modifier mask and one keysym.
 * parse_combination walks the list once, first trying each name as a modifier and otherwise
 * handing it to keysym_of, which tries single characters, then the name table, then function keys.
 * A keysym of 0 means "none" throughout, both for an unknown name and for a main key not seen yet.
 */
#include "core/platform/host/x11_key_names.h"

#include <array>
#include <utility>

#include "core/platform/global_hotkeys.h"

// X11 headers last: their macros break Qt headers included after them.
#include <X11/X.h>
#include <X11/keysym.h>

namespace tarvix::platform {

namespace {

struct Named {
    const char* name;
    unsigned long keysym;
};

// Qt's enumerator names of keys that produce text, beyond letters and digits.
constexpr std::array<Named, 39> named_keys{{
    {"Space", XK_space},           {"Exclam", XK_exclam},         {"QuoteDbl", XK_quotedbl},
    {"NumberSign", XK_numbersign}, {"Dollar", XK_dollar},         {"Percent", XK_percent},
    {"Ampersand", XK_ampersand},   {"Apostrophe", XK_apostrophe}, {"ParenLeft", XK_parenleft},
    {"ParenRight", XK_parenright}, {"Asterisk", XK_asterisk},     {"Plus", XK_plus},
    {"Comma", XK_comma},           {"Minus", XK_minus},           {"Period", XK_period},
    {"Slash", XK_slash},           {"Colon", XK_colon},           {"Semicolon", XK_semicolon},
    {"Less", XK_less},             {"Equal", XK_equal},           {"Greater", XK_greater},
    {"Question", XK_question},     {"At", XK_at},                 {"BracketLeft", XK_bracketleft},
    {"Backslash", XK_backslash},   {"BracketRight", XK_bracketright}, {"AsciiCircum", XK_asciicircum},
    {"Underscore", XK_underscore}, {"QuoteLeft", XK_grave},       {"BraceLeft", XK_braceleft},
    {"Bar", XK_bar},               {"BraceRight", XK_braceright}, {"AsciiTilde", XK_asciitilde},
    {"Return", XK_Return},         {"Enter", XK_KP_Enter},        {"Tab", XK_Tab},
    {"Backspace", XK_BackSpace},   {"Escape", XK_Escape},         {"Delete", XK_Delete},
}};

// Matched exactly, in lower case: "Shift" is no modifier and would be looked up as a main key,
// which fails.
constexpr std::array<std::pair<const char*, unsigned>, 4> modifier_names{{
    {"window", Mod4Mask},
    {"control", ControlMask},
    {"shift", ShiftMask},
    {"alt", Mod1Mask},
}};

}  // namespace

unsigned long keysym_of(const QString& name) {
    if (name.size() == 1) {
        const QChar c = name.front();
        // Names are upper case but give the lower-case keysym: "C" becomes XK_a + 2, which is
        // XK_c. Shift is carried by the modifier mask alone.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return XK_a + static_cast<unsigned long>(c.unicode() - 'A');
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return XK_0 + static_cast<unsigned long>(c.unicode() - '0');
        return 0;
    }
    for (const Named& k : named_keys) {
        if (name == QLatin1String(k.name)) return k.keysym;
    }
    // A lone "F" never gets here; the single-character branch has already taken it as the letter.
    if (name.startsWith(QLatin1Char('F'))) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        // Comparing with the number written out again refuses other spellings that toInt accepts,
        // such as "F05". "F12" gives XK_F1 + 11, as the function keysyms are consecutive.
        if (ok && n >= 1 && n <= 24 && name.mid(1) == QString::number(n)) return XK_F1 + static_cast<unsigned long>(n - 1);
    }
    return 0;
}

Result<X11Combination> parse_combination(const QStringList& keys) {
    X11Combination combo;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& name = keys[i];
        bool is_modifier = false;
        for (const auto& [mod_name, mask] : modifier_names) {
            if (name == QLatin1String(mod_name)) {
                // A modifier named twice sets the same bit again, so duplicates are accepted.
                combo.modifiers |= mask;
                is_modifier = true;
            }
        }
        if (is_modifier) {
            // A keysym already set means the main key has passed, so ["control", "C", "shift"]
            // fails here.
            if (combo.keysym != 0) {
                return Error(ErrorKind::invalid_argument, "a modifier after the main key in " + hotkey_text(keys).toStdString());
            }
            continue;
        }
        if (combo.keysym != 0) {
            return Error(ErrorKind::invalid_argument, "two main keys in " + hotkey_text(keys).toStdString());
        }
        combo.keysym = keysym_of(name);
        if (combo.keysym == 0) {
            return Error(ErrorKind::invalid_argument, "no key is named " + name.toStdString());
        }
    }
    // Reached with 0 only for an empty list or one of modifiers alone; unknown names have returned
    // above.
    if (combo.keysym == 0) {
        return Error(ErrorKind::invalid_argument, "no main key in " + hotkey_text(keys).toStdString());
    }
    return combo;
}

}  // namespace tarvix::platform
