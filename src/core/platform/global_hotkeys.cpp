/*
 * Picks the hot-key service callers share: an installed one if set, else a lazily built platform
 * default.
 */
#include "core/platform/global_hotkeys.h"

#include <atomic>

namespace tarvix::platform {

namespace {
std::atomic<GlobalHotkeys*> installed{nullptr};

GlobalHotkeys& platform_service() {
    static const std::unique_ptr<GlobalHotkeys> service = make_platform_hotkeys();
    return *service;
}
}  // namespace

GlobalHotkeys& global_hotkeys() {
    // Looked up per call: a reference obtained earlier still points to the old service after a
    // swap, so that must outlive its users.
    if (GlobalHotkeys* s = installed.load()) return *s;
    return platform_service();
}

GlobalHotkeys* set_global_hotkeys(GlobalHotkeys* service) { return installed.exchange(service); }

QString hotkey_text(const QStringList& keys) { return keys.join(QStringLiteral(" + ")); }

}  // namespace tarvix::platform
