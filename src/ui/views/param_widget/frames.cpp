/*
 * The constructors here do nearly all the work: each builds its layout or limits once, and the two
 * add_widgets methods append to that same layout later. Adding a widget to a layout installed on a
 * frame makes it that frame's child, so it is deleted with the frame. Accessible names are set as
 * hooks for style sheet selectors.
 */
#include "ui/views/param_widget/frames.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace tarvix::ui {

MySlider::MySlider(QWidget* parent) : QSlider(parent) {}

// The base handler is left out on purpose, since it would change the value.
void MySlider::wheelEvent(QWheelEvent* event) { event->ignore(); }

Span::Span(int width, QWidget* parent) : QFrame(parent) {
    setMinimumWidth(width);
    setMaximumWidth(width);
}

Margin::Margin(int height, QWidget* parent) : QFrame(parent), lay(new QHBoxLayout(this)), margin_line(new QFrame(this)) {
    lay->setContentsMargins(15, 3, 15, 3);
    margin_line->setFixedHeight(height);
    margin_line->setAccessibleName(QStringLiteral("margin_frame"));
    lay->addWidget(margin_line);
}

HLayout::HLayout(const QList<QWidget*>& widgets, int space, QWidget* parent, bool border)
    : QFrame(parent), lay(new QHBoxLayout(this)) {
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(space);
    for (QWidget* w : widgets) lay->addWidget(w);
    if (border) {
        setAccessibleName(QStringLiteral("hlay_container"));
        // Selecting by accessible name keeps the outline off the children; a bare border rule
        // would be passed down to them.
        setStyleSheet(QStringLiteral(
            "QFrame[accessibleName=\"hlay_container\"] {border: 1px solid rgb(73,233,255); border-radius:4px;}"));
    }
}

void HLayout::add_widgets(const QList<QWidget*>& widgets, const QList<int>& stretch) {
    for (QWidget* w : widgets) lay->addWidget(w);
    // With two widgets already in place and one added, {1, 0, 2, 5} sets items 0 to 2 and drops
    // the 5.
    for (int i = 0; i < stretch.size() && i < lay->count(); ++i) lay->setStretch(i, stretch[i]);
}

VLayout::VLayout(const QList<QWidget*>& widgets, int space, QWidget* parent) : QFrame(parent), lay(new QVBoxLayout(this)) {
    lay->setContentsMargins(3, 3, 3, 3);
    lay->setSpacing(space);
    setAccessibleName(QStringLiteral("setting_frame"));
    for (QWidget* w : widgets) lay->addWidget(w);
}

void VLayout::add_widgets(const QList<QWidget*>& widgets) {
    for (QWidget* w : widgets) lay->addWidget(w);
}

}  // namespace tarvix::ui
