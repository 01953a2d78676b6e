/*
 * Draws the body diagram and keeps its dot selection and spare-dot replacements. Construction
 * loads the saved replacements and starts decoding both pictures; the first resize builds the
 * scene from them, and dot, theme and foot updates need that scene. The vector of dots is indexed
 * by slot, which selection and foot moves rely on. A selection change updates the highlight first
 * and then goes to the callback, while replacements live in a map that is written back to the
 * settings whole.
 */
#include "ui/views/hardware_panel/skeleton_view.h"

#include <QBoxLayout>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QResizeEvent>
#include <QWheelEvent>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "ui/views/hardware_panel/custom_ellipse_item.h"

namespace tarvix::ui {

namespace hv = hardware_view;

namespace {
const QColor light_background(252, 252, 252);
const QColor dark_background(43, 43, 43);

bool is_drop_target(int target) { return (target >= 0 && target <= 10) || target == hv::left_shoulder || target == hv::right_shoulder; }

// C++'s % keeps the sign of its left operand, so growing from 800 to 805 would give -5 and fail
// the caller's > 0 test. This gives ((-5) + 10) % 10 = 5; a change of 20 either way gives 0.
int floor_mod(int a, int n) { return ((a % n) + n) % n; }

// Decodes to QImage because QPixmap belongs to the GUI thread. The path is captured by value, so
// the task holds no reference to the caller's string.
std::future<QImage> decoded(const QString& path) {
    return std::async(std::launch::async, [path] { return QImage(path); });
}
}  // namespace

SkeletonView::SkeletonView(QBoxLayout* parent_layout, QWidget* parent, SelectCallback call_back_func, Config& config)
    : QGraphicsView(parent),
      config_(config),
      current_select_changed_callback_(std::move(call_back_func)),
      white_image_(decoded(white_picture)),
      gray_image_(decoded(gray_picture)) {
    setObjectName(QStringLiteral("graphicsView"));
    viewport()->setProperty("cursor", QCursor(Qt::OpenHandCursor));
    setRenderHint(QPainter::Antialiasing);
    parent_layout->addWidget(this);
    set_style();

    // Only a spare dot on a known drop place can stand in for it; anything
    // else (an imported settings file may hold it) would draw a replacement
    // that no drop area backs.
    const ConfigValue saved = config_.get(config_.node_replace_config);
    if (saved.is_map()) {
        const ConfigMap& m = saved.map();
        for (std::size_t i = 0; i < m.size(); ++i) {
            const ConfigValue& k = m.key_at(i);
            const ConfigValue& v = m.value_at(i);
            if (k.is_int() && v.is_int() && hv::is_spare_dot(static_cast<int>(k.as_int())) &&
                is_drop_target(static_cast<int>(v.as_int()))) {
                replace_config_[static_cast<int>(k.as_int())] = static_cast<int>(v.as_int());
            } else {
                // Only the in-memory map omits the entry here; the stored setting keeps it until
                // save_replace_config next writes the whole map.
                logger().warning(QStringLiteral("node_replace_config: dropped %1: %2, not a spare tracker on a drop place")
                                     .arg(QString::fromStdString(k.repr()), QString::fromStdString(v.repr())));
            }
        }
    }
}

std::optional<int> SkeletonView::saved_target(int item_id) const {
    const auto it = replace_config_.find(item_id);
    // Uses find, not operator[], which would insert a target of 0 that the next save would store.
    if (it == replace_config_.end()) return std::nullopt;
    return it->second;
}

void SkeletonView::save_replace_config() {
    ConfigMap m;
    for (const auto& [dot, target] : replace_config_) m.set(dot, target);
    (void)config_.set(config_.node_replace_config, ConfigValue(std::move(m)));
}

void SkeletonView::resizeEvent(QResizeEvent* event) {
    if (!init_paint_) {
        // Set before building, so a resize arriving during init_scene cannot build a second scene;
        // the picture futures can be read only once.
        init_paint_ = true;
        init_scene(event->size().width(), event->size().height());
        return;
    }
    const int diff_x = floor_mod(event->oldSize().width() - event->size().width(), 10);
    const int diff_y = floor_mod(event->oldSize().height() - event->size().height(), 10);
    // The refit rule looks at the remainder of the change, not its size.
    if (diff_x > 0 || diff_y > 0) fitInView(my_scene_->sceneRect(), Qt::KeepAspectRatio);
}

void SkeletonView::change_them(const QString& color) {
    // Before the first resize there is nothing to recolour; init_scene takes the theme from
    // user_them itself.
    if (image_item_ == nullptr) return;
    const bool light = hv::is_light_theme(color);
    setBackgroundBrush(light ? light_background : dark_background);
    // Swapping the pixmap keeps the item's position and scale, which were worked out from the
    // white picture, so both pictures need the same pixel size.
    image_item_->setPixmap(light ? pix_img_gray_ : pix_img_white_);
    for (CustomEllipseItem* dot : tracker_items_) dot->change_them(light);
    my_scene_->update();
}

void SkeletonView::update_foot_position(bool replace_foot) {
    if (tracker_items_.size() < hv::slot_count) return;
    if (replace_foot) {
        tracker_items_[5]->update_origin_position(layout_.foot_on_shoulder_corner[0]);
        tracker_items_[6]->update_origin_position(layout_.foot_on_shoulder_corner[1]);
    } else {
        tracker_items_[5]->update_origin_position(layout_.dot_corner[5]);
        tracker_items_[6]->update_origin_position(layout_.dot_corner[6]);
    }
}

void SkeletonView::init_scene(int width, int height) {
    my_scene_ = new QGraphicsScene(this);
    my_scene_->setSceneRect(0, 0, width, height);
    setScene(my_scene_);

    const bool light_style = hv::is_light_theme(QString::fromStdString(config_.get(config_.user_them).text()));
    setBackgroundBrush(light_style ? light_background : dark_background);

    // Blocks until the decoding thread is done, and leaves the future empty afterwards.
    const QImage image = white_image_.get();
    pix_img_white_ = QPixmap::fromImage(image);
    pix_img_gray_ = QPixmap::fromImage(gray_image_.get());
    image_item_ = my_scene_->addPixmap(light_style ? pix_img_gray_ : pix_img_white_);
    image_item_->setTransformationMode(Qt::SmoothTransformation);

    layout_ = hv::layout_diagram(width, height, image.isNull() ? QSize() : image.size());
    image_item_->setPos(layout_.start_x, layout_.start_y);
    // A picture that failed to load has height 0, so scaling is skipped to avoid dividing by it;
    // the dots are still placed.
    if (!image.isNull()) image_item_->setScale(layout_.image_height / image.height());

    const double r = layout_.radius;
    for (int i = 0; i < hv::slot_count; ++i) {
        const QPointF corner = layout_.dot_corner[static_cast<std::size_t>(i)];
        auto* dot = new CustomEllipseItem(corner.x(), corner.y(), 2 * r, on_color_, select_color_, i, this,
                                          hv::is_spare_dot(i));
        dot->change_them(light_style);
        // The scene takes ownership of the dot; tracker_items_ only points to it. Pushing in loop
        // order keeps index equal to slot.
        my_scene_->addItem(dot);
        tracker_items_.push_back(dot);
    }

    setRenderHint(QPainter::Antialiasing);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setResizeAnchor(QGraphicsView::AnchorUnderMouse);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setInteractive(true);

    // Runs after the loop because it returns early while dots are missing. The current setting is
    // applied once, then the connection follows later changes until the view is destroyed.
    update_foot_position(config_.get(config_.replace_foot_as_shoulder).to_bool());
    connect(&config_.replace_foot_as_shoulder, &ConfigItem::valueChanged, this,
            [this](const ConfigValue& value) { update_foot_position(value.to_bool()); });
}

void SkeletonView::wheelEvent(QWheelEvent* event) {
    // The two factors are reciprocal, so one step in and one step out restore the scale.
    // AnchorUnderMouse keeps the point below the pointer in place.
    const double factor = event->angleDelta().y() > 0 ? 1.1 : 1 / 1.1;
    scale(factor, factor);
}

void SkeletonView::set_style() {
    on_color_ = QColor(0, 250, 39);
    select_color_ = QColor(73, 233, 255);
}

void SkeletonView::on_item_select_change(int item_id, bool selected) {
    // Updated before the callback runs, so a callback that reads current_select() sees the new
    // state. A deselection is reported as slot -1, not as the dot's own id.
    change_select_item(item_id, selected);
    if (!current_select_changed_callback_) return;
    if (selected)
        current_select_changed_callback_(item_id, true);
    else
        current_select_changed_callback_(-1, false);
}

void SkeletonView::change_select_item(int idx, bool selected) {
    // The old dot is cleared first, so at most one stays highlighted; selecting the same dot again
    // turns it off and on. The bounds check also covers -1, meaning no selection.
    if (current_select_ >= 0 && current_select_ < static_cast<int>(tracker_items_.size()))
        tracker_items_[static_cast<std::size_t>(current_select_)]->change_select_status(false);
    if (selected) {
        if (idx >= 0 && idx < static_cast<int>(tracker_items_.size()))
            tracker_items_[static_cast<std::size_t>(idx)]->change_select_status(true);
        current_select_ = idx;
    } else {
        // Deselecting clears the current selection whatever idx says: with slot 7 selected, a call
        // with (3, false) clears 7.
        current_select_ = -1;
    }
}

}  // namespace tarvix::ui
