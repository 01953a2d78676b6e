/*
 * Draws and moves one dot of a body diagram, while its SkeletonView holds the replacement map and
 * rules on the selection. The item's rectangle stays at its home coordinates and only pos()
 * changes, so pos (0, 0) is home and other places are offsets from start_ or center_. State
 * changes pick a colour and store it in the item's brush, which paint() reads. In a drag the moves
 * only preview a place; a release that is no click then updates and saves the view's map, or sends
 * the dot home.
 */
#include "ui/views/hardware_panel/custom_ellipse_item.h"

#include <QCursor>
#include <QGraphicsBlurEffect>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include "core/common/hardware_view.h"
#include "ui/views/hardware_panel/skeleton_view.h"

namespace tarvix::ui {

namespace hv = hardware_view;

namespace {
// Alpha of a standing-in dot whose tracker went off (the theme's own dimmed
// alpha applies only after a theme change).
constexpr int off_alpha = 28;
}  // namespace

// `radius` is the full width: 40 at x = 100 puts the centre at 120 and gives a snapping distance
// of 28. color_ can copy color_off_ because that member is declared earlier and already has its
// default. The view must be ready to answer saved_target() and adopt_area_map() before it makes a
// dot, since both are asked here.
CustomEllipseItem::CustomEllipseItem(double x, double y, double radius, QColor color, QColor select_color,
                                     int item_id, SkeletonView* parent, bool drag)
    : QGraphicsEllipseItem(x, y, radius, radius),
      start_(x, y),
      center_(x + radius / 2, y + radius / 2),
      parent_(parent),
      radius_(radius),
      radius_attach_(radius * 0.7),
      color_on_(color),
      color_(color_off_),
      drag_(drag),
      select_color_(select_color),
      given_select_color_(select_color),
      item_id_(item_id) {
    replace_color_.setAlpha(color_alpha_);
    if (const std::optional<int> target = parent_->saved_target(item_id_)) {
        replace_id_ = *target;
        setPos(parent_->adopt_area_map().at(replace_id_) - start_);
        setBrush(QBrush(replace_color_));
    } else {
        setBrush(QBrush(color_off_));
    }
    setFlag(QGraphicsItem::ItemIsSelectable);
    if (drag_) setFlag(QGraphicsItem::ItemIsMovable);
    auto* blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(1.5);
    setGraphicsEffect(blur);
    setCursor(Qt::PointingHandCursor);
}

// The rectangle already carries start_, so it is taken off here; otherwise the home offset would
// count twice.
void CustomEllipseItem::update_origin_position(QPointF new_pos) { setPos(new_pos - start_); }

void CustomEllipseItem::change_them(bool is_light_style) {
    // On the light themes' near-white ground the stand-in's yellow and the
    // ring's cyan of the dark themes cannot be seen: each takes the nearest
    // shade of its hue that reads there.
    if (is_light_style) {
        color_off_ = QColor(180, 180, 180);
        color_on_ = QColor(0, 150, 15);
        replace_color_ = QColor(121, 121, 0);
        color_alpha_ = 110;
        select_color_ = QColor(40, 127, 139);
    } else {
        color_off_ = QColor(60, 60, 60);
        color_on_ = QColor(0, 250, 39);
        replace_color_ = QColor(200, 200, 0);
        color_alpha_ = 60;
        select_color_ = given_select_color_;
    }
    // color_ and the brush hold copies of palette entries, so both are derived again once the
    // palette has changed.
    color_ = enabled_ ? color_on_ : color_off_;
    replace_color_.setAlpha(enabled_ ? 255 : color_alpha_);
    setBrush(QBrush(replace_id_ == -1 ? color_ : replace_color_));
    update();
}

void CustomEllipseItem::change_select_status(bool st) {
    if (st == selected_) return;
    selected_ = st;
    update();
}

// With `init` the colours are stored but the brush keeps its old fill until a later call sets it.
void CustomEllipseItem::change_enable(bool en, bool init) {
    bool changed = false;
    if (en && !enabled_) {
        color_ = color_on_;
        replace_color_.setAlpha(255);
        changed = true;
    } else if (!en && enabled_) {
        color_ = color_off_;
        replace_color_.setAlpha(off_alpha);
        changed = true;
    }
    enabled_ = en;
    if (changed && !init) {
        setBrush(QBrush(replace_id_ == -1 ? color_ : replace_color_));
        update();
    }
}

// Only asks for the opposite state; the ring changes when change_select_status() is called.
void CustomEllipseItem::change_item_select() { parent_->on_item_select_change(item_id_, !selected_); }

void CustomEllipseItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*) {
    if (selected_) {
        painter->setPen(QPen(select_color_, 2));
        painter->setBrush(Qt::NoBrush);
        // For a rectangle 40 wide the ring is 30 across and the dot below 24. The ring's pen stays
        // set, so a selected dot is outlined in the same colour.
        painter->drawEllipse(rect().adjusted(5, 5, -5, -5));
    } else {
        painter->setPen(Qt::NoPen);
    }
    QBrush fill = brush();
    // Darkens a copy of the brush, so the hover shade goes away by itself when the pointer leaves.
    if (option->state & QStyle::State_MouseOver) fill.setColor(fill.color().darker(150));
    painter->setBrush(fill);
    painter->drawEllipse(rect().adjusted(8, 8, -8, -8));
}

void CustomEllipseItem::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    press_pos_ = event->pos();
    if (drag_) setBrush(QBrush(replace_color_));
    QGraphicsEllipseItem::mousePressEvent(event);
}

void CustomEllipseItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
    // The base class moves the item first, so that the positions set below have the last word.
    QGraphicsEllipseItem::mouseMoveEvent(event);
    if (!drag_) return;
    const QPointF p = event->scenePos();
    if (const auto area = hv::snap_area(parent_->adopt_area_calculate(), p, radius_attach_)) {
        setPos(area->centre - center_);
        // A preview only: the view's map is untouched until the release.
        replace_id_ = area->target;
    } else if ((p - center_).manhattanLength() <= radius_attach_) {
        // Near home the dot snaps back. With a distance of 28, an offset of 20 across and 8 down
        // still snaps, 20 and 9 does not.
        setPos(0, 0);
    } else {
        setPos(p - center_);
    }
}

void CustomEllipseItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
    const bool click = press_pos_ && (event->pos() - *press_pos_).manhattanLength() < 1;
    if (click) {
        change_item_select();
        QGraphicsEllipseItem::mouseReleaseEvent(event);
        // A click changes no replacement: the dot shows again what is in force.
        if (drag_) return_to_saved_place();
        return;
    }
    QGraphicsEllipseItem::mouseReleaseEvent(event);
    if (!drag_) return;
    std::map<int, int>& config = parent_->replace_config();
    if (const auto area = hv::drop_area(parent_->adopt_area_calculate(), event->scenePos(), radius_attach_, config)) {
        replace_id_ = area->target;
        // `config` refers to the view's own map, so the entry has to be in place before the save.
        // The dot keeps the position the last move gave it.
        config[item_id_] = replace_id_;
        parent_->save_replace_config();
        return;
    }
    go_home();
    // Saves only when an entry was really removed; a dot that had no replacement causes no write.
    if (config.erase(item_id_) > 0) parent_->save_replace_config();
}

void CustomEllipseItem::return_to_saved_place() {
    if (const std::optional<int> target = parent_->saved_target(item_id_)) {
        replace_id_ = *target;
        setPos(parent_->adopt_area_map().at(replace_id_) - start_);
        setBrush(QBrush(replace_color_));
        return;
    }
    replace_id_ = -1;
    setPos(0, 0);
    setBrush(QBrush(color_));
}

// Resets the dot alone and leaves the view's map to the caller.
void CustomEllipseItem::go_home() {
    setPos(0, 0);
    replace_id_ = -1;
    color_ = enabled_ ? color_on_ : color_off_;
    replace_color_.setAlpha(enabled_ ? 255 : off_alpha);
    setBrush(QBrush(color_));
}

}  // namespace tarvix::ui
