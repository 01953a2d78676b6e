// One dot of the body diagram: the state of its tracker slot by its fill
// (off, live, standing in for another place), the selection by a ring, and a
// click turned into a selection request to its view. The four spare dots
// (slots 11 to 14) can be dragged onto a drop area of the view; a drop on a
// free one records the replacement in the view's map and in the setting
// node_replace_config, a drop anywhere else sends the dot home.
//
// GUI thread only. The view creates the 15 dots once and owns them through
// its scene.
#pragma once

#include <QBrush>
#include <QColor>
#include <QGraphicsEllipseItem>
#include <QPointF>

#include <optional>

namespace tarvix::ui {

class SkeletonView;

class CustomEllipseItem : public QGraphicsEllipseItem {
public:
    // (x, y): top-left of the home rectangle in scene coordinates; `radius`:
    // its width and height (the dot's diameter); `color`: the live fill.
    CustomEllipseItem(double x, double y, double radius, QColor color, QColor select_color, int item_id,
                      SkeletonView* parent, bool drag = false);

    // Moves the dot so that its rectangle's top-left stands at `new_pos`.
    void update_origin_position(QPointF new_pos);
    void change_them(bool is_light_style);
    void change_select_status(bool st);
    void change_enable(bool en, bool init = false);
    void change_item_select();

    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    int item_id() const { return item_id_; }
    int replace_id() const { return replace_id_; }
    bool selected() const { return selected_; }
    bool enabled() const { return enabled_; }
    bool drag() const { return drag_; }
    QPointF start() const { return start_; }
    QPointF center() const { return center_; }
    double radius_attach() const { return radius_attach_; }
    QColor color() const { return color_; }
    QColor color_on() const { return color_on_; }
    QColor color_off() const { return color_off_; }
    QColor replace_color() const { return replace_color_; }
    int color_alpha() const { return color_alpha_; }
    QColor select_color() const { return select_color_; }

    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    // Back to the place the saved map gives this dot, home when it has none.
    void return_to_saved_place();
    void go_home();

    QPointF start_;
    QPointF center_;
    SkeletonView* parent_;
    double radius_;
    double radius_attach_;
    QColor color_off_{60, 60, 60};
    QColor color_on_;
    QColor color_;
    QColor replace_color_{200, 200, 0};
    int color_alpha_ = 28;
    bool drag_;
    bool enabled_ = false;
    int replace_id_ = -1;
    std::optional<QPointF> press_pos_;
    bool selected_ = false;
    QColor select_color_;
    QColor given_select_color_;  // the ring of the dark themes
    int item_id_;
};

}  // namespace tarvix::ui
