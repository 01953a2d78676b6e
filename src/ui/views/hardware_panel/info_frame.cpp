#include "ui/views/hardware_panel/info_frame.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextBrowser>

#include "core/common/hardware_view.h"
#include "core/common/my_logger.h"
#include "ui/common/theme.h"

namespace tarvix::ui {

void register_log_console(QTextBrowser* console) {
    static QMetaObject::Connection connection;
    QObject::disconnect(connection);
    // The console as the receiver's context: lines from other threads are
    // queued to the GUI thread in the order they were written, and the
    // connection ends with the console.
    connection = QObject::connect(&logger(), &MyLogger::console_line, console,
                                  [console](const QString& html) { console->append(html); });
}

InfoFrame::InfoFrame(QWidget* parent, int radius, int padding_border) : QBorderFrame(parent, radius, padding_border) {
    setObjectName(QStringLiteral("console_log_container"));
    lay = new QHBoxLayout;
    lay->setSpacing(0);
    lay->setContentsMargins(0, 0, 0, 0);
    log_console = new QTextBrowser;
    log_console->setObjectName(QStringLiteral("console_log_panel"));
    log_console->setUndoRedoEnabled(false);
    log_console->setReadOnly(true);
    log_console->setOpenExternalLinks(true);
    log_console->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    log_console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    change_them(false);
    log_console->document()->setMaximumBlockCount(max_lines);
    lay->addWidget(log_console);
    setLayout(lay);
    hide();
    register_log_console(log_console);
}

void InfoFrame::set_show(int status) {
    if (status == 0) {
        hide();
        return;
    }
    const QSize p = parentWidget()->size();
    setGeometry(0, 0, p.width(), hardware_view::console_height(p.height(), false));
    setVisible(true);
    raise();
}

void InfoFrame::clear() { log_console->clear(); }

void InfoFrame::change_them(bool light_theme) {
    log_console->document()->setDefaultStyleSheet(QStringLiteral("a {color: %1; }").arg(theme::help_link_colour(light_theme)));
}

}  // namespace tarvix::ui
