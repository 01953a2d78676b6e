// Whether the texts shown in a window stand where they can be read: each text
// inside the part of its widget that is on screen (its widget's rectangle, cut
// by every ancestor's), and no text over another widget's text.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <QScrollArea>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "ui/common/elided_caption.h"

namespace tarvix::testing {

struct ShownText {
    QWidget* widget = nullptr;
    QString text;
    QRect needed;     // where the text is drawn, in the root's coordinates
    QRect visible;    // what of its widget can be on screen (a scroll away counts), in the root's coordinates
    QRect on_screen;  // what of its widget is on screen now, in the root's coordinates
    QString elided;   // a button's caption as drawn cut at its end (empty: drawn whole)
};

inline bool is_scroll_viewport(const QWidget* w) {
    const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
    return area != nullptr && area->viewport() == w;
}

// Along one axis, from `start` to `end`: the part of a scroll area's
// contents that a scroll can bring into the part of its viewport on screen
// (`shown`, inside `port`). Contents longer than the viewport move to show
// any of their parts, but none into what the viewport's own ancestors cut
// off; contents that cannot move stay where they are.
struct Extent {
    int start;
    int end;
};
inline Extent reachable(Extent contents, Extent port, Extent shown, bool moves) {
    if (moves && contents.end - contents.start > port.end - port.start)
        return {contents.start + (shown.start - port.start), contents.end - (port.end - shown.end)};
    return {std::max(contents.start, shown.start), std::min(contents.end, shown.end)};
}

// The part of `w` that is not cut away by its ancestors up to `root`, in the
// root's coordinates. Unless `scrolled`, what a scroll area's viewport hides
// is a scroll away, not cut off: the part of the contents that a scroll can
// show counts (a list's rows are cut where its viewport is).
inline QRect visible_part(const QWidget* w, const QWidget* root, bool scrolled = false) {
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    const QWidget* child = w;
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; child = p, p = p->parentWidget()) {
        if (!scrolled && is_scroll_viewport(p)) {
            const QRect shown = visible_part(p, root);
            if (shown.isEmpty()) return {};
            const auto* area = qobject_cast<const QScrollArea*>(p->parentWidget());
            const bool contents = area != nullptr && area->widget() == child;
            const QRect port(p->mapTo(root, QPoint(0, 0)), p->size());
            const QRect c(child->mapTo(root, QPoint(0, 0)), child->size());
            const Extent x = reachable({c.left(), c.right() + 1}, {port.left(), port.right() + 1},
                                     {shown.left(), shown.right() + 1},
                                     contents && area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
            const Extent y = reachable({c.top(), c.bottom() + 1}, {port.top(), port.bottom() + 1},
                                     {shown.top(), shown.bottom() + 1},
                                     contents && area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
            if (x.end <= x.start || y.end <= y.start) return {};
            return r & QRect(x.start, y.start, x.end - x.start, y.end - y.start);
        }
        r &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    }
    return r & root->rect();
}

// Icon-font glyphs (the private use area) are pictures, not texts.
inline bool glyphs_only(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool private_use = (u >= 0xE000 && u <= 0xF8FF) || (u >= 0xDB80 && u <= 0xDFFF);  // planes 15 and 16 too
        if (!c.isSpace() && !private_use) return false;
    }
    return true;
}

// The rectangle a label's text is drawn in, in the label's coordinates
// (blank lines around a text, which some captions carry to stand lower, left out).
inline QRect label_text_rect(const QLabel* label) {
    const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        if (label->wordWrap()) doc.setTextWidth(box.width());
        const QSize size = doc.size().toSize();
        QRect r(QPoint(0, 0), size);
        const Qt::Alignment a = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        const int x = a & Qt::AlignRight ? box.right() + 1 - size.width()
                      : a & Qt::AlignHCenter ? box.left() + (box.width() - size.width()) / 2 : box.left();
        const int y = a & Qt::AlignBottom ? box.bottom() + 1 - size.height()
                      : a & Qt::AlignTop ? box.top() : box.top() + (box.height() - size.height()) / 2;
        r.moveTo(x, y);
        return r;
    }
    const int flags = static_cast<int>(QStyle::visualAlignment(label->layoutDirection(), label->alignment())) |
                      (label->wordWrap() ? Qt::TextWordWrap : 0);
    QString text = label->text();
    while (text.startsWith(QLatin1Char('\n')) && text.endsWith(QLatin1Char('\n'))) text = text.mid(1).chopped(1);
    return label->fontMetrics().boundingRect(box, flags, text);
}

// Every text shown under `root`: labels, buttons, check boxes and radio
// buttons that are visible and carry a text.
inline std::vector<ShownText> shown_texts(QWidget* root) {
    std::vector<ShownText> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Not on screen now, nor a scroll away (outside the window).
        // Windows of their own (toasts, dialogs) are looked at on their own.
        if (!w->isVisibleTo(root) || w->window() != root || w->objectName().startsWith(QLatin1String("qt_")) ||
            visible_part(w, root).isEmpty())
            continue;
        ShownText s{w, {}, {}, visible_part(w, root), visible_part(w, root, true), {}};
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (glyphs_only(label->text()) || !label->pixmap().isNull()) continue;
            s.text = label->text();
            s.needed = label_text_rect(label).translated(w->mapTo(root, QPoint(0, 0)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            // The switches draw a track, not their text.
            if (glyphs_only(button->text()) || w->accessibleName() == QLatin1String("r_swticth") ||
                QLatin1String(w->metaObject()->className()).contains(QLatin1String("Switch")))
                continue;
            s.text = button->text();
            // What the style asks for the text (and icon, indicator) beside the frame.
            const QSize hint = button->sizeHint();
            QRect r(QPoint(0, 0), button->size());
            if (ui::caption_elided(button)) {
                // Cut at its end inside the button's own width.
                s.elided = ui::shown_caption(button);
                r.setWidth(std::min(r.width(), hint.width()));
            } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
                r.setWidth(hint.width());  // drawn from the left
            } else if (hint.width() > r.width()) {
                r = QRect((r.width() - hint.width()) / 2, 0, hint.width(), r.height());  // drawn centred
            }
            if (hint.height() > r.height()) r.setTop(r.top() - (hint.height() - r.height()) / 2), r.setHeight(hint.height());
            s.needed = r.translated(w->mapTo(root, QPoint(0, 0)));
        } else {
            continue;
        }
        out.push_back(s);
    }
    return out;
}

// The widget's name, or its class and its nearest named ancestor's name, and the text.
inline QString describe(const ShownText& s) {
    QString who = s.widget->objectName();
    if (who.isEmpty()) {
        // The class, its place among its named ancestor's widgets of that class, and the ancestor.
        who = QString::fromLatin1(s.widget->metaObject()->className());
        for (const QWidget* p = s.widget->parentWidget(); p != nullptr; p = p->parentWidget())
            if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
                const QList<QWidget*> kin = p->findChildren<QWidget*>();
                qsizetype place = 0;
                for (const QWidget* k : kin) {
                    if (k == s.widget) break;
                    if (k->metaObject() == s.widget->metaObject()) ++place;
                }
                who += QStringLiteral(" %1 in ").arg(place) + p->objectName();
                break;
            }
    }
    return QStringLiteral("%1 \"%2\"").arg(who, QString(s.text).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
}

inline bool ancestor_of(const QWidget* a, const QWidget* b) {
    for (const QWidget* p = b->parentWidget(); p != nullptr; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

// The faults of the texts under `root`: "clipped <widget> ...",
// "elided <widget> ..." (a caption drawn cut at its end, readable only
// in part) and "overlaps <widget> ... / <widget> ...". A pixel of slack across for
// rounding, three down and up for the line's leading and descent, which
// carry no ink in a one-line caption.
inline QStringList text_fit_faults(QWidget* root) {
    const std::vector<ShownText> texts = shown_texts(root);
    QStringList faults;
    for (const ShownText& s : texts) {
        if (!s.visible.adjusted(-1, -3, 1, 3).contains(s.needed))
            faults << QStringLiteral("clipped %1: needs %2x%3 at %4,%5, has %6x%7 at %8,%9")
                          .arg(describe(s))
                          .arg(s.needed.width())
                          .arg(s.needed.height())
                          .arg(s.needed.x())
                          .arg(s.needed.y())
                          .arg(s.visible.width())
                          .arg(s.visible.height())
                          .arg(s.visible.x())
                          .arg(s.visible.y());
    }
    for (const ShownText& s : texts)
        if (!s.elided.isEmpty()) faults << QStringLiteral("elided %1: shows \"%2\"").arg(describe(s), s.elided);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText& a = texts[i];
            const ShownText& b = texts[j];
            if (ancestor_of(a.widget, b.widget) || ancestor_of(b.widget, a.widget)) continue;
            // Only what is on screen now can stand over another text.
            const QRect common = (a.needed & a.on_screen) & (b.needed & b.on_screen);
            if (common.width() > 1 && common.height() > 3)
                faults << QStringLiteral("overlaps %1 / %2").arg(describe(a), describe(b));
        }
    }
    faults.sort();
    return faults;
}

}  // namespace tarvix::testing
