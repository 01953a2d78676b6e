/*
 * Shows the logger's HTML lines in a text pane and keeps their colours fit for the current theme.
 * Lines arrive through the connection made by register_log_console and are appended to the
 * document; its contentsChange signal then leads to shade, which recolours just the new text.
 * change_them stores the theme and runs shade over the whole document, so old and new lines follow
 * the same rule. The shading_ flag keeps shade's own edits from starting it again.
 */
#include "ui/views/hardware_panel/info_frame.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

#include <utility>
#include <vector>

#include "core/common/hardware_view.h"
#include "core/common/my_logger.h"
#include "ui/common/theme.h"

namespace tarvix::ui {

void register_log_console(QTextBrowser* console) {
    // Static, so that a later call can drop the previous pane's connection; otherwise both panes
    // would receive each line. On the first call it is empty and the disconnect does nothing.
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
    // Beyond this limit the document drops its oldest blocks as new ones are appended.
    log_console->document()->setMaximumBlockCount(max_lines);
    // Every line as it comes, however it was written to the pane.
    connect(log_console->document(), &QTextDocument::contentsChange, this,
            [this](int from, int, int added) { shade(from, added); });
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
    // The size is read from the parent at this call only; a later resize of the parent does not
    // reach the pane until set_show runs again.
    const QSize p = parentWidget()->size();
    setGeometry(0, 0, p.width(), hardware_view::console_height(p.height(), false));
    setVisible(true);
    raise();
}

void InfoFrame::clear() { log_console->clear(); }

void InfoFrame::change_them(bool light_theme) {
    light_theme_ = light_theme;
    QTextDocument* doc = log_console->document();
    // The default sheet applies only to HTML inserted from now on, so the links already shown are
    // recoloured by the shade call below.
    doc->setDefaultStyleSheet(QStringLiteral("a {color: %1; }").arg(theme::help_link_colour(light_theme)));
    shade(0, doc->characterCount());
}

void InfoFrame::shade(int from, int length) {
    if (shading_ || length <= 0) return;
    // Each colour either theme shows, to the one this theme shows.
    std::vector<std::pair<QColor, QColor>> to_theme;
    // Both variants of a colour map to the one to show, so the same table serves a switch in
    // either direction. On a dark theme the light variant turns back into the dark one, and the
    // dark one maps to itself.
    const auto pair = [&](const QString& dark, const QString& light) {
        const QColor shown(light_theme_ ? light : dark);
        to_theme.emplace_back(QColor(dark), shown);
        to_theme.emplace_back(QColor(light), shown);
    };
    for (const char* level : console_colour::levels)
        pair(QString::fromLatin1(level), hardware_view::readable_console_colour(QString::fromLatin1(level), true));
    pair(theme::help_link_colour(false), theme::help_link_colour(true));

    QTextDocument* doc = log_console->document();
    const int end = from + length;
    struct Change {
        int position, length;
        QColor colour;
    };
    // Changes are collected first and applied afterwards, because merging a format can split or
    // join the fragments the loop is walking over.
    std::vector<Change> changes;
    // findBlock gives the block that contains `from`, so whole paragraphs are checked even when
    // the range starts inside one.
    for (QTextBlock b = doc->findBlock(from); b.isValid() && b.position() < end; b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QBrush brush = f.charFormat().foreground();
            if (brush.style() != Qt::SolidPattern) continue;
            for (const auto& [any, shown] : to_theme)
                if (brush.color() == any) {
                    // A fragment already in the right shade needs no edit, and the first match
                    // settles it.
                    if (any != shown) changes.push_back({f.position(), f.length(), shown});
                    break;
                }
        }
    if (changes.empty()) return;
    // Each merge makes the document emit contentsChange, which calls shade again; the flag makes
    // that inner call return at once.
    shading_ = true;
    QTextCursor cursor(doc);
    for (const Change& c : changes) {
        cursor.setPosition(c.position);
        cursor.setPosition(c.position + c.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(c.colour);
        // Merging sets the foreground alone, so links, weight and other formatting survive.
        cursor.mergeCharFormat(format);
    }
    shading_ = false;
}

}  // namespace tarvix::ui
