// Toast notifications: short notices in small frameless windows that stay on
// top, stack at one place of the screen, hide themselves after a while and
// wait in a queue while too many are on screen.
//
// A toast is used once: build it on a parent widget, configure it, show() it.
// From the moment it is on screen every setter but setDuration, and
// applyPreset, change nothing. It goes away when its countdown runs out or
// its close button is clicked: it fades out, closes, lets the toasts behind
// it move up and, a fade-in time later, the next waiting toast come on
// screen; then it deletes itself (deleteLater), so a long run keeps no
// widget per message. Its parent owns it until then.
//
// The placement settings and the lists of shown and waiting toasts are
// class-wide: one copy for every toast. The lists do not own their toasts.
//
// GUI thread only; other threads reach toasts through the signal hub. The
// first toast needs the application object and the resource bundle.
#pragma once

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "ui/common/toast/toast_clock.h"
#include "ui/common/toast/toast_enums.h"

class QBoxLayout;
class QEnterEvent;
class QFrame;
class QGraphicsOpacityEffect;
class QHBoxLayout;
class QLabel;
class QPropertyAnimation;
class QPushButton;

namespace tarvix {

// The six pictures of the toasts, loaded once per process at the first
// icon lookup and shared by every toast. A picture missing from the bundle
// is an empty pixmap.
class MyIcons {
public:
    MyIcons();

    QPixmap SUCCESS;
    QPixmap WARNING;
    QPixmap ERROR;
    QPixmap INFO;
    QPixmap CLOSE;
    QPixmap CLOSE_GRAY;
};

class Toast : public QDialog {
    Q_OBJECT

public:
    // help_link: the address the help button opens (given as is to the
    // desktop); without one the toast has no help button.
    explicit Toast(QWidget* parent, int duration = 5000, int radius = 10,
                   std::optional<QString> help_link = std::nullopt, QString help_text = QStringLiteral("help"));
    ~Toast() override;

    void setDuration(int duration);
    void setShowDurationBar(bool on);
    QString getTitle() const { return _p_title; }
    void setTitle(const QString& title);
    void setText(const QString& text);
    QPixmap getIcon() const { return _p_icon; }
    void setIcon(ToastIcon icon);
    void setIcon(const QPixmap& icon);
    bool isShowIcon() const { return _p_show_icon; }
    void setShowIcon(bool on);
    QSize getIconSize() const { return _p_icon_size; }
    void setIconSize(const QSize& size);
    QPixmap getCloseButtonIcon() const { return _p_close_button_icon; }
    void setCloseButtonIcon(ToastIcon icon);
    void setCloseButtonIcon(const QPixmap& icon);
    QSize getCloseButtonIconSize() const { return _p_close_button_icon_size; }
    QSize getCloseButtonSize() const { return _p_close_button_size; }
    void setCloseButtonSize(const QSize& size);
    void setBackgroundColor(const QColor& color);
    QColor getTitleColor() const { return _p_title_color; }
    void setTitleColor(const QColor& color);
    QColor getTextColor() const { return _p_text_color; }
    void setTextColor(const QColor& color);
    QColor getIconColor() const { return _p_icon_color; }
    void setIconColor(const QColor& color);
    QColor getIconSeparatorColor() const { return _p_icon_separator_color; }
    void setIconSeparatorColor(const QColor& color);
    QColor getCloseButtonIconColor() const { return _p_close_button_icon_color; }
    void setCloseButtonIconColor(const QColor& color);
    QColor getDurationBarColor() const { return _p_duration_bar_color; }
    void setDurationBarColor(const QColor& color);
    QFont getTitleFont() const { return _p_title_font; }
    // Icon, accent colour and the light or dark colour set of `preset`.
    void applyPreset(ToastPreset preset);

    // Minimum and maximum size only, without the explicit resize of QWidget's.
    void setFixedSize(const QSize& size);
    void setFixedWidth(int width);
    void setFixedHeight(int height);

    // Puts the toast on screen, or at the back of the queue when the most
    // toasts allowed are on screen. Only the first call counts.
    void show();
    // Fades the toast out and closes it.
    void hide();

    // Class-wide settings: they act on every toast, shown or not.
    static int getMaximumOnScreen() { return _p_maximum_on_screen; }
    // Raising the maximum brings waiting toasts on screen; lowering it hides none.
    static void setMaximumOnScreen(int maximum_on_screen);
    static int getSpacing() { return _p_spacing; }
    static void setSpacing(int spacing);
    static void setOffset(int offset_x, int offset_y);
    // Takes effect for the toasts placed from now on.
    static void setPosition(ToastPosition position);
    // Toasts on screen plus toasts waiting.
    static int getCount();

    // Width and height the label's text needs when each line is wrapped at
    // maxWidth: the widest line and the sum of all lines' heights.
    static std::pair<int, int> boundingRectWithWordWrap(const QLabel* la, int maxWidth = 10000);
    // Gives item i of `lay` the stretch weights[i].
    static void set_layout_stretch(QBoxLayout* lay, const std::vector<int>& weights);

    std::optional<QString> help_link;  // read when the help button is clicked
    QString help_text;

    // The card and its content row; built by the first show.
    QFrame* root_frame = nullptr;
    QFrame* pa_frame = nullptr;

Q_SIGNALS:
    // Once, when the toast has faded out and closed.
    void closed();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    friend struct ToastTestPeer;

    static constexpr int _p_UPDATE_POSITION_DURATION = 200;  // ms
    // The bar is redrawn about once a frame, from the time actually elapsed.
    static constexpr int _p_DURATION_BAR_UPDATE_INTERVAL = 16;  // ms

    static inline const QColor _p_SUCCESS_ACCENT_COLOR{0x3E, 0x91, 0x41};
    static inline const QColor _p_WARNING_ACCENT_COLOR{0xE8, 0xB8, 0x49};
    static inline const QColor _p_ERROR_ACCENT_COLOR{0xBA, 0x26, 0x26};
    static inline const QColor _p_INFORMATION_ACCENT_COLOR{0x00, 0x7F, 0xFF};
    static inline const QColor _p_DEFAULT_ACCENT_COLOR{0x5C, 0x5C, 0x5C};
    static inline const QColor _p_DEFAULT_BACKGROUND_COLOR{0xE7, 0xF4, 0xF9};
    static inline const QColor _p_DEFAULT_TITLE_COLOR{0x00, 0x00, 0x00};
    static inline const QColor _p_DEFAULT_TEXT_COLOR{0x5C, 0x5C, 0x5C};
    static inline const QColor _p_DEFAULT_ICON_SEPARATOR_COLOR{0xD9, 0xD9, 0xD9};
    static inline const QColor _p_DEFAULT_CLOSE_BUTTON_ICON_COLOR{0x00, 0x00, 0x00};
    static inline const QColor _p_DEFAULT_BACKGROUND_COLOR_DARK{0x29, 0x29, 0x29};
    static inline const QColor _p_DEFAULT_TITLE_COLOR_DARK{0xFF, 0xFF, 0xFF};
    static inline const QColor _p_DEFAULT_TEXT_COLOR_DARK{0xD0, 0xD0, 0xD0};
    static inline const QColor _p_DEFAULT_ICON_SEPARATOR_COLOR_DARK{0x58, 0x58, 0x58};
    static inline const QColor _p_DEFAULT_CLOSE_BUTTON_ICON_COLOR_DARK{0xC9, 0xC9, 0xC9};

    static inline int _p_maximum_on_screen = 7;
    static inline int _p_spacing = 10;
    static inline int _p_offset_x = 20;
    static inline int _p_offset_y = 45;
    static inline bool _p_always_on_main_screen = false;
    static inline ToastPosition _p_position = ToastPosition::BOTTOM_RIGHT;
    // Guarded pointers: a toast that its parent took down leaves an empty
    // entry behind, which the next use of the list drops.
    static inline QList<QPointer<Toast>> _p_currently_shown;
    static inline QList<QPointer<Toast>> _p_queue;

    static QPixmap _p_get_icon_from_enum(ToastIcon enum_icon);
    static void _p_drop_gone();
    static void _p_update_currently_showing_position_xy();
    static void _p_update_currently_showing_position_x();
    static void _p_update_currently_showing_position_y();
    static void _p_show_next_in_queue();
    // Shows the toast now, at the end of the stack on screen.
    void _p_put_on_screen();

    // Every setter but setDuration: a toast on screen keeps what it shows.
    template <typename T, typename V>
    void _p_set(T& field, const V& value) {
        if (!_p_used) field = value;
    }

    void _p_setup_ui();
    void _p_update_stylesheet();
    QPoint _p_calculate_position() const;
    void _p_update_position_xy();
    void _p_update_position_x();
    void _p_update_position_y();
    void _p_move_to(const QPoint& target, int duration);
    void _p_start_duration_bar();
    void _p_update_duration_bar();
    void _p_fade_out();
    void _p_hide();

    ToastClock& _p_clock;

    int _p_duration;
    bool _p_show_duration_bar = true;
    QString _p_title;
    QString _p_text;
    QPixmap _p_icon;
    bool _p_show_icon = false;
    QSize _p_icon_size{18, 18};
    QPixmap _p_close_button_icon;
    QSize _p_close_button_icon_size{10, 10};
    QSize _p_close_button_size{24, 24};
    int _p_fade_in_duration = 250;
    int _p_fade_out_duration = 250;
    bool _p_reset_duration_on_hover = true;
    int _p_border_radius;
    QColor _p_background_color = _p_DEFAULT_BACKGROUND_COLOR;
    QColor _p_title_color = _p_DEFAULT_TITLE_COLOR;
    QColor _p_text_color = _p_DEFAULT_TEXT_COLOR;
    QColor _p_icon_color = _p_DEFAULT_ACCENT_COLOR;
    QColor _p_icon_separator_color = _p_DEFAULT_ICON_SEPARATOR_COLOR;
    QColor _p_close_button_icon_color = _p_DEFAULT_CLOSE_BUTTON_ICON_COLOR;
    QColor _p_duration_bar_color = _p_DEFAULT_ACCENT_COLOR;
    QFont _p_title_font;
    QFont _p_text_font;
    qint64 _p_elapsed_time = 0;  // ms the bar has counted
    qint64 _p_bar_started_at = 0;  // clock time from which the bar counts
    bool _p_fading_out = false;
    bool _p_used = false;
    std::unique_ptr<ToastTimer> _p_duration_timer;
    std::unique_ptr<ToastTimer> _p_duration_bar_timer;
    // After the close: shows the next waiting toast, then deletes this one.
    std::unique_ptr<ToastTimer> _p_queue_timer;

    QHBoxLayout* _lay = nullptr;
    QPushButton* _p_icon_widget = nullptr;
    QWidget* _p_icon_separator = nullptr;
    QLabel* _p_title_label = nullptr;
    QLabel* _p_text_label = nullptr;
    QPushButton* _p_close_button = nullptr;
    QPushButton* _p_help_button = nullptr;
    QWidget* _p_duration_bar_container = nullptr;
    QWidget* _p_duration_bar = nullptr;
    QWidget* _p_duration_bar_chunk = nullptr;
    QGraphicsOpacityEffect* _p_opacity_effect = nullptr;
    QPropertyAnimation* pos_animation = nullptr;
    QPropertyAnimation* fade_out_animation = nullptr;
};

}  // namespace tarvix
