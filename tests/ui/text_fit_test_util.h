// Whether the texts shown in a window stand where they can be read: each text
// inside the part of its widget that is on screen (its widget's rectangle, cut
// by every ancestor's), and no text over another widget's text.
#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QRect>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <vector>

namespace tarvix::testing {

struct ShownText {
    QWidget* widget = nullptr;
    QString text;
    QRect needed;   // where the text is drawn, in the root's coordinates
    QRect visible;  // what of its widget is on screen, in the root's coordinates
};

// The part of `w` that is not cut away by its ancestors up to `root`, in the
// root's coordinates.
inline QRect visible_part(const QWidget* w, const QWidget* root) {
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    for (const QWidget* p = w->parentWidget(); p != nullptr && p != root; p = p->parentWidget())
        r &= QRect(p->mapTo(root, QPoint(0, 0)), p->size());
    return r & root->rect();
}

// The rectangle a label's text is drawn in, in the label's coordinates.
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
    return label->fontMetrics().boundingRect(box, flags, label->text());
}

// Every text shown under `root`: labels, buttons, check boxes and radio
// buttons that are visible and carry a text.
inline std::vector<ShownText> shown_texts(QWidget* root) {
    std::vector<ShownText> out;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root) || w->objectName().startsWith(QLatin1String("qt_"))) continue;
        ShownText s{w, {}, {}, visible_part(w, root)};
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->text().trimmed().isEmpty()) continue;
            s.text = label->text();
            s.needed = label_text_rect(label).translated(w->mapTo(root, QPoint(0, 0)));
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().trimmed().isEmpty()) continue;
            s.text = button->text();
            // What the style asks for the text (and icon, indicator) beside the frame.
            const QSize hint = button->sizeHint();
            QRect r(QPoint(0, 0), button->size());
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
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

inline QString describe(const ShownText& s) {
    return QStringLiteral("%1 \"%2\"").arg(s.widget->objectName().isEmpty() ? QString::fromLatin1(s.widget->metaObject()->className())
                                                                           : s.widget->objectName(),
                                          QString(s.text).replace(QLatin1Char('\n'), QStringLiteral("\\n")));
}

inline bool ancestor_of(const QWidget* a, const QWidget* b) {
    for (const QWidget* p = b->parentWidget(); p != nullptr; p = p->parentWidget())
        if (p == a) return true;
    return false;
}

// The faults of the texts under `root`: "clipped <widget> ..." and
// "overlaps <widget> ... / <widget> ...". One pixel of slack for rounding.
inline QStringList text_fit_faults(QWidget* root) {
    const std::vector<ShownText> texts = shown_texts(root);
    QStringList faults;
    for (const ShownText& s : texts) {
        if (!s.visible.adjusted(-1, -1, 1, 1).contains(s.needed))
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
    for (std::size_t i = 0; i < texts.size(); ++i) {
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const ShownText& a = texts[i];
            const ShownText& b = texts[j];
            if (ancestor_of(a.widget, b.widget) || ancestor_of(b.widget, a.widget)) continue;
            const QRect common = (a.needed & a.visible) & (b.needed & b.visible);
            if (common.width() > 1 && common.height() > 1)
                faults << QStringLiteral("overlaps %1 / %2").arg(describe(a), describe(b));
        }
    }
    faults.sort();
    return faults;
}

}  // namespace tarvix::testing
