// FirmwareState: the one record of the firmware update under way, or of the
// last one: how far it has come, its bar's percentage, what the user was
// last told of it, whether it ended with its image installed as told, and
// the user's Cancel. Both update actions reset it before they submit their
// job; the job writes it as it goes (its phase, its progress, each notice,
// its end), the Cancel buttons set its Cancel, and the finishing window's
// poll reads it whole. One lock; any thread.
#pragma once

#include <QString>

#include <mutex>

namespace tarvix {

// How far an update has come: its Cancel is taken only in `transfer`.
enum class FirmwarePhase {
    transfer,    // the segments, each followed by the cancel check
    confirming,  // past the last segment's cancel check: the final confirmation
    restarting,  // installed and told so: the wait before the trackers' restart
};

class FirmwareState {
public:
    struct View {
        FirmwarePhase phase = FirmwarePhase::transfer;
        int percent = 0;
        QString outcome;         // the update's last notice; empty until its first
        bool installed = false;  // ended with its image installed as told (trackers: and restarted)
        bool cancel_clicked = false;
    };

    // A new update: nothing of the last one is left.
    void reset() {
        change([](View& v) { v = View{}; });
    }
    void set_phase(FirmwarePhase phase) {
        change([phase](View& v) { v.phase = phase; });
    }
    void set_percent(int percent) {
        change([percent](View& v) { v.percent = percent; });
    }
    void set_outcome(const QString& text) {
        change([&text](View& v) { v.outcome = text; });
    }
    void set_installed(bool installed) {
        change([installed](View& v) { v.installed = installed; });
    }
    void cancel() {
        change([](View& v) { v.cancel_clicked = true; });
    }
    bool cancel_clicked() const { return view().cancel_clicked; }
    View view() const {
        std::lock_guard g(lock_);
        return view_;
    }

private:
    template <typename Fn>
    void change(Fn fn) {
        std::lock_guard g(lock_);
        fn(view_);
    }
    mutable std::mutex lock_;
    View view_;
};

}  // namespace tarvix
