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
    // The console's links in the theme's help-link colour (the light themes'
    // console is near white, where the dark themes' lightblue reads at
    // 1.5:1). Lines written before keep the colour they were written in.
    void change_them(bool light_theme);

    QHBoxLayout* lay = nullptr;
    QTextBrowser* log_console = nullptr;
};

}  // namespace tarvix::ui
