// A GlobalHotkeys of our own for tests: keeps the registrations, and fire()
// plays a press and release of a combination as the window system would
// (nothing fires while checking is stopped). Installed process-wide for its
// lifetime by ScopedFakeHotkeys.
#pragma once

#include <map>
#include <mutex>
#include <set>

#include "core/platform/global_hotkeys.h"

namespace tarvix::testing {

class FakeGlobalHotkeys : public platform::GlobalHotkeys {
public:
    Result<Id> add_hotkey(const QStringList& keys, Action on_release) override {
        std::lock_guard lock(mutex_);
        if (refused_.count(keys) != 0) return Error(ErrorKind::access_denied, "refused");
        for (const auto& [id, b] : bindings_) {
            if (b.keys == keys) return Error(ErrorKind::access_denied, "registered already");
        }
        const Id id = next_id_++;
        bindings_.emplace(id, Binding{keys, std::move(on_release)});
        return id;
    }
    void remove_hotkey(Id id) override {
        std::lock_guard lock(mutex_);
        bindings_.erase(id);
    }
    void clear_hotkeys() override {
        std::lock_guard lock(mutex_);
        bindings_.clear();
    }
    void start_checking() override {
        std::lock_guard lock(mutex_);
        checking_ = true;
        ++starts_;
    }
    void stop_checking() override {
        std::lock_guard lock(mutex_);
        checking_ = false;
        ++stops_;
    }
    bool is_checking() const override {
        std::lock_guard lock(mutex_);
        return checking_;
    }
    void shutdown() override {
        std::lock_guard lock(mutex_);
        checking_ = false;
        shut_down_ = true;
    }

    // Presses and releases `keys`; true when a registered action ran.
    bool fire(const QStringList& keys) {
        Action action;
        {
            std::lock_guard lock(mutex_);
            if (!checking_) return false;
            for (const auto& [id, b] : bindings_) {
                if (b.keys == keys) action = b.action;
            }
        }
        if (!action) return false;
        action();
        return true;
    }
    // Makes the window system refuse `keys` from now on.
    void refuse(const QStringList& keys) {
        std::lock_guard lock(mutex_);
        refused_.insert(keys);
    }
    std::vector<QStringList> registered() const {
        std::lock_guard lock(mutex_);
        std::vector<QStringList> out;
        for (const auto& [id, b] : bindings_) out.push_back(b.keys);
        return out;
    }
    int starts() const { return starts_; }
    int stops() const { return stops_; }
    bool shut_down() const { return shut_down_; }

private:
    struct Binding {
        QStringList keys;
        Action action;
    };
    mutable std::mutex mutex_;
    std::map<Id, Binding> bindings_;
    std::set<QStringList> refused_;
    Id next_id_ = 1;
    bool checking_ = false;
    bool shut_down_ = false;
    int starts_ = 0;
    int stops_ = 0;
};

// Installs a fake as the process-wide service while it lives.
class ScopedFakeHotkeys {
public:
    ScopedFakeHotkeys() : previous_(platform::set_global_hotkeys(&fake)) {}
    ~ScopedFakeHotkeys() { platform::set_global_hotkeys(previous_); }
    ScopedFakeHotkeys(const ScopedFakeHotkeys&) = delete;
    ScopedFakeHotkeys& operator=(const ScopedFakeHotkeys&) = delete;

    FakeGlobalHotkeys fake;

private:
    platform::GlobalHotkeys* previous_;
};

}  // namespace tarvix::testing
