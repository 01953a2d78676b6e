/*
 * Applies named changes to the main window's widgets for code that may run on another thread, and
 * turns notices into toasts. The MySignals constructor connects each emitter's signal to one slot,
 * which looks the name up in the object table, casts the object to a class with the right setter
 * and calls it, or reports through fail(). Toasts go the same way: the slot resolves the language,
 * toast_request() works out the content and a presenter shows it. State-dot sheets are remembered
 * as given so that a theme change can convert them again, and a WidthFollower keeps a bar in
 * proportion to its track.
 */
#include "ui/manager/qt_utils.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/common/config.h"
#include "core/common/hardware_view.h"
#include "core/common/languages.h"
#include "core/common/my_logger.h"
#include "core/platform/global_hotkeys.h"
#include "ui/common/msg_type.h"
#include "ui/common/theme.h"
#include "ui/common/toast/toast.h"

namespace tarvix::ui {

FormObjects collect_form_objects(QObject* root) {
    FormObjects objects;
    if (root == nullptr) return objects;
    if (!root->objectName().isEmpty()) objects.insert(root->objectName(), root);
    // findChildren searches the whole subtree. When a name occurs twice the first object found
    // keeps it, so the root wins over a descendant of the same name. Unnamed objects cannot be
    // addressed and are left out.
    for (QObject* o : root->findChildren<QObject*>()) {
        if (!o->objectName().isEmpty() && !objects.contains(o->objectName())) objects.insert(o->objectName(), o);
    }
    return objects;
}

ToastRequest toast_request(int level, const QString& title, const QString& msg, const QString& help_link,
                           int duration, const QString& language, const QString& default_lang) {
    ToastRequest r;
    // Level 0 has no case of its own: it shares the information look with any number outside 1 to
    // 3, so an unknown level still gives a toast.
    switch (level) {
        case 1: r.preset = ToastPreset::SUCCESS_DARK; break;
        case 2: r.preset = ToastPreset::WARNING_DARK; break;
        case 3: r.preset = ToastPreset::ERROR_DARK; break;
        default: r.preset = ToastPreset::INFORMATION_DARK; break;
    }
    // Without a link help_address stays unset. With one, "auto" is resolved first: language "auto"
    // and default_lang "en" give the address for "en".
    if (!help_link.isEmpty()) {
        const QString lang = language == QLatin1String("auto") ? default_lang : language;
        r.help_address = help_address(lang, help_link);
    }
    r.help_text = QCoreApplication::translate("log", "帮助");
    r.title = QStringLiteral("Tarvix:[") + title + QStringLiteral("]");
    r.text = msg;
    r.duration = duration;
    return r;
}

void present_toast(QWidget* parent, const ToastRequest& request) {
    auto* toast = new Toast(parent, request.duration, 10, request.help_address, request.help_text);
    toast->setTitle(request.title);
    toast->setText(request.text);
    toast->applyPreset(request.preset);
    Toast::setPosition(ToastPosition::TOP_MIDDLE);
    toast->show();
}

// The reason goes to the log only; the toast names just the combination.
void report_hotkey_failure(MySignals& hub, const QStringList& keys, const QString& reason) {
    const QString text = QCoreApplication::translate("log", "快捷键注册失败：") + platform::hotkey_text(keys);
    logger().warning(text + QStringLiteral(" (") + reason + QStringLiteral(")"));
    hub.show_toast(static_cast<int>(MsgType::Warn), QStringLiteral("shortcut"), text, {}, 5000);
}

MySignals::MySignals(QWidget* main_window, FormObjects main, QObject* parent)
    : QObject(parent), main_window_(main_window), main_(std::move(main)), default_lang_(get_default_lang()) {
    // These are automatic connections: an emit on the hub's own thread runs the slot before the
    // emitter returns, while an emit on another thread is queued and returns at once. A worker
    // therefore cannot count on the widget having changed after the call.
    connect(this, &MySignals::up_text, this, &MySignals::_signal_update_text);
    connect(this, &MySignals::up_enable, this, &MySignals::_signal_update_enable);
    connect(this, &MySignals::up_width, this, &MySignals::_signal_update_width);
    connect(this, &MySignals::up_width_with_ref, this, &MySignals::_signal_update_width_with_ref);
    connect(this, &MySignals::up_checked, this, &MySignals::_signal_update_checked);
    connect(this, &MySignals::up_value, this, &MySignals::_signal_update_value);
    connect(this, &MySignals::up_value_double, this, &MySignals::_signal_update_value_double);
    connect(this, &MySignals::up_style, this, &MySignals::_signal_update_stylesheet);
    connect(this, &MySignals::toast, this, &MySignals::_signal_show_msg);
    ConfigItem& theme = setting().user_them;
    // Read once here because valueChanged reports only later changes.
    light_theme_ = hardware_view::is_light_theme(QString::fromStdString(setting().get(theme).text()));
    connect(&theme, &ConfigItem::valueChanged, this, [this](const ConfigValue& v) {
        set_light_theme(hardware_view::is_light_theme(QString::fromStdString(v.text())));
    });
}

// The flag is stored before the loop because the sheets are built from it. Each one is converted
// from the worker's original text, not from the sheet the widget wears now, so repeated theme
// changes do not pile up.
void MySignals::set_light_theme(bool light) {
    light_theme_ = light;
    for (auto it = dot_sheets_.cbegin(); it != dot_sheets_.cend(); ++it)
        if (auto* w = find<QWidget>(it.key(), "setStyleSheet")) w->setStyleSheet(theme::state_dot_sheet(it.value(), light_theme_));
}

// A reporter that has been set replaces the line on standard error; it does not add to it.
void MySignals::fail(const QString& message) {
    if (report_) {
        report_(message);
        return;
    }
    const QByteArray line = ("MySignals: " + message + "\n").toLocal8Bit();
    std::fputs(line.constData(), stderr);
}

// The table holds QPointers, so a widget that has been deleted is reported like a name that was
// never there. `what` only feeds the message: asking a QLabel "label_7" for a button gives
// "'label_7' (QLabel) has no setChecked".
template <class T>
T* MySignals::find(const QString& attr_name, const char* what) {
    const auto it = main_.constFind(attr_name);
    if (it == main_.constEnd() || it->isNull()) {
        fail(QStringLiteral("the form has no object named '%1'").arg(attr_name));
        return nullptr;
    }
    T* target = qobject_cast<T*>(it->data());
    if (target == nullptr) {
        fail(QStringLiteral("'%1' (%2) has no %3").arg(attr_name, QLatin1String((*it)->metaObject()->className()),
                                                         QLatin1String(what)));
    }
    return target;
}

// QLabel, QAbstractButton and QLineEdit have no common base with setText, so the casts are tried
// in turn here instead of through find().
void MySignals::_signal_update_text(const QString& attr_name, const QString& text_v) {
    const auto it = main_.constFind(attr_name);
    QObject* o = it == main_.constEnd() ? nullptr : it->data();
    if (auto* label = qobject_cast<QLabel*>(o)) {
        label->setText(text_v);
    } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
        button->setText(text_v);
    } else if (auto* edit = qobject_cast<QLineEdit*>(o)) {
        edit->setText(text_v);
    } else if (o == nullptr) {
        fail(QStringLiteral("the form has no object named '%1'").arg(attr_name));
    } else {
        fail(QStringLiteral("'%1' (%2) has no setText").arg(attr_name, QLatin1String(o->metaObject()->className())));
    }
}

void MySignals::_signal_update_enable(const QString& attr_name, bool enabled) {
    if (auto* w = find<QWidget>(attr_name, "setEnabled")) w->setEnabled(enabled);
}

void MySignals::_signal_update_width(const QString& attr_name, int width) {
    // Equal minimum and maximum fix the width against the layout. If the widget also has a
    // WidthFollower, the next resize of its reference overrides this value.
    if (auto* w = find<QWidget>(attr_name, "width")) {
        w->setMinimumWidth(width);
        w->setMaximumWidth(width);
    }
}

namespace {

// Keeps a widget at a fraction of its reference's width: set now, and again
// whenever the reference is resized (a bar's fill follows its track when the
// window grows or shrinks). One follower a reference; the latest fraction wins.
class WidthFollower : public QObject {
public:
    explicit WidthFollower(QWidget* ref) : QObject(ref), ref_(ref) {
        // The fill's fixed width must not hold its track at the width it had:
        // the track keeps the least width the form gives it, at least a pixel.
        ref->setMinimumWidth(std::max(ref->minimumWidth(), 1));
        ref->installEventFilter(this);
    }
    // One follower is reused for each reference, so repeated updates do not stack event filters on
    // it. dynamic_cast is needed because the class has no Q_OBJECT for qobject_cast. As a child of
    // the reference, the follower is deleted with it.
    static WidthFollower* of(QWidget* ref) {
        for (QObject* child : ref->children())
            if (auto* f = dynamic_cast<WidthFollower*>(child)) return f;
        return new WidthFollower(ref);
    }
    void follow(QWidget* w, double ratio) {
        w_ = w;
        ratio_ = ratio;
        apply();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == ref_ && event->type() == QEvent::Resize) apply();
        // False lets the event go on to the reference, which still has to handle its own resize.
        return false;
    }

private:
    void apply() {
        // Null before the first follow() and again once the followed widget is deleted. Otherwise
        // a reference 333 pixels wide at ratio 0.5 gives 166.5, which is set as 166.
        if (w_ == nullptr) return;
        // The fraction of a pixel is cut off.
        const int width = static_cast<int>(std::trunc(ref_->width() * ratio_));
        w_->setMinimumWidth(width);
        w_->setMaximumWidth(width);
    }

    QWidget* ref_;
    QPointer<QWidget> w_;
    double ratio_ = 0;
};

}  // namespace

// Both names must be found, or nothing changes. Naming another widget for the same reference moves
// the follower to it, and the earlier widget stays at its last width.
void MySignals::_signal_update_width_with_ref(const QString& attr_name, const QString& attr_name_ref, double ratio) {
    auto* ref = find<QWidget>(attr_name_ref, "width");
    if (ref == nullptr) return;
    // Measured now, on the GUI thread, and again at every resize of the reference.
    if (auto* w = find<QWidget>(attr_name, "width")) WidthFollower::of(ref)->follow(w, ratio);
}

void MySignals::_signal_update_checked(const QString& attr_name, bool checked) {
    // setChecked emits the button's state signals when the state really changes, so handlers
    // connected to them run as they would for the user's own change.
    if (auto* b = find<QAbstractButton>(attr_name, "setChecked")) b->setChecked(checked);
}

// The three classes each declare their own setValue(int). Values out of range differ: with a range
// of 0 to 100, 120 sets a spin box or slider to 100 but leaves a progress bar where it was.
void MySignals::_signal_update_value(const QString& attr_name, int value) {
    const auto it = main_.constFind(attr_name);
    QObject* o = it == main_.constEnd() ? nullptr : it->data();
    if (auto* spin = qobject_cast<QSpinBox*>(o)) {
        spin->setValue(value);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(o)) {
        slider->setValue(value);
    } else if (auto* bar = qobject_cast<QProgressBar*>(o)) {
        bar->setValue(value);
    } else if (o == nullptr) {
        fail(QStringLiteral("the form has no object named '%1'").arg(attr_name));
    } else {
        fail(QStringLiteral("'%1' (%2) has no whole-number setValue")
                 .arg(attr_name, QLatin1String(o->metaObject()->className())));
    }
}

void MySignals::_signal_update_value_double(const QString& attr_name, double value) {
    if (auto* spin = find<QDoubleSpinBox>(attr_name, "real-number setValue")) spin->setValue(value);
}

void MySignals::_signal_update_stylesheet(const QString& attr_name, const QString& style) {
    auto* w = find<QWidget>(attr_name, "setStyleSheet");
    if (w == nullptr) return;
    const auto is_named = [&](const char* dot) { return attr_name == QLatin1String(dot); };
    // Only the state dots follow the theme. Their sheet is stored as it came, before conversion,
    // so that set_light_theme() can convert it afresh; other widgets wear theirs unchanged.
    if (std::any_of(std::begin(theme::state_dots), std::end(theme::state_dots), is_named)) {
        dot_sheets_.insert(attr_name, style);
        w->setStyleSheet(theme::state_dot_sheet(style, light_theme_));
        return;
    }
    w->setStyleSheet(style);
}

void MySignals::_signal_show_msg(int msg_type, const QString& msg_title, const QString& msg, const QString& help_link,
                                 int duration) {
    // Asked anew for each toast, so a change of language shows in the next one without a restart.
    const QString language =
        language_ ? language_() : QString::fromStdString(setting().get(setting().language).text());
    const ToastRequest request = toast_request(msg_type, msg_title, msg, help_link, duration, language, default_lang_);
    if (present_) {
        present_(request);
        return;
    }
    present_toast(main_window_, request);
}

}  // namespace tarvix::ui
