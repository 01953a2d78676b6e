// TarvConfig: the settings object and its settings thread.
//
// The one way the program changes a setting is set(item, value): the value is
// corrected and stored at once on the caller's thread, and the item's group
// is marked. The settings thread ticks 20 times a second; on every third tick
// it acts on marks older than 0.1 s: it calls the one registered callback with
// "skeleton" (group sk), "param" (capP_o, capP_d, capP_u) and "pc_vr" (pc, vr),
// each at most once and in this order, then saves the settings file. So a
// burst of changes settles once, 0.1 to 0.25 s after its last change. When the
// run flag clears the callback is no longer called, but the thread goes on
// saving until wait_settings_thread ends it with a last save: the jobs still
// draining after the close may change settings too.
//
// The callback runs on the settings thread. An error in it is logged and the
// thread carries on. A save that fails keeps every change since the last one
// that succeeded owed to the file: the thread tries it again at the next
// change, every save_retry_interval seconds and in its last save. The log
// hears of each new reason; the listener of on_save_failure hears of the
// first failure of a run, and again only once a save has succeeded and
// another fails.
//
//   setting().set(setting().ws_port, 8000);
//   setting().register_callback([](const QString& kind) { ... });
//
// The settings file (save/load) holds the pickled settings map rotated by
// rotation_count bytes; save writes a temporary file and renames it over the
// old one, so a crash mid-save never loses the previous settings.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/common/config_item.h"
#include "formats/result.h"

namespace tarvix {

// Time for the settings thread: wall-clock seconds since the epoch, and a wait.
class SettingsClock {
public:
    virtual ~SettingsClock() = default;
    virtual double now() = 0;
    // Returns once now() >= t, or after interrupt().
    virtual void sleep_until(double t) = 0;
    // Ends current and later waits at once (the settings object is being destroyed).
    virtual void interrupt() {}
};

// The real clock (system_clock, sleeping the thread).
SettingsClock& system_settings_clock();

class TarvConfig : public QObject {
    Q_OBJECT

public:
    // The settings file's bytes are the pickle with its first rotation_count
    // bytes moved to the end. Fixed for every version: changing it makes every
    // existing settings file unreadable.
    static constexpr std::size_t rotation_count = 7;
    // Seconds between the settings thread's tries of a save that failed.
    static constexpr double save_retry_interval = 1.0;

    using Callback = std::function<void(const QString& kind)>;
    // The failure's text: what could not be done, and the system's reason.
    using SaveFailureListener = std::function<void(const QString& reason)>;

    explicit TarvConfig(SettingsClock& clock = system_settings_clock());
    ~TarvConfig() override;
    TarvConfig(const TarvConfig&) = delete;
    TarvConfig& operator=(const TarvConfig&) = delete;

    // Starts the settings thread (`async_update`); it runs until `run_flag`
    // is false and wait_settings_thread has been called. Call once, after the
    // items exist.
    void start_settings_thread(const std::atomic<bool>& run_flag);
    // Ends the settings thread (after the run flag has cleared) and waits for
    // it; its last save comes now, when a change or a failed save is owed to
    // the file. Call once every job that may still change a setting has
    // finished. Returns that save's failure (the changes it held are lost;
    // the listener is not called for it), ok when it succeeded or none was
    // owed.
    Result<void> wait_settings_thread();

    ConfigValue get(const ConfigItem& item) const { return item.value(); }
    // Stores `value` in `item` (a copy; the caller keeps its own). Skipped when
    // equal, except for structured items, which are skipped only for an equal
    // non-empty list. `save` marks the change for the callback and the file;
    // `trigger_signal` lets the item announce it. Fails (nothing stored or
    // marked) when the item's validator rejects the value, or for a structured
    // item, when saving could not write the value.
    Result<void> set(ConfigItem& item, const ConfigValue& value, bool save = true, bool trigger_signal = true);

    // {group: {name: stored form}} in the walk order of the attribute names
    // (`serialize` false: the values as held).
    Result<ConfigValue> toDict(bool serialize = true) const;
    // Every item of `group_name` (all items without one) back to its default through set().
    Result<void> reset_setting(const std::optional<QString>& group_name = std::nullopt);
    // The one callback slot; a later registration replaces the earlier one.
    void register_callback(Callback func);
    // Who hears of failed saves of the settings thread (null: nobody; they are
    // logged all the same). Called on the settings thread, or at once on this
    // thread when a run of failures is under way that nobody has heard of.
    // Replacing it waits for a call under way; the listener must not call
    // this. The last save's failure is wait_settings_thread's to return.
    void on_save_failure(SaveFailureListener listener);

    // Writes the settings file (settings thread only). The first save after
    // a load that could not read the file keeps that file aside first, under
    // the first free name of "<file>.bad", "<file>.bad.1", "<file>.bad.2", …
    // (a link stays: the bytes of the file it names are copied there), and
    // fails, writing nothing, when it cannot.
    Result<void> save();
    // With `config`: applies that settings map (the file is neither read nor
    // written). Otherwise `file` (when given) becomes the settings file and is
    // read and applied; a damaged or unreadable file is reported, changes
    // nothing and is kept aside by the next save. Temporary files of killed
    // saves beside it are removed (remove_stale_temporaries). Marks nothing
    // for the settings thread.
    void load(const std::optional<QString>& file = std::nullopt, const ConfigValue* config = nullptr);
    // The settings map a settings file holds, read and nothing more: nothing
    // is applied, reported or removed. Fails (the message names the file) when
    // the file is missing (not_found), unreadable or damaged.
    static Result<ConfigValue> read_file(const QString& path);
    // What the user is told of a failed save: the settings file and the
    // system's reason (never the name of the temporary file the try wrote),
    // or the failure's text when no system error caused it.
    QString save_failure_reason(const Error& error) const;
    // The pickled settings map without the rotation (for exported settings).
    Result<QByteArray> get_config() const;

    // Marks every group as changed, as if each item had been set: used after
    // an import or a restore of the defaults so that the values are saved and
    // every change kind reaches the callback on the next settle.
    void mark_all_changed();

    QString file() const;
    // Whether a load applied a settings file, that is an earlier run left one.
    bool loaded_from_file() const { return loaded_from_file_.load(); }
    // Items in walk order (ascending attribute names).
    const std::vector<std::pair<std::string, ConfigItem*>>& items() const { return items_; }
    ConfigItem* find_item(std::string_view attribute) const;

    // Undo/apply the file's rotation.
    static QByteArray rotate(const QByteArray& data);
    static QByteArray unrotate(const QByteArray& data);

Q_SIGNALS:
    void appRestartSig();

protected:
    // The derived catalogue hands over its items (attribute name, item) once,
    // in its constructor.
    void register_items(std::vector<std::pair<std::string, ConfigItem*>> items);
    void stop_settings_thread();

private:
    void update_async(const std::atomic<bool>* run_flag);
    void act_on(const std::set<QString>& groups, const Callback& callback);
    Result<void> save_and_note(bool tell);
    void tell_save_failure();
    void apply_map(const ConfigValue& map);
    Result<void> keep_unreadable_aside(const QString& path);

    // A settings file as load() found it.
    struct FileStamp {
        QString path;
        qint64 size = 0;
        QDateTime modified;
    };

    SettingsClock& clock_;
    std::vector<std::pair<std::string, ConfigItem*>> items_;

    mutable std::mutex lock_;  // the settings lock
    Callback callback_;
    QString file_ = QStringLiteral("data/config.json");
    bool need_update_ = false;
    std::set<QString> updated_groups_;
    double last_update_ts_ = 0;
    std::optional<FileStamp> unreadable_;  // the file load() could not read, until a save keeps it aside
    // A run of failed saves: from a failure to the next save that succeeds.
    bool unsaved_ = false;
    double retry_at_ = 0;
    // A failure as the run of failures compares it: its kind and the
    // system's error number, or its text when no system error caused it.
    struct FailureKey {
        ErrorKind kind = ErrorKind::internal;
        int os_code = 0;
        std::string message;
        friend bool operator==(const FailureKey&, const FailureKey&) = default;
    };
    FailureKey failure_key_;
    QString failure_;  // the run's last failure, as the listener hears it
    bool failure_told_ = false;
    std::optional<Error> last_save_failure_;  // of the thread's last save

    std::mutex listener_lock_;  // held while the listener runs
    SaveFailureListener listener_;

    std::atomic<bool> stop_requested_{false};
    std::atomic<bool> loaded_from_file_{false};
    std::atomic<bool> finish_requested_{false};  // wait_settings_thread: end once the run flag is down
    std::thread thread_;
};

}  // namespace tarvix
