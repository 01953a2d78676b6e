/*
 * Shows small notification cards in a stack on the screen and makes the surplus wait in a queue. A
 * call to show() either queues the toast or puts it on screen, where its widgets are built from
 * the properties set so far, its timers start and it slides to its slot. hide() begins a fade,
 * whose end closes the window, frees the slot, moves the others up and, after a pause, brings the
 * next waiting toast and deletes the closed one. The list of shown toasts, the queue, the maximum,
 * the spacing and the offsets are shared by the toasts, and a toast's place follows from its index
 * in the shown list.
 */
#include "ui/common/toast/toast.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdlib>

#include "ui/common/toast/toast_geometry.h"

namespace tarvix {
namespace {

// The one icon set of the process; made at the first lookup, never released.
MyIcons* my_icon = nullptr;

// Both fonts name these families in order of preference.
const QString font_families = QStringLiteral("\"Segoe UI\", \"Microsoft YaHei\", 微软雅黑, \"Yu Gothic UI\", sans-serif");

bool is_bottom(ToastPosition position) {
    return position == ToastPosition::BOTTOM_LEFT || position == ToastPosition::BOTTOM_MIDDLE ||
           position == ToastPosition::BOTTOM_RIGHT;
}

// An empty frame that only takes up a slot of a layout.
QFrame* filler(QWidget* parent) { return new QFrame(parent); }

}  // namespace

MyIcons::MyIcons()
    : SUCCESS(QStringLiteral(":/icon/icons/success.png")),
      WARNING(QStringLiteral(":/icon/icons/warning.png")),
      ERROR(QStringLiteral(":/icon/icons/error.png")),
      INFO(QStringLiteral(":/icon/icons/information.png")),
      CLOSE(QStringLiteral(":/icon/icons/close.png")),
      CLOSE_GRAY(QStringLiteral(":/icon/icons/close_gray.png")) {}

Toast::Toast(QWidget* parent, int duration, int radius, std::optional<QString> help_link_, QString help_text_)
    : QDialog(parent),
      help_link(std::move(help_link_)),
      help_text(std::move(help_text_)),
      _p_clock(ToastClock::current()),
      _p_duration(duration),
      _p_icon(_p_get_icon_from_enum(ToastIcon::INFORMATION)),
      _p_close_button_icon(_p_get_icon_from_enum(ToastIcon::CLOSE)),
      _p_border_radius(radius),
      _p_title_font(font_families, 9, QFont::Bold),
      _p_text_font(font_families, 9) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // The card's rounded corners are drawn by root_frame; without a translucent window the area
    // outside them would be filled in.
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    // Running out of time takes the same way out as the close button, fade included.
    _p_duration_timer = _p_clock.create_timer(true, [this] { hide(); });
    _p_duration_bar_timer = _p_clock.create_timer(false, [this] { _p_update_duration_bar(); });
    // Started by _p_hide, so a closed toast lives on until this fires: its timer is what brings
    // the next one. deleteLater is used because the callback belongs to a timer of the very object
    // being deleted.
    _p_queue_timer = _p_clock.create_timer(true, [this] {
        _p_show_next_in_queue();
        deleteLater();
    });
}

Toast::~Toast() {
    // A QPointer is cleared in QObject's destructor, which runs after this body, so the toast can
    // still find itself in the lists.
    const auto is_this = [this](const QPointer<Toast>& t) { return t.data() == this; };
    const bool was_shown = _p_currently_shown.removeIf(is_this) > 0;
    _p_queue.removeIf(is_this);
    // Nothing to repair for a toast that held no slot: one that was still waiting, or one that
    // _p_hide had already taken off the list.
    if (!was_shown) return;
    // Gone without closing (with its parent, say): the stack closes up and the
    // queue moves on, as after a close. Later, from the event loop, because the
    // toast's siblings may be on their way out with the same parent.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            // The lambda captures nothing, since the toast is gone by the time it runs, and it is
            // posted to the application object so that the call outlives the toast.
            _p_update_currently_showing_position_y();
            _p_show_next_in_queue();
        },
        Qt::QueuedConnection);
}

QPixmap Toast::_p_get_icon_from_enum(ToastIcon enum_icon) {
    // Pixmaps need the GUI application object, so the set is made on demand and not during static
    // initialisation.
    if (my_icon == nullptr) my_icon = new MyIcons;
    switch (enum_icon) {
    case ToastIcon::SUCCESS: return my_icon->SUCCESS;
    case ToastIcon::WARNING: return my_icon->WARNING;
    case ToastIcon::ERROR: return my_icon->ERROR;
    case ToastIcon::INFORMATION: return my_icon->INFO;
    case ToastIcon::CLOSE: return my_icon->CLOSE;
    case ToastIcon::CLOSE_DARK: return my_icon->CLOSE_GRAY;
    }
    return {};
}

// --- Properties -------------------------------------------------------------

void Toast::setDuration(int duration) { _p_duration = duration; }

void Toast::setShowDurationBar(bool on) { _p_set(_p_show_duration_bar, on); }

void Toast::setTitle(const QString& title) { _p_set(_p_title, title); }

void Toast::setText(const QString& text) { _p_set(_p_text, text); }

void Toast::setIcon(ToastIcon icon) { _p_set(_p_icon, _p_get_icon_from_enum(icon)); }

void Toast::setIcon(const QPixmap& icon) { _p_set(_p_icon, icon); }

void Toast::setShowIcon(bool on) { _p_set(_p_show_icon, on); }

void Toast::setIconSize(const QSize& size) { _p_set(_p_icon_size, size); }

void Toast::setCloseButtonIcon(ToastIcon icon) { _p_set(_p_close_button_icon, _p_get_icon_from_enum(icon)); }

void Toast::setCloseButtonIcon(const QPixmap& icon) { _p_set(_p_close_button_icon, icon); }

void Toast::setCloseButtonSize(const QSize& size) { _p_set(_p_close_button_size, size); }

void Toast::setBackgroundColor(const QColor& color) { _p_set(_p_background_color, color); }

void Toast::setTitleColor(const QColor& color) { _p_set(_p_title_color, color); }

void Toast::setTextColor(const QColor& color) { _p_set(_p_text_color, color); }

void Toast::setIconColor(const QColor& color) { _p_set(_p_icon_color, color); }

void Toast::setIconSeparatorColor(const QColor& color) { _p_set(_p_icon_separator_color, color); }

void Toast::setCloseButtonIconColor(const QColor& color) { _p_set(_p_close_button_icon_color, color); }

void Toast::setDurationBarColor(const QColor& color) { _p_set(_p_duration_bar_color, color); }

// Sets icon, accent and colours in one go; setters called afterwards can still override single
// values. Once the toast has been put on screen it does nothing.
void Toast::applyPreset(ToastPreset preset) {
    if (_p_used) return;
    struct Accent {
        ToastIcon icon;
        const QColor* color;
    };
    std::optional<Accent> accent;
    bool dark = false;
    switch (preset) {
    // A dark case sets its flag and falls through to the light one, so both variants share one
    // icon and one accent.
    case ToastPreset::SUCCESS_DARK: dark = true; [[fallthrough]];
    case ToastPreset::SUCCESS: accent = Accent{ToastIcon::SUCCESS, &_p_SUCCESS_ACCENT_COLOR}; break;
    case ToastPreset::WARNING_DARK: dark = true; [[fallthrough]];
    case ToastPreset::WARNING: accent = Accent{ToastIcon::WARNING, &_p_WARNING_ACCENT_COLOR}; break;
    case ToastPreset::ERROR_DARK: dark = true; [[fallthrough]];
    case ToastPreset::ERROR: accent = Accent{ToastIcon::ERROR, &_p_ERROR_ACCENT_COLOR}; break;
    case ToastPreset::INFORMATION_DARK: dark = true; [[fallthrough]];
    case ToastPreset::INFORMATION: accent = Accent{ToastIcon::INFORMATION, &_p_INFORMATION_ACCENT_COLOR}; break;
    }
    // A value outside the enumeration leaves the toast as it was.
    if (!accent) return;
    setIcon(accent->icon);
    setIconColor(*accent->color);
    setDurationBarColor(*accent->color);
    setBackgroundColor(dark ? _p_DEFAULT_BACKGROUND_COLOR_DARK : _p_DEFAULT_BACKGROUND_COLOR);
    setCloseButtonIconColor(dark ? _p_DEFAULT_CLOSE_BUTTON_ICON_COLOR_DARK : _p_DEFAULT_CLOSE_BUTTON_ICON_COLOR);
    _p_show_icon = true;
    setIconSeparatorColor(dark ? _p_DEFAULT_ICON_SEPARATOR_COLOR_DARK : _p_DEFAULT_ICON_SEPARATOR_COLOR);
    setShowDurationBar(true);
    setTitleColor(dark ? _p_DEFAULT_TITLE_COLOR_DARK : _p_DEFAULT_TITLE_COLOR);
    setTextColor(dark ? _p_DEFAULT_TEXT_COLOR_DARK : _p_DEFAULT_TEXT_COLOR);
}

// --- Layout and styling -----------------------------------------------------

void Toast::setFixedSize(const QSize& size) {
    setMinimumSize(size);
    setMaximumSize(size);
}

void Toast::setFixedWidth(int width) {
    setMinimumWidth(width);
    setMaximumWidth(width);
}

void Toast::setFixedHeight(int height) {
    setMinimumHeight(height);
    setMaximumHeight(height);
}

// Measures the label's text line by line, as wrapped within maxWidth, and returns the widest
// line's width and the sum of the heights: two lines of 120 x 15 and 80 x 15 give {120, 30}. It
// uses the label's current font, so the font must be set before the call. The 10000 is just a
// height that leaves room for wrapping.
std::pair<int, int> Toast::boundingRectWithWordWrap(const QLabel* la, int maxWidth) {
    const QFontMetrics metrics(la->font());
    const QRect rect(0, 0, maxWidth, 10000);
    int out_w = 0;
    int out_h = 0;
    for (const QString& line : la->text().split(QLatin1Char('\n'))) {
        const QRect r = metrics.boundingRect(rect, Qt::TextWordWrap, line);
        out_w = std::max(r.width(), out_w);
        out_h += r.height();
    }
    return {out_w, out_h};
}

// The weights go to the layout's items by position, so a list must follow the order in which the
// items were added.
void Toast::set_layout_stretch(QBoxLayout* lay, const std::vector<int>& weights) {
    for (std::size_t i = 0; i < weights.size(); ++i) lay->setStretch(static_cast<int>(i), weights[i]);
}

// Builds the card's widgets from the stored properties and fixes its size. _p_put_on_screen calls
// it once, before the position is calculated, because placement and stacking read root_frame's
// height.
void Toast::_p_setup_ui() {
    _lay = new QHBoxLayout(this);
    _lay->setContentsMargins(0, 0, 0, 0);
    root_frame = new QFrame(this);
    _lay->addWidget(root_frame);
    auto* lay_root = new QVBoxLayout(root_frame);
    lay_root->setContentsMargins(0, 0, 0, 0);
    lay_root->setSpacing(0);
    pa_frame = new QFrame(root_frame);
    _p_duration_bar_container = new QWidget(pa_frame);
    lay_root->addWidget(pa_frame);
    // Adding the container here also reparents it from pa_frame to root_frame, which puts the bar
    // below the content and outside its margins.
    lay_root->addWidget(_p_duration_bar_container);

    auto* lay_top = new QHBoxLayout(pa_frame);
    lay_top->setContentsMargins(12, 0, 12, 0);
    lay_top->setSpacing(6);
    auto* left = new QFrame(pa_frame);
    auto* center = new QFrame(pa_frame);
    auto* right = new QFrame(pa_frame);
    const auto column = [](QFrame* frame) {
        auto* lay = new QVBoxLayout(frame);
        lay->setContentsMargins(0, 15, 0, 15);
        lay->setSpacing(6);
        return lay;
    };
    QVBoxLayout* left_lay = column(left);
    QVBoxLayout* center_lay = column(center);
    QVBoxLayout* right_lay = column(right);
    _p_icon_separator = new QWidget(pa_frame);
    _p_icon_widget = new QPushButton(left);

    // The order fixes the indexes used by the stretch list below: left is 0, the separator 3,
    // center 6 and right 9.
    for (QWidget* item : {static_cast<QWidget*>(left), static_cast<QWidget*>(filler(pa_frame)),
                          static_cast<QWidget*>(filler(pa_frame)), _p_icon_separator,
                          static_cast<QWidget*>(filler(pa_frame)), static_cast<QWidget*>(filler(pa_frame)),
                          static_cast<QWidget*>(center), static_cast<QWidget*>(filler(pa_frame)),
                          static_cast<QWidget*>(filler(pa_frame)), static_cast<QWidget*>(right)}) {
        lay_top->addWidget(item);
    }
    // Index 6 alone has a weight, so spare width goes to the title and text column.
    set_layout_stretch(lay_top, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0});

    left_lay->addWidget(filler(left));
    left_lay->addWidget(_p_icon_widget);
    left_lay->addWidget(filler(left));
    // Equal weights above and below keep the icon at mid-height.
    set_layout_stretch(left_lay, {1, 0, 1});

    _p_title_label = new QLabel(_p_title, center);
    _p_text_label = new QLabel(_p_text, center);
    center_lay->addWidget(_p_title_label);
    center_lay->addWidget(_p_text_label);

    _p_close_button = new QPushButton(right);
    right_lay->addWidget(_p_close_button);
    right_lay->addWidget(filler(right));

    _p_help_button = nullptr;
    if (help_link) {
        _p_help_button = new QPushButton(help_text, right);
        right_lay->addWidget(_p_help_button);
        _p_help_button->setCursor(Qt::PointingHandCursor);
        _p_help_button->setObjectName(QStringLiteral("toast-help-button"));
        _p_help_button->setStyleSheet(QStringLiteral("\n"
                                                     "                background: transparent;\n"
                                                     "                color: lightblue;\n"
                                                     "                text-decoration:underline;\n"
                                                     "            "));
        // The link is read at the click: a caller may still change it.
        connect(_p_help_button, &QPushButton::clicked, this, [this] {
            if (help_link) QDesktopServices::openUrl(QUrl(*help_link));
        });
        // The filler between the two buttons takes the spare height: close stays at the top, help
        // at the bottom.
        set_layout_stretch(right_lay, {0, 1, 0});
    } else {
        set_layout_stretch(right_lay, {0, 1});
    }

    // The effect is what the fade animates, and it doubles as a mark: hide() takes a null pointer
    // to mean that the toast was not built yet. The widget owns the effect once it is set.
    _p_opacity_effect = new QGraphicsOpacityEffect(this);
    _p_opacity_effect->setOpacity(1);
    setGraphicsEffect(_p_opacity_effect);

    _p_close_button->setCursor(Qt::PointingHandCursor);
    connect(_p_close_button, &QPushButton::clicked, this, [this] { hide(); });
    _p_close_button->setObjectName(QStringLiteral("toast-close-button"));

    _p_title_label->setWordWrap(true);
    _p_text_label->setWordWrap(true);
    _p_icon_widget->setObjectName(QStringLiteral("toast-icon-widget"));
    _p_icon_separator->setFixedWidth(2);
    _p_duration_bar_container->setFixedHeight(4);
    _p_duration_bar_container->setStyleSheet(QStringLiteral("background: transparent;"));
    _p_duration_bar = new QWidget(_p_duration_bar_container);
    _p_duration_bar->setFixedHeight(20);
    // The bar is 20 px high in a 4 px container, so at y = -16 just its lowest 4 px show (-16 + 20
    // = 4). The extra height gives the rounded bottom corners room that a 4 px strip would not
    // have.
    _p_duration_bar->move(0, -16);
    _p_duration_bar_chunk = new QWidget(_p_duration_bar_container);
    _p_duration_bar_chunk->setFixedHeight(20);
    _p_duration_bar_chunk->move(0, -16);

    _p_icon_widget->setIcon(QIcon(_p_icon));
    _p_icon_widget->setFixedSize(_p_icon_size);
    _p_icon_widget->setIconSize(_p_icon_size);
    _p_close_button->setIcon(QIcon(_p_close_button_icon));
    _p_close_button->setIconSize(_p_close_button_icon_size);
    _p_close_button->setFixedSize(_p_close_button_size);
    _p_title_label->setFont(_p_title_font);
    _p_text_label->setFont(_p_text_font);

    // Fonts and sheets are applied before the measuring below, which depends on the labels' fonts.
    _p_update_stylesheet();

    // The first pass finds the width the text would like, the second measures the heights again at
    // the width it gets, since a narrower label wraps into more lines.
    auto [title_width, title_height] = boundingRectWithWordWrap(_p_title_label);
    auto [text_width, text_height] = boundingRectWithWordWrap(_p_text_label);
    const int max_w = std::min(670, std::max(title_width, text_width));
    title_height = boundingRectWithWordWrap(_p_title_label, max_w).second;
    text_height = boundingRectWithWordWrap(_p_text_label, max_w).second;
    // The 145 is added to the text width for the rest of the card. Text 100 wide gives 245, raised
    // to 350; 500 gives 645; 900 is cut to 670 and gives 815. In height, a title of 15 and a text
    // of 30 give 100.
    const int final_w = std::max(145 + max_w, 350);
    const int final_h = title_height + text_height + 55;
    QDialog::setFixedSize(final_w, final_h);
    setFixedSize(QSize(final_w, final_h));
    root_frame->raise();
    // Placement reads the card's size before the window is first shown.
    _lay->activate();
}

void Toast::_p_update_stylesheet() {
    const QColor& bar = _p_duration_bar_color;
    // QColor::name() yields "#rrggbb", so an alpha set in this colour, the separator's or the
    // labels' has no effect.
    root_frame->setStyleSheet(
        QStringLiteral("background: %1;border-radius: %2px;").arg(_p_background_color.name()).arg(_p_border_radius));
    // The same colour serves twice: at alpha 100 as the faint track, at 255 as the chunk that
    // shows the time left.
    _p_duration_bar->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, 100);border-radius: %4px;")
                                       .arg(bar.red())
                                       .arg(bar.green())
                                       .arg(bar.blue())
                                       .arg(_p_border_radius));
    // With a duration the chunk's right end is a moving edge and stays square; with a duration of
    // 0 it is rounded like the card's corner.
    _p_duration_bar_chunk->setStyleSheet(
        QStringLiteral("background: rgba(%1, %2, %3, 255);border-bottom-left-radius: %4px;"
                       "border-bottom-right-radius: %5px;")
            .arg(bar.red())
            .arg(bar.green())
            .arg(bar.blue())
            .arg(_p_border_radius)
            .arg(_p_duration == 0 ? _p_border_radius : 0));
    _p_icon_separator->setStyleSheet(QStringLiteral("background: %1;").arg(_p_icon_separator_color.name()));
    _p_title_label->setStyleSheet(QStringLiteral("color: %1;").arg(_p_title_color.name()));
    _p_text_label->setStyleSheet(QStringLiteral("color: %1;").arg(_p_text_color.name()));
}

// --- Stacking and placement -------------------------------------------------

void Toast::_p_drop_gone() {
    // A QPointer turns null when its toast is deleted. Such entries must go before the lists are
    // counted, or they would hold slots against the maximum.
    const auto gone = [](const QPointer<Toast>& t) { return t.isNull(); };
    _p_currently_shown.removeIf(gone);
    _p_queue.removeIf(gone);
}

void Toast::setMaximumOnScreen(int maximum_on_screen) {
    // Raising the maximum from 3 to 5 tries the queue twice. Lowering it gives a negative count
    // and no pass: toasts already on screen stay, and the queue waits until enough of them have
    // closed.
    const int freed_spaces = maximum_on_screen - _p_maximum_on_screen;
    _p_maximum_on_screen = maximum_on_screen;
    for (int i = 0; i < freed_spaces; ++i) _p_show_next_in_queue();
}

void Toast::setSpacing(int spacing) {
    _p_spacing = spacing;
    // Spacing changes vertical places alone, so the x coordinates are left out.
    _p_update_currently_showing_position_y();
}

void Toast::setOffset(int offset_x, int offset_y) {
    _p_offset_x = offset_x;
    _p_offset_y = offset_y;
    _p_update_currently_showing_position_xy();
}

// Unlike the setters above, this moves nothing by itself: the new position counts from the next
// time a place is calculated.
void Toast::setPosition(ToastPosition position) { _p_position = position; }

int Toast::getCount() {
    _p_drop_gone();
    return static_cast<int>(_p_currently_shown.size() + _p_queue.size());
}

void Toast::_p_update_currently_showing_position_xy() {
    _p_drop_gone();
    // The loop runs over a copy, so a change to the shared list during a move cannot invalidate
    // it; the null check covers a toast deleted meanwhile.
    for (const QPointer<Toast>& t : QList(_p_currently_shown)) {
        if (t) t->_p_update_position_xy();
    }
}

void Toast::_p_update_currently_showing_position_x() {
    _p_drop_gone();
    for (const QPointer<Toast>& t : QList(_p_currently_shown)) {
        if (t) t->_p_update_position_x();
    }
}

void Toast::_p_update_currently_showing_position_y() {
    _p_drop_gone();
    for (const QPointer<Toast>& t : QList(_p_currently_shown)) {
        if (t) t->_p_update_position_y();
    }
}

// Works out where the toast belongs now, without moving it. The offset is the height plus spacing
// of the toasts ahead of it in the shown list: with heights 100 and 80 and a spacing of 10, the
// third gets 200. A toast must therefore be in the list already, or it would be placed behind the
// whole stack.
QPoint Toast::_p_calculate_position() const {
    int y_offset = 0;
    for (const QPointer<Toast>& t : _p_currently_shown) {
        if (t.data() == this) break;
        if (t && t->root_frame) y_offset += t->root_frame->height() + _p_spacing;
    }
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens()) screens << screen->geometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // A toast without a parent passes an empty rectangle.
    const QRect parent = parentWidget() != nullptr ? parentWidget()->geometry() : QRect();
    const QRect screen =
        toast_screen(screens, primary != nullptr ? primary->geometry() : QRect(), parent, _p_always_on_main_screen);
    // The stack is anchored by its first toast's height, whatever the height of this one; with an
    // empty list the toast counts as the first.
    const Toast* first = !_p_currently_shown.isEmpty() && _p_currently_shown.first() ? _p_currently_shown.first().data() : this;
    const int first_height = first->root_frame != nullptr ? first->root_frame->height() : 0;
    const int width = root_frame != nullptr ? root_frame->width() : 0;
    return toast_position(_p_position, screen, width, first_height, y_offset, _p_offset_x, _p_offset_y);
}

void Toast::_p_move_to(const QPoint& target, int duration) {
    delete pos_animation;  // a running one stops where it is
    pos_animation = new QPropertyAnimation(this, "pos", this);
    // No start value is set, so the animation begins at the position the window has when it
    // starts, even when that lies midway along an earlier move.
    pos_animation->setEndValue(target);
    pos_animation->setDuration(duration);
    pos_animation->start();
}

void Toast::_p_update_position_xy() {
    // A toast already in its place, or on its way there (sliding in), is
    // left alone; others glide to their slot, as after a change of offsets.
    const QPoint target = _p_calculate_position();
    if (pos() == target) return;
    if (pos_animation != nullptr && pos_animation->state() == QAbstractAnimation::Running &&
        pos_animation->endValue().toPoint() == target) {
        return;
    }
    _p_move_to(target, _p_UPDATE_POSITION_DURATION);
}

void Toast::_p_update_position_x() {
    // The current y is the target's y, so a vertical move still under way ends here.
    _p_move_to(QPoint(_p_calculate_position().x(), y()), _p_UPDATE_POSITION_DURATION);
}

void Toast::_p_update_position_y() {
    // Used when a slot closes up: the toast moves vertically and keeps the x it has at this
    // moment.
    _p_move_to(QPoint(x(), _p_calculate_position().y()), _p_UPDATE_POSITION_DURATION);
}

// --- Display cycle ----------------------------------------------------------

void Toast::show() {
    _p_drop_gone();
    // A toast has one turn on screen; showing it again afterwards has no effect.
    if (_p_used) return;
    // A toast waits in the queue once, however often it is shown meanwhile.
    if (_p_queue.contains(this)) return;
    // Toasts come on screen in the order they were shown: the space a closed
    // toast leaves belongs to the oldest waiting one, also in the fade-in
    // time before it comes.
    if (!_p_queue.isEmpty() || _p_maximum_on_screen <= _p_currently_shown.size()) {
        _p_queue.append(this);
        return;
    }
    _p_put_on_screen();
}

// Takes a free slot without checking the maximum, so the callers do that first. The order matters:
// the toast joins the list before its position is calculated, because the calculation looks for it
// there, and its widgets are built before that, because the height is needed.
void Toast::_p_put_on_screen() {
    _p_used = true;
    _p_currently_shown.append(this);
    _p_setup_ui();
    // A duration of 0 means no time limit: the toast stays until it is closed.
    if (_p_duration != 0) _p_duration_timer->start(_p_duration);
    if (_p_duration != 0 && _p_show_duration_bar) _p_start_duration_bar();

    const QPoint target = _p_calculate_position();
    if (_p_currently_shown.size() > 1) {
        // Slide in from beyond the far end of the stack; a predecessor still
        // on its way adds the distance it has left.
        const Toast* predecessor = _p_currently_shown[_p_currently_shown.size() - 2];
        // The distance the predecessor has yet to go; 0 once it has arrived.
        const int lag = std::abs(predecessor->y() - predecessor->_p_calculate_position().y());
        // A card 90 high starts 60 away from its slot, and 80 away when the predecessor still has
        // 20 to go.
        const int offset = static_cast<int>(height() / 1.5) + lag;
        // In the bottom positions the start lies above the slot, in the others below it.
        move(target.x(), is_bottom(_p_position) ? target.y() - offset : target.y() + offset);
        _p_move_to(target, _p_fade_in_duration);
    } else {
        move(target);
    }
    // The base version has to be named: the toast's own show() would return at once, as _p_used is
    // set.
    QDialog::show();
    // Hands activation back to the parent window, which the new top-level window may have taken.
    if (parentWidget() != nullptr) parentWidget()->activateWindow();
    // This toast is in the list too, but its slide ends at the same target, so
    // _p_update_position_xy lets it run.
    _p_update_currently_showing_position_xy();
}

// Starts the fade and returns at once; the window closes later, in _p_hide. The close button and
// the duration timer both come through here.
void Toast::hide() {
    if (_p_fading_out) return;
    // Never on screen: there is nothing to fade.
    if (_p_opacity_effect == nullptr) return;
    if (_p_duration != 0) {
        // Stopped so that the timer does not fire during the fade.
        _p_duration_timer->stop();
        _p_fading_out = true;
    }
    _p_fade_out();
}

void Toast::_p_fade_out() {
    delete fade_out_animation;  // a fade already running ends without finishing
    fade_out_animation = new QPropertyAnimation(_p_opacity_effect, "opacity", this);
    fade_out_animation->setDuration(_p_fade_out_duration);
    // The start value is explicit, so a fade that is started again begins from full opacity.
    fade_out_animation->setStartValue(1.0);
    fade_out_animation->setEndValue(0.0);
    // The slot is released when the fade ends, so the toast counts against the maximum until then.
    connect(fade_out_animation, &QPropertyAnimation::finished, this, [this] { _p_hide(); });
    fade_out_animation->start();
}

// Ends the toast's time on screen. The removal from the list comes before the signal and the
// restacking: a slot connected to closed() then finds getCount() without this toast, and the
// others calculate their places as if it were gone.
void Toast::_p_hide() {
    close();
    const auto index = _p_currently_shown.indexOf(QPointer<Toast>(this));
    // A toast no longer in the list has been through this, so closed() is not sent twice.
    if (index < 0) return;
    _p_currently_shown.removeAt(index);
    _p_elapsed_time = 0;
    _p_bar_started_at = _p_clock.now_ms();
    _p_fading_out = false;
    Q_EMIT closed();
    _p_update_currently_showing_position_y();
    // The pause gives the remaining toasts time to move. When it ends, the callback set in the
    // constructor brings the next toast and deletes this one, so a pointer kept after closed()
    // soon dangles.
    _p_queue_timer->start(_p_fade_in_duration);
}

// Brings at most one toast, the oldest waiting; a caller that has freed several slots calls it
// once for each.
void Toast::_p_show_next_in_queue() {
    _p_drop_gone();
    // Still full (the maximum was lowered): the oldest keeps its place at the front.
    if (_p_queue.isEmpty() || _p_maximum_on_screen <= _p_currently_shown.size()) return;
    const QPointer<Toast> next = _p_queue.takeFirst();
    if (next) next->_p_put_on_screen();
}

void Toast::_p_start_duration_bar() {
    // The start is dated back by the time already elapsed: at 5000 with 1200 elapsed it becomes
    // 3800, and a tick at 5100 then reads 1300. After a hover the elapsed time is 0 and the bar
    // starts full.
    _p_bar_started_at = _p_clock.now_ms() - _p_elapsed_time;
    _p_duration_bar_timer->start(_p_DURATION_BAR_UPDATE_INTERVAL);
}

void Toast::_p_update_duration_bar() {
    if (_p_duration_bar_chunk == nullptr) return;
    // Elapsed time is read from the clock, not counted in ticks, so late or lost ticks do not make
    // the bar lag.
    _p_elapsed_time = _p_clock.now_ms() - _p_bar_started_at;
    const std::optional<int> width =
        duration_bar_chunk_width(_p_duration_bar_container->width(), _p_elapsed_time, _p_duration);
    // No width means there is nothing more to draw, so the ticking stops; closing is left to the
    // duration timer.
    if (!width) {
        _p_duration_bar_timer->stop();
        return;
    }
    _p_duration_bar_chunk->setFixedWidth(*width);
}

// While the pointer is over the toast its countdown is suspended and the bar stands at full width.
void Toast::enterEvent(QEnterEvent* event) {
    QDialog::enterEvent(event);
    // An inactive timer means there is no countdown to suspend, as in a toast already fading after
    // hide() stopped it.
    if (_p_duration == 0 || !_p_duration_timer->isActive() || !_p_reset_duration_on_hover) return;
    _p_duration_timer->stop();
    if (_p_show_duration_bar) {
        _p_duration_bar_timer->stop();
        if (_p_duration_bar_chunk != nullptr) _p_duration_bar_chunk->setFixedWidth(width());
        // Cleared so that _p_start_duration_bar, called on leaving, begins from the full bar.
        _p_elapsed_time = 0;
    }
}

void Toast::leaveEvent(QEvent* event) {
    QDialog::leaveEvent(event);
    if (_p_duration == 0 || _p_duration_timer->isActive() || !_p_reset_duration_on_hover) return;
    // The countdown starts over and does not resume: a 5000 ms toast entered after 3000 ms stays
    // another 5000 ms from the moment the pointer leaves. The bar restarts with it, so the two
    // stay in step.
    _p_duration_timer->start(_p_duration);
    if (_p_show_duration_bar) _p_start_duration_bar();
}

}  // namespace tarvix
