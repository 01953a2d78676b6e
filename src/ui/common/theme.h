// Theme computation: a theme is a colour table (":/theme/qss/<name>.css")
// mapping each colour of the base sheet (":/theme/qss/dark.qss") to the
// theme's colour. The main window reads the table, builds the map with
// extract_background_colors and, when the map is not empty, sets
// themed_sheet(base, map, name) on its root widget.
//
// Plain text functions; any thread.
#pragma once

#include <QString>

#include <utility>
#include <vector>

#include "core/manager/form_names.h"

class QWidget;

namespace tarvix::theme {

inline constexpr char base_sheet_path[] = ":/theme/qss/dark.qss";
inline constexpr char accent_colour[] = "#49E9FF";

// Base colour to theme colour, in the order of the table's lines.
using ColorMap = std::vector<std::pair<QString, QString>>;

// The colour pairs of a table's text: empty when the text holds "use: false";
// otherwise one pair per line beginning "background" (after white space) with
// at least two "#rrggbb" colours, the first two of them. A base colour met
// again takes the later theme colour and keeps its first place.
ColorMap extract_background_colors(const QString& file_content);

// The base sheet with every base colour replaced by its theme colour (exact
// text, in map order, each replacement on the result of the one before), the
// accent's "rgba(73,233,255" forms rewritten with the theme accent's numbers
// (left alone when the map has no accent row), and for themes whose name
// begins "light" the logo "logo_w.svg" swapped for "logo_w_white.svg".
QString themed_sheet(const QString& base_sheet, const ColorMap& colors, const QString& theme_name);

// ":/theme/qss/" + name + ".css".
QString table_path(const QString& theme_name);

// A resource read whole and decoded as UTF-8; empty text when it does not
// exist or cannot be read.
QString read_text(const QString& path);

// The form's own sheet: all rules of the main style sheet, the help-link rule
// included (the base sheet has every rule but that one).
QString main_style_sheet();

// The colour of the help links' text ("Help documentation"): a label draws
// a link in its palette's link colour, not in its sheet's colour, so the
// link carries it. On the dark themes the sheet's lightblue; on the light
// themes' panels that reads at 1.5:1, so there the nearest shade of it (its
// hue and saturation, darker) that reaches 4.5:1.
QString help_link_colour(bool light_theme);

// The form's state dots whose sheets the workers set: the Status panel's
// connect icon and the SteamVR dot.
inline constexpr const char* state_dots[] = {"connect_status_icon", form::vr_status_dot};

// A state dot's sheet as the theme shows it. The workers draw a live dot in
// rgb(0,255,38), which the light themes' panels show at 1.3:1: there it takes
// the detail panel's live green (hardware_view::live_dot_colour). Every other
// sheet, and every sheet on the dark themes, is returned as it is.
QString state_dot_sheet(const QString& sheet, bool light_theme);

// The background of `sheet`'s first rule for `selector` (its first
// declaration); empty when it has none.
QString rule_background(const QString& sheet, const QString& selector);

// A window of its own (a dialog, a message box) in the main window's theme:
// `sheet` (the main window's) with `window`'s ground painted in the main
// window's (its rules name the main window's widgets). Nothing when `sheet`
// is empty.
void wear_main_theme(QWidget& window, const QString& sheet);

}  // namespace tarvix::theme
