// Windows form of the system-wide hot keys: the GlobalHotkeys interface over
// the Qt-free HotkeyService (RegisterHotKey on a message-only window).
#include "core/platform/global_hotkeys.h"

#include <string>
#include <vector>

#include "core/common/my_logger.h"
#include "core/platform/win32/hotkey_service_win32.h"

namespace tarvix::platform {

namespace {

// Turns Qt types into standard ones and leaves all state and threading to the service.
class Win32Hotkeys final : public GlobalHotkeys {
public:
    // The warning runs on the listener thread, so the logger is called from there and not from the
    // thread that called start_checking.
    Win32Hotkeys()
        : service_([](const std::string& warning) { logger().warning(QString::fromStdString(warning)); }) {}

    // The names are parsed before the service is touched, so a malformed combination fails without
    // starting the listener thread.
    Result<Id> add_hotkey(const QStringList& keys, Action on_release) override {
        std::vector<std::string> names;
        names.reserve(static_cast<std::size_t>(keys.size()));
        for (const QString& key : keys) names.push_back(key.toStdString());
        const std::string text = hotkey_text(keys).toStdString();
        auto combination = win32::parse_combination(names, text);
        if (!combination) return std::move(combination).error();
        return service_.add(*combination, text, std::move(on_release));
    }
    void remove_hotkey(Id id) override { service_.remove(id); }
    void clear_hotkeys() override { service_.clear(); }
    void start_checking() override { service_.start(); }
    void stop_checking() override { service_.stop(); }
    bool is_checking() const override { return service_.checking(); }
    void shutdown() override { service_.shutdown(); }

private:
    // Its destructor shuts the listener down, so destroying this object also releases the
    // registered combinations.
    win32::HotkeyService service_;
};

}  // namespace

std::unique_ptr<GlobalHotkeys> make_platform_hotkeys() { return std::make_unique<Win32Hotkeys>(); }

}  // namespace tarvix::platform
