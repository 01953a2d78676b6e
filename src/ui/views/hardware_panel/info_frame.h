// The log console: a read-only rich-text pane over the top of the view panel
// that shows the log's console lines (one HTML paragraph each, coloured by
// level, optionally ending in a help link). Built hidden; set_show shows it
// over its parent, clear empties it.
//
// GUI thread only. Lines written on other threads reach the pane through the
// logger's queued console_line signal. The document keeps the latest
// max_lines lines, so a long run does not grow it without end.
#pragma once

#include "ui/views/common_ui/self_widget_ui.h"

class QHBoxLayout;
class QTextBrowser;

namespace tarvix::ui {

// Makes `console` the pane the logger writes its console lines to, in place
// of any pane registered before.
void register_log_console(QTextBrowser* console);

class InfoFrame : public QBorderFrame {
    Q_OBJECT

public:
    static constexpr int max_lines = 5000;

    // `parent` is required: the console sizes itself from it.
    explicit InfoFrame(QWidget* parent, int radius = 20, int padding_border = 0);

    // The log switch's check state (0 off, 1 and 2 on).
    void set_show(int status);
    void clear();
    void add_info() {}
    // The console's lines in the theme's shades: on the light themes'
    // near-white console the level colours (hardware_view::
    // readable_console_colour) and the links (theme::help_link_colour) take
    // shades that read there, on the dark themes their own names. The lines
    // already shown change with it; the logger's lines stay as written.
    void change_them(bool light_theme);

    QHBoxLayout* lay = nullptr;
    QTextBrowser* log_console = nullptr;

private:
    // Gives the text in [from, from + length) the current theme's shades.
    void shade(int from, int length);

    bool light_theme_ = false;
    bool shading_ = false;  // shade's own format changes are no new text
};

}  // namespace tarvix::ui
