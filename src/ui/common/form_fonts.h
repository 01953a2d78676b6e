// The main window's form and style sheet ask for Windows fonts ("Segoe UI",
// "Microsoft YaHei"), which this platform does not have; Qt would fall back
// to its widest common sans-serif and clip captions sized for them. Each is
// replaced, for this program alone, by the packaged font that fits the
// form's captions best (scripts/install brings them), with a second choice
// where the first may be missing.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace tarvix::ui {

// The families put in place of each Windows family, first choice first.
struct FontSubstitute {
    const char* family;
    QStringList substitutes;
};
const std::vector<FontSubstitute>& form_font_substitutes();

// The families of the style sheet's universal rule, in its order.
QStringList form_font_families();

// Registers the substitutes with QFont (the GUI application exists); once at
// start-up, before the main window is built.
void substitute_form_fonts();

// The font work of start-up, once the application exists and before the
// main window is built: the form's substitutes put in place, the monospace
// and icon fonts registered, the font database populated and the fallback
// families of the form's fonts worked out for Latin and Han text (each
// would be done anyway while the window is built). Returns the monospace
// font's id, -1 when it could not be registered. GUI thread.
int ready_fonts(const QString& mono_font);

}  // namespace tarvix::ui
