// MySignals: the one road by which code off the GUI thread changes a widget
// of the main window's form, and raises a toast.
//
// A worker calls an emitter with the object name the form gave the widget
// (update_text("label_7", "42%")); the hub lives on the GUI thread, so the
// signal is queued there and its slot looks the name up in the form's object
// table and applies one setter. Only the form's own objects are found (the
// table is taken right after setupUi, before any panel adds widgets; a panel
// registers what it adds with register_object). An
// unknown name, or a widget of a class without the setter, changes nothing
// and is reported once, on the standard error stream; the hub carries on.
//
// Threads: the emitters may be called from any thread; everything else runs
// on the GUI thread, where the hub is made.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

#include "ui/common/toast/toast_enums.h"

namespace tarvix::ui {

// The form's objects under their object names.
using FormObjects = QHash<QString, QPointer<QObject>>;
// Every named object below `root` (the root included), as setupUi leaves them.
FormObjects collect_form_objects(QObject* root);

// What a toast of the hub shows (computed from the signal's arguments).
struct ToastRequest {
    ToastPreset preset = ToastPreset::INFORMATION_DARK;
    QString title;   // "Tarvix:[" + title + "]"
    QString text;
    std::optional<QString> help_address;  // none: no help button
    QString help_text;
    int duration = 2000;
};
// level: the MsgType number; language: the setting's current value ("auto"
// resolves to default_lang).
ToastRequest toast_request(int level, const QString& title, const QString& msg, const QString& help_link,
                           int duration, const QString& language, const QString& default_lang);
// Shows the request as a Toast over `parent` (which owns it), at the top middle.
void present_toast(QWidget* parent, const ToastRequest& request);

class MySignals : public QObject {
    Q_OBJECT

public:
    MySignals(QWidget* main_window, FormObjects main, QObject* parent = nullptr);

    // ---- emitters: any thread ----------------------------------------------
    void update_text(const QString& obj_name, const QString& value) { Q_EMIT up_text(obj_name, value); }
    void update_enable(const QString& obj_name, bool en) { Q_EMIT up_enable(obj_name, en); }
    void update_width(const QString& obj_name, int w) { Q_EMIT up_width(obj_name, w); }
    void update_width_with_ref(const QString& obj_name, const QString& ref_obj_name, double ratio) {
        Q_EMIT up_width_with_ref(obj_name, ref_obj_name, ratio);
    }
    void update_checked(const QString& obj_name, bool en) { Q_EMIT up_checked(obj_name, en); }
    void update_value(const QString& obj_name, int v) { Q_EMIT up_value(obj_name, v); }
    void update_value_double(const QString& obj_name, double v) { Q_EMIT up_value_double(obj_name, v); }
    void update_stylesheet(const QString& obj_name, const QString& style) { Q_EMIT up_style(obj_name, style); }
    // level: the MsgType number (Info 0, Suc 1, Warn 2, Error 3).
    void show_toast(int level, const QString& title, const QString& msg, const QString& help_link = {},
                    int duration = 2000) {
        Q_EMIT toast(level, title, msg, help_link, duration);
    }

    // ---- seams (GUI thread) ------------------------------------------------
    // Where failures go (default: one line on standard error).
    void set_failure_reporter(std::function<void(const QString&)> report) { report_ = std::move(report); }
    // Who shows a toast (default: a Toast over the main window).
    void set_toast_presenter(std::function<void(const ToastRequest&)> present) { present_ = std::move(present); }
    // The language setting's current value (default: setting `language`).
    void set_language_source(std::function<QString()> language) { language_ = std::move(language); }
    // Makes a widget a panel added after setupUi addressable by `name`, as
    // the form's own objects are (the skeleton drop frame).
    void register_object(const QString& name, QObject* object) { main_.insert(name, object); }
    // Whether the window wears a light theme: the state dots' sheets the
    // workers set are shown as that theme reads them (theme::state_dot_sheet),
    // those set already again. The hub follows setting `user_them` by itself.
    void set_light_theme(bool light);

    QWidget* main_window() const { return main_window_; }
    const QString& default_lang() const { return default_lang_; }

Q_SIGNALS:
    void up_text(const QString& obj_name, const QString& text);
    void up_enable(const QString& obj_name, bool enabled);
    void up_width(const QString& obj_name, int width);
    void up_width_with_ref(const QString& obj_name, const QString& ref_obj_name, double ratio);
    void up_checked(const QString& obj_name, bool checked);
    void up_value(const QString& obj_name, int value);
    void up_value_double(const QString& obj_name, double value);
    void up_style(const QString& obj_name, const QString& style);
    void toast(int level, const QString& title, const QString& msg, const QString& help_link, int duration);

private Q_SLOTS:
    void _signal_update_text(const QString& attr_name, const QString& text_v);
    void _signal_update_enable(const QString& attr_name, bool enabled);
    void _signal_update_width(const QString& attr_name, int width);
    void _signal_update_width_with_ref(const QString& attr_name, const QString& attr_name_ref, double ratio);
    void _signal_update_checked(const QString& attr_name, bool checked);
    void _signal_update_value(const QString& attr_name, int value);
    void _signal_update_value_double(const QString& attr_name, double value);
    void _signal_update_stylesheet(const QString& attr_name, const QString& style);
    void _signal_show_msg(int msg_type, const QString& msg_title, const QString& msg, const QString& help_link,
                          int duration);

private:
    // The named form object as a T, or null after reporting why.
    template <class T>
    T* find(const QString& attr_name, const char* what);
    void fail(const QString& message);

    QWidget* main_window_;
    FormObjects main_;
    QString default_lang_;
    std::function<void(const QString&)> report_;
    std::function<void(const ToastRequest&)> present_;
    std::function<QString()> language_;
    bool light_theme_ = false;
    // The sheets the workers last gave each state dot, as they gave them.
    QHash<QString, QString> dot_sheets_;
};

// A system-wide hot key that could not be registered (a key without a
// keysym, a combination the window system refuses): a log line and a warning
// toast "快捷键注册失败：" with the combination ("control + shift + A"); the
// caller goes on with the other combinations. Any thread.
void report_hotkey_failure(MySignals& hub, const QStringList& keys, const QString& reason);

}  // namespace tarvix::ui
