// The body diagram: an outline picture of a standing figure with one dot per
// tracker slot. A click on a dot selects its slot (reported through the
// callback given at construction); the four spare dots can be dragged onto
// the drop areas beside the other places and the two shoulder spots, which
// the setting node_replace_config then records. The foot dots move to the
// shoulders while replace_foot_as_shoulder is on.
//
// The scene is built once, at the view's first resize, for that size; later
// resizes only fit it into the view. The two pictures are decoded on threads
// of their own from construction on, while the rest of the window is built.
// GUI thread only.
#pragma once

#include <QColor>
#include <QGraphicsView>
#include <QPixmap>
#include <QString>

#include <QImage>

#include <functional>
#include <future>
#include <map>
#include <optional>
#include <vector>

#include "core/common/hardware_view.h"

class QBoxLayout;
class QGraphicsPixmapItem;
class QGraphicsScene;

namespace tarvix {
class Config;
}

namespace tarvix::ui {

class CustomEllipseItem;

class SkeletonView : public QGraphicsView {
    Q_OBJECT

public:
    using SelectCallback = std::function<void(int slot, bool selected)>;

    static inline const QString white_picture = QStringLiteral(":/tarvix/images/human_bg1.png");
    static inline const QString gray_picture = QStringLiteral(":/tarvix/images/human_bg1_gray.png");

    // Adds itself to `parent_layout`. Reads node_replace_config now, and
    // user_them and replace_foot_as_shoulder when the scene is built.
    SkeletonView(QBoxLayout* parent_layout, QWidget* parent, SelectCallback call_back_func, Config& config);

    void change_them(const QString& color);
    void update_foot_position(bool replace_foot = false);
    void init_scene(int width, int height);
    void set_style();
    void on_item_select_change(int item_id, bool selected);
    void change_select_item(int idx, bool selected);

    // What the dots read and write.
    const std::vector<hardware_view::DropArea>& adopt_area_calculate() const { return layout_.areas; }
    const std::map<int, QPointF>& adopt_area_map() const { return layout_.area_corner; }
    std::map<int, int>& replace_config() { return replace_config_; }
    // The target the map gives a dot, if any.
    std::optional<int> saved_target(int item_id) const;
    // Stores the whole map in node_replace_config.
    void save_replace_config();

    bool init_paint() const { return init_paint_; }
    int current_select() const { return current_select_; }
    int tracker_radius() const { return layout_.radius; }
    const hardware_view::DiagramLayout& layout() const { return layout_; }
    const std::vector<CustomEllipseItem*>& tracker_items() const { return tracker_items_; }
    QGraphicsScene* my_scene() const { return my_scene_; }
    QGraphicsPixmapItem* image_item() const { return image_item_; }
    const QPixmap& pix_img_white() const { return pix_img_white_; }
    const QPixmap& pix_img_gray() const { return pix_img_gray_; }
    QColor on_color() const { return on_color_; }
    QColor select_color() const { return select_color_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Config& config_;
    QGraphicsPixmapItem* image_item_ = nullptr;
    bool init_paint_ = false;
    QColor on_color_;
    QColor select_color_;
    std::vector<CustomEllipseItem*> tracker_items_;
    int current_select_ = -1;
    SelectCallback current_select_changed_callback_;
    std::map<int, int> replace_config_;
    hardware_view::DiagramLayout layout_;
    QGraphicsScene* my_scene_ = nullptr;
    QPixmap pix_img_white_;
    QPixmap pix_img_gray_;
    // The pictures being decoded, until the scene takes them.
    std::future<QImage> white_image_;
    std::future<QImage> gray_image_;
};

}  // namespace tarvix::ui
