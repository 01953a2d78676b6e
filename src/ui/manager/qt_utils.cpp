#include "ui/manager/qt_utils.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

#include <cmath>
#include <cstdio>

#include "core/common/config.h"
#include "core/common/languages.h"
#include "core/common/my_logger.h"

namespace tarvix::ui {

FormObjects collect_form_objects(QObject* root) {
    FormObjects objects;
    if (root == nullptr) return objects;
    if (!root->objectName().isEmpty()) objects.insert(root->objectName(), root);
    for (QObject* o : root->findChildren<QObject*>()) {
        if (!o->objectName().isEmpty() && !objects.contains(o->objectName())) objects.insert(o->objectName(), o);
    }
    return objects;
}

ToastRequest toast_request(int level, const QString& title, const QString& msg, const QString& help_link,
                           int duration, const QString& language, const QString& default_lang) {
    ToastRequest r;
    switch (level) {
        case 1: r.preset = 5; break;
        case 2: r.preset = 6; break;
        case 3: r.preset = 7; break;
        default: r.preset = 8; break;
    }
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

MySignals::MySignals(QWidget* main_window, FormObjects main, QObject* parent)
    : QObject(parent), main_window_(main_window), main_(std::move(main)), default_lang_(get_default_lang()) {
    connect(this, &MySignals::up_text, this, &MySignals::_signal_update_text);
    connect(this, &MySignals::up_enable, this, &MySignals::_signal_update_enable);
    connect(this, &MySignals::up_width, this, &MySignals::_signal_update_width);
    connect(this, &MySignals::up_width_with_ref, this, &MySignals::_signal_update_width_with_ref);
    connect(this, &MySignals::up_checked, this, &MySignals::_signal_update_checked);
    connect(this, &MySignals::up_value, this, &MySignals::_signal_update_value);
    connect(this, &MySignals::up_value_double, this, &MySignals::_signal_update_value_double);
    connect(this, &MySignals::up_style, this, &MySignals::_signal_update_stylesheet);
    connect(this, &MySignals::toast, this, &MySignals::_signal_show_msg);
}

void MySignals::fail(const QString& message) {
    if (report_) {
        report_(message);
        return;
    }
    const QByteArray line = ("MySignals: " + message + "\n").toLocal8Bit();
    std::fputs(line.constData(), stderr);
}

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
    if (auto* w = find<QWidget>(attr_name, "width")) {
        w->setMinimumWidth(width);
        w->setMaximumWidth(width);
    }
}

void MySignals::_signal_update_width_with_ref(const QString& attr_name, const QString& attr_name_ref, double ratio) {
    auto* ref = find<QWidget>(attr_name_ref, "width");
    if (ref == nullptr) return;
    // Measured now, on the GUI thread; the fraction is cut off.
    const int width = static_cast<int>(std::trunc(ref->width() * ratio));
    if (auto* w = find<QWidget>(attr_name, "width")) {
        w->setMinimumWidth(width);
        w->setMaximumWidth(width);
    }
}

void MySignals::_signal_update_checked(const QString& attr_name, bool checked) {
    if (auto* b = find<QAbstractButton>(attr_name, "setChecked")) b->setChecked(checked);
}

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
    if (auto* w = find<QWidget>(attr_name, "setStyleSheet")) w->setStyleSheet(style);
}

void MySignals::_signal_show_msg(int msg_type, const QString& msg_title, const QString& msg, const QString& help_link,
                                 int duration) {
    const QString language =
        language_ ? language_() : QString::fromStdString(setting().get(setting().language).text());
    const ToastRequest request = toast_request(msg_type, msg_title, msg, help_link, duration, language, default_lang_);
    if (present_) {
        present_(request);
        return;
    }
    fail(QStringLiteral("no toast facility for: %1 %2").arg(request.title, request.text));
}

}  // namespace tarvix::ui
