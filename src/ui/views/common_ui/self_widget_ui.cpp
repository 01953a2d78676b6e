#include "ui/views/common_ui/self_widget_ui.h"

#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>

namespace tarvix::ui {

QBorderFrame::QBorderFrame(QWidget* parent, int radius_, int padding_border_)
    : QFrame(parent), radius(radius_), padding_border(padding_border_) {}

void QBorderFrame::resizeEvent(QResizeEvent* event) {
    QPainterPath path;
    const QRectF r = QRectF(QPointF(0, 0), QSizeF(event->size())).adjusted(padding_border, padding_border,
                                                                           -padding_border, -padding_border);
    path.addRoundedRect(r, radius, radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    QFrame::resizeEvent(event);
}

}  // namespace tarvix::ui
