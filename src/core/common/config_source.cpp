#include "core/common/config_source.h"
#include "formats/utf8.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "core/common/kept_aside.h"
#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "formats/atomic_file.h"
#include "formats/pickle.h"
#include "formats/regular_file.h"

namespace tarvix {
namespace {

class SystemSettingsClock final : public SettingsClock {
public:
    double now() override {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    }
    void sleep_until(double t) override {
        const double wait = t - now();
        if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 1.0)));
    }
};

// Damaged settings and entries an item cannot take: the standard error stream
// (the log folder's sys_err.log in a normal run) and the log.
void report(const std::string& text) {
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    logger().warning(QString::fromStdString(text));
}

}  // namespace

SettingsClock& system_settings_clock() {
    static SystemSettingsClock clock;
    return clock;
}

TarvConfig::TarvConfig(SettingsClock& clock) : QObject(nullptr), clock_(clock) {
    last_update_ts_ = clock_.now() - 3.0;
}

TarvConfig::~TarvConfig() { stop_settings_thread(); }

void TarvConfig::register_items(std::vector<std::pair<std::string, ConfigItem*>> items) {
    // Code-point order of the attribute names (upper case < "_" < lower case).
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    items_ = std::move(items);
}

ConfigItem* TarvConfig::find_item(std::string_view attribute) const {
    auto it = std::lower_bound(items_.begin(), items_.end(), attribute,
                               [](const auto& entry, std::string_view a) { return entry.first < a; });
    return it != items_.end() && it->first == attribute ? it->second : nullptr;
}

QString TarvConfig::file() const {
    std::lock_guard lock(lock_);
    return file_;
}

void TarvConfig::start_settings_thread(const std::atomic<bool>& run_flag) {
    if (thread_.joinable()) return;
    thread_ = std::thread([this, flag = &run_flag] { update_async(flag); });
}

Result<void> TarvConfig::wait_settings_thread() {
    finish_requested_ = true;
    if (thread_.joinable()) clock_.interrupt();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(lock_);
    if (last_save_failure_) return *last_save_failure_;
    return ok();
}

void TarvConfig::stop_settings_thread() {
    stop_requested_ = true;
    if (thread_.joinable()) clock_.interrupt();
    if (thread_.joinable()) thread_.join();
}

Result<void> TarvConfig::set(ConfigItem& item, const ConfigValue& value, bool save, bool trigger_signal) {
    const ConfigValue current = item.value();
    const bool common = dynamic_cast<const CommonConfigItem*>(&item) != nullptr;
    if (!common && current == value) return ok();
    // An equal non-empty list is no change. The whole list is compared: a
    // change before the last element is a real change.
    if (value.is_list() && current.is_list() && !value.list().empty() && current == value) return ok();

    TARVIX_TRY_VOID(item.set_value(value, trigger_signal));

    if (save) {
        std::lock_guard lock(lock_);
        need_update_ = true;
        last_update_ts_ = clock_.now();
        updated_groups_.insert(item.group());
        if (item.name() == QLatin1String("use_vr_auto_reset") ||
            item.name() == QLatin1String("vr_auto_reset_detect_threshold"))
            updated_groups_.insert(QStringLiteral("capP_o"));
    }
    if (item.restart()) Q_EMIT appRestartSig();
    return ok();
}

void TarvConfig::mark_all_changed() {
    std::lock_guard lock(lock_);
    need_update_ = true;
    last_update_ts_ = clock_.now();
    for (const auto& [attribute, item] : items_) updated_groups_.insert(item->group());
}

Result<ConfigValue> TarvConfig::toDict(bool serialize) const {
    ConfigMap m;
    for (const auto& [attribute, item] : items_) {
        ConfigValue v;
        if (serialize) {
            TARVIX_TRY(v, item->serialize());
        } else {
            v = item->value();
        }
        const std::string group = item->group().toStdString();
        const ConfigValue* slot = m.find(group);
        const bool empty_or_false = slot == nullptr || slot->is_none() || (slot->is_bool() && !slot->as_bool()) ||
                                    (slot->is_map() && slot->map().empty()) || (slot->is_text() && slot->text().empty());
        if (empty_or_false) m.set(group, item->name().isEmpty() ? v : ConfigValue(ConfigMap{}));
        if (!item->name().isEmpty()) {
            ConfigValue* g = m.find(ConfigValue(group));
            if (!g->is_map()) return fail(ErrorKind::internal, "group {} holds a value and named items", group);
            g->map().set(item->name().toStdString(), std::move(v));
        }
    }
    return ConfigValue(std::move(m));
}

Result<void> TarvConfig::reset_setting(const std::optional<QString>& group_name) {
    for (const auto& [attribute, item] : items_) {
        if (group_name && item->group() != *group_name) continue;
        TARVIX_TRY_VOID(set(*item, item->defaultValue()));
    }
    return ok();
}

void TarvConfig::register_callback(Callback func) {
    std::lock_guard lock(lock_);
    callback_ = std::move(func);
}

void TarvConfig::on_save_failure(SaveFailureListener listener) {
    {
        std::lock_guard l(listener_lock_);
        listener_ = std::move(listener);
    }
    // A run of failures that came before anyone listened.
    tell_save_failure();
}

void TarvConfig::tell_save_failure() {
    std::lock_guard l(listener_lock_);
    if (!listener_) return;
    QString reason;
    {
        std::lock_guard lock(lock_);
        if (!unsaved_ || failure_told_) return;
        failure_told_ = true;
        reason = failure_;
    }
    listener_(reason);
}

QByteArray TarvConfig::rotate(const QByteArray& data) {
    if (data.size() <= static_cast<qsizetype>(rotation_count)) return data;
    const auto n = static_cast<qsizetype>(rotation_count);
    return data.mid(n) + data.left(n);
}

QByteArray TarvConfig::unrotate(const QByteArray& data) {
    if (data.size() <= static_cast<qsizetype>(rotation_count)) return data;
    const auto n = static_cast<qsizetype>(rotation_count);
    return data.right(n) + data.left(data.size() - n);
}

Result<QByteArray> TarvConfig::get_config() const {
    TARVIX_TRY(const ConfigValue map, toDict(true));
    TARVIX_TRY(const std::vector<std::uint8_t> bytes, pickle::write(map));
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

Result<void> TarvConfig::save() {
    TARVIX_TRY(const QByteArray content, get_config());
    const QString path = file();
    TARVIX_TRY_VOID(keep_unreadable_aside(path));
    return write_file_atomic(path, rotate(content));
}

// The file load() could not read may hold every calibration, skeleton and
// shortcut of its user in a form this version refuses (another tool's,
// a later version's): the first save over it keeps it aside, and never in
// place of one kept before. A file changed since (another instance saved
// meanwhile) is no longer that one.
Result<void> TarvConfig::keep_unreadable_aside(const QString& path) {
    std::optional<FileStamp> stamp;
    {
        std::lock_guard lock(lock_);
        stamp = unreadable_;
    }
    if (!stamp || stamp->path != path) return ok();
    const QFileInfo now(path);
    if (now.exists() && now.size() == stamp->size && now.lastModified() == stamp->modified) {
        TARVIX_TRY(const QString kept, keep_aside(path, QStringLiteral("the unreadable settings file")));
        if (now.isSymLink() && !QFileInfo(kept).isSymLink()) {
            logger().warning(QStringLiteral("the settings file %1 could not be read; a copy of the file it links to (%2) is kept as %3")
                                 .arg(printable_name(path), printable_name(now.symLinkTarget()), printable_name(kept)));
        } else {
            logger().warning(QStringLiteral("the settings file %1 could not be read; it is kept as %2").arg(printable_name(path), printable_name(kept)));
        }
    }
    std::lock_guard lock(lock_);
    if (unreadable_ && unreadable_->path == path) unreadable_.reset();
    return ok();
}

void TarvConfig::load(const std::optional<QString>& file, const ConfigValue* config) {
    if (config != nullptr) {
        apply_map(*config);
        return;
    }
    QString path;
    {
        std::lock_guard lock(lock_);
        if (file) file_ = *file;
        path = file_;
        unreadable_.reset();
    }
    // Start-up is when the temporary files of a killed earlier run are found.
    remove_stale_temporaries(std::filesystem::path(path.toStdU16String()));
    if (!QFileInfo::exists(path)) return;
    auto read = read_file(path);
    if (!read) {
        report(read.error().message);
        // The file as it is now, so that the first save keeps it aside (see save()).
        const QFileInfo info(path);
        std::lock_guard lock(lock_);
        unreadable_ = FileStamp{path, info.size(), info.lastModified()};
        return;
    }
    apply_map(*read);
    loaded_from_file_.store(true);
}

Result<ConfigValue> TarvConfig::read_file(const QString& path) {
    // A FIFO in its place would hold the open for ever; one that is no
    // regular file is damaged like any other (load() keeps it aside).
    if (auto regular = refuse_special_file(path.toStdU16String()); !regular) {
        return Error(ErrorKind::malformed, fmt::format("settings file {} is damaged: {}", utf8::printable(path.toStdString()),
                                                       regular.error().message));
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        const ErrorKind kind = in.exists() ? ErrorKind::io : ErrorKind::not_found;
        return Error(kind, fmt::format("settings file {} cannot be read: {}", utf8::printable(path.toStdString()),
                                       in.errorString().toStdString()));
    }
    // Our own files are a few kilobytes; anything this large is not one of them.
    constexpr qint64 max_settings_file = qint64{64} << 20;
    if (in.size() > max_settings_file) {
        return Error(ErrorKind::limit_exceeded,
                     fmt::format("settings file {} is damaged: {} bytes", utf8::printable(path.toStdString()), in.size()));
    }
    const QByteArray raw = unrotate(in.readAll());
    auto read = pickle::read(std::span(reinterpret_cast<const std::uint8_t*>(raw.constData()), static_cast<std::size_t>(raw.size())));
    if (!read) {
        return Error(read.error().kind, fmt::format("settings file {} is damaged ({}): {}", utf8::printable(path.toStdString()),
                                                    to_string(read.error().kind), read.error().describe()));
    }
    if (!read->is_map()) {
        return Error(ErrorKind::malformed, fmt::format("settings file {} is damaged: it holds {} instead of a map",
                                                       utf8::printable(path.toStdString()), read->repr()));
    }
    return std::move(*read);
}

void TarvConfig::apply_map(const ConfigValue& map) {
    if (!map.is_map()) return;
    std::map<QString, ConfigItem*> by_key;
    for (const auto& [attribute, item] : items_) by_key.emplace(item->key(), item);
    auto apply = [&](const QString& key, const ConfigValue& stored) {
        auto it = by_key.find(key);
        if (it == by_key.end()) return;
        // An entry its item cannot take is skipped; the rest still loads.
        if (auto r = it->second->deserializeFrom(stored); !r)
            report(fmt::format("setting {} keeps its value: {}", key.toStdString(), r.error().describe()));
    };
    const ConfigMap& top = map.map();
    for (std::size_t i = 0; i < top.size(); ++i) {
        const ConfigValue& k = top.key_at(i);
        if (!k.is_text()) continue;
        const QString group = QString::fromStdString(k.text());
        const ConfigValue& v = top.value_at(i);
        if (!v.is_map()) {
            apply(group, v);
            continue;
        }
        const ConfigMap& entries = v.map();
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (!entries.key_at(j).is_text()) continue;
            apply(group + '.' + QString::fromStdString(entries.key_at(j).text()), entries.value_at(j));
        }
    }
}

void TarvConfig::act_on(const std::set<QString>& groups, const Callback& callback) {
    if (callback) {
        auto has = [&](const char* g) { return groups.count(QString::fromLatin1(g)) != 0; };
        std::vector<QString> kinds;
        if (has("sk")) kinds.emplace_back(QStringLiteral("skeleton"));
        if (has("capP_o") || has("capP_d") || has("capP_u")) kinds.emplace_back(QStringLiteral("param"));
        if (has("pc") || has("vr")) kinds.emplace_back(QStringLiteral("pc_vr"));
        for (const QString& kind : kinds) {
            try {
                callback(kind);
            } catch (const std::exception& e) {
                logger().exception(QStringLiteral("settings change callback (%1) failed").arg(kind), QString::fromUtf8(e.what()));
            } catch (...) {
                logger().exception(QStringLiteral("settings change callback (%1) failed").arg(kind));
            }
        }
    }
    (void)save_and_note(true);
}

namespace {

QString failure_reason(const QString& settings_file, const Error& e) {
    if (e.os_code == 0) return QString::fromStdString(e.message);
    return QStringLiteral("%1: %2").arg(printable_name(settings_file), QString::fromStdString(std::generic_category().message(e.os_code)));
}

}  // namespace

QString TarvConfig::save_failure_reason(const Error& error) const { return failure_reason(file(), error); }

// A save of the settings thread and what follows from it for the run of
// failures (see the header); `tell`: the listener hears of a new run.
Result<void> TarvConfig::save_and_note(bool tell) {
    Result<void> saved = save();
    bool recovered = false;
    bool new_reason = false;
    QString reason;
    {
        std::lock_guard lock(lock_);
        if (saved) {
            recovered = unsaved_;
            unsaved_ = false;
            failure_told_ = false;
            failure_.clear();
        } else {
            // Each try writes a temporary file of its own name: a failure is
            // the same as the last one when its kind and the system's reason
            // are, whatever the file's name.
            const Error& e = saved.error();
            const FailureKey key{e.kind, e.os_code, e.os_code != 0 ? std::string() : e.message};
            new_reason = !unsaved_ || key != failure_key_;
            unsaved_ = true;
            failure_key_ = key;
            failure_ = failure_reason(file_, e);
            retry_at_ = clock_.now() + save_retry_interval;
            reason = failure_;
        }
    }
    // One line for a run of equal failures, not one at every try; what the
    // try itself wrote (its temporary file) in brackets.
    if (new_reason) {
        const QString detail = QString::fromStdString(saved.error().describe());
        logger().error(saved.error().os_code == 0 ? QStringLiteral("saving the settings failed: %1").arg(detail)
                                                  : QStringLiteral("saving the settings failed: %1 (%2)").arg(reason, detail));
    }
    if (recovered) logger().info(QStringLiteral("the settings are saved again"));
    if (!saved && tell) tell_save_failure();
    return saved;
}

void TarvConfig::update_async(const std::atomic<bool>* run_flag) {
    long cnt = 0;
    double wait_ended = clock_.now();
    // After the close the thread keeps saving (the pools may still change
    // settings) until it is told to finish.
    while (!stop_requested_.load() && (run_flag->load() || !finish_requested_.load())) {
        // 20 ticks a second; missed ticks are not made up.
        const double next = wait_ended + 0.05;
        if (clock_.now() < next) clock_.sleep_until(next);
        wait_ended = clock_.now();
        if (++cnt % 3 != 0) continue;

        std::set<QString> groups;
        Callback callback;
        {
            std::lock_guard lock(lock_);
            const double now = clock_.now();
            const bool settled = need_update_ && now - last_update_ts_ > 0.1;
            const bool retry = unsaved_ && now >= retry_at_;
            if (!settled && !retry) continue;
            if (settled) {
                need_update_ = false;
                groups.swap(updated_groups_);
                // The engine and the pose manager are past needing a change once the program is closing.
                if (run_flag->load()) callback = callback_;
            }
        }
        act_on(groups, callback);
    }
    bool pending = false;
    {
        std::lock_guard lock(lock_);
        pending = need_update_ || unsaved_;
    }
    if (!pending) return;
    auto saved = save_and_note(false);
    std::lock_guard lock(lock_);
    if (!saved) last_save_failure_ = saved.error();
}

}  // namespace tarvix
