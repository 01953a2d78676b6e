// The main window's form and style sheet ask for Windows fonts ("Segoe UI",
// "Microsoft YaHei"), which this platform does not have; Qt would fall back
// to its widest common sans-serif and clip captions sized for them. Each is
// replaced, for this program alone, by the packaged font that fits the
// form's captions best (scripts/install brings them), with a second choice
// where the first may be missing.
#pragma once

#include <QStringList>

#include <vector>

namespace tarvix::ui {

// The families put in place of each Windows family, first choice first.
struct FontSubstitute {
    const char* family;
    QStringList substitutes;
};
const std::vector<FontSubstitute>& form_font_substitutes();

// Registers the substitutes with QFont (the GUI application exists); once at
// start-up, before the main window is built.
void substitute_form_fonts();

}  // namespace tarvix::ui
