// What the controller's jobs say to the window, and how: the toasts of the
// signal hub, the reporting path show_toast_and_log (a toast and a log line of
// the same message) and the hub's widget setters by object name.
//
// The controller implements it with its hub and the logger; tests hand in a
// recorder. Every method may be called from any thread: the window's form
// queues the widget changes and toasts to the GUI thread.
#pragma once

#include <QString>

#include "core/manager/pose_services.h"

namespace tarvix {

class ControllerReport {
public:
    virtual ~ControllerReport() = default;

    // A toast of the hub alone (no log line); the hub's own default is 2000 ms.
    virtual void show_toast(MsgLevel level, const QString& title, const QString& msg, const QString& help_link = {},
                            int duration = 2000) = 0;
    // The toast (unless show_toast is false), then `msg` without the title at
    // the level's log method, with the help link (none when empty).
    virtual void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration = 3000,
                                    const QString& help_link = {}, bool show_toast = true) = 0;

    virtual void update_text(const QString& obj_name, const QString& text) = 0;
    virtual void update_enable(const QString& obj_name, bool enabled) = 0;
    virtual void update_stylesheet(const QString& obj_name, const QString& style) = 0;
};

}  // namespace tarvix
