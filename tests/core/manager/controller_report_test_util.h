// A ControllerReport that keeps what the controller's jobs said, in order,
// from any thread.
#pragma once

#include <QString>

#include <mutex>
#include <string>
#include <vector>

#include "core/manager/controller_report.h"

namespace tarvix::testing {

// One recorded call, whichever of the five it was. The overrides below fill it by position, so the
// order of the fields must match their braces; a field that a kind has no use for gets its default
// there.
struct Said {
    enum Kind { toast, toast_and_log, text, enable, style };
    Kind kind;
    QString title_or_name;
    QString msg;  // message, text or style; "1"/"0" for enable
    MsgLevel level = MsgLevel::Info;
    int duration = 0;
    QString help_link;
    bool toast_shown = true;  // toast_and_log only
};

class RecordingReport : public ControllerReport {
public:
    void show_toast(MsgLevel level, const QString& title, const QString& msg, const QString& help_link,
                    int duration) override {
        add({Said::toast, title, msg, level, duration, help_link, true});
    }
    void show_toast_and_log(const QString& title, const QString& msg, MsgLevel level, int duration,
                            const QString& help_link, bool show_toast) override {
        add({Said::toast_and_log, title, msg, level, duration, help_link, show_toast});
    }
    void update_text(const QString& n, const QString& t) override { add({Said::text, n, t, MsgLevel::Info, 0, {}, true}); }
    void update_enable(const QString& n, bool e) override { add({Said::enable, n, e ? "1" : "0", MsgLevel::Info, 0, {}, true}); }
    void update_stylesheet(const QString& n, const QString& s) override { add({Said::style, n, s, MsgLevel::Info, 0, {}, true}); }

    // Hands out a copy made under the lock, so a test can walk it while jobs on other threads
    // still add calls.
    std::vector<Said> all() const {
        std::lock_guard g(lock_);
        return said_;
    }
    void clear() {
        std::lock_guard g(lock_);
        said_.clear();
    }
    // The reports (toasts and log lines) only.
    std::vector<Said> reports() const {
        std::vector<Said> out;
        // The loop runs over the copy that all() returns, so the lock is already free while the
        // entries are filtered.
        for (const Said& s : all())
            if (s.kind == Said::toast || s.kind == Said::toast_and_log) out.push_back(s);
        return out;
    }
    // The last value given to a widget by name ("" when never).
    QString last(Said::Kind kind, const QString& name) const {
        QString v;
        // There is no early exit: a later match overwrites an earlier one, so after " 0%" and then
        // " 25%" for one name the result is " 25%".
        for (const Said& s : all())
            if (s.kind == kind && s.title_or_name == name) v = s.msg;
        return v;
    }

private:
    // Every override ends here, and the lock gives calls from several threads one common order.
    void add(Said s) {
        std::lock_guard g(lock_);
        said_.push_back(std::move(s));
    }
    // Mutable because the const readers must lock too.
    mutable std::mutex lock_;
    std::vector<Said> said_;
};

}  // namespace tarvix::testing
