// Where Tab goes in a window, and where it goes by the form: the widgets a
// test names (those `counts` takes), in the order of the focus chain from
// the root, and in the form's order (the tree's, depth first, a stack's
// pages by their index: showing a page raises it among its siblings).
#pragma once

#include <QStackedWidget>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace tarvix::testing {

using CountsForTab = std::function<bool(const QWidget*)>;

inline QStringList tab_order(QWidget& root, const CountsForTab& counts) {
    QStringList out;
    for (QWidget* w = root.nextInFocusChain(); w != &root; w = w->nextInFocusChain())
        if (counts(w)) out << w->objectName();
    return out;
}

inline void form_order(const QWidget& w, const CountsForTab& counts, QStringList& out) {
    QList<const QWidget*> children;
    if (const auto* stack = qobject_cast<const QStackedWidget*>(&w)) {
        for (int i = 0; i < stack->count(); ++i) children << stack->widget(i);
    } else {
        for (const QObject* o : w.children())
            if (const auto* child = qobject_cast<const QWidget*>(o)) children << child;
    }
    for (const QWidget* child : children) {
        if (counts(child)) out << child->objectName();
        form_order(*child, counts, out);
    }
}

}  // namespace tarvix::testing
