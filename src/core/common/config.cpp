/*
 * Builds the settings catalogue and moves its values in and out of the program. The builder
 * functions make an ItemSpec for each declaration; the Config constructor then registers the
 * finished items with the TarvConfig base, which loads and saves them. From the items' current
 * values Config packs the engine's parameter block, and from their defaults it builds the factory
 * map. Export and import wrap the pickled settings map in a digest and a byte reversal, and an
 * import reaches the target only after its checks. setting() must start the settings thread and
 * load the stored file before anyone gets the object.
 */
#include "core/common/config.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <set>

#include "core/common/global_thread.h"
#include "core/common/my_logger.h"
#include "core/common/save_file.h"
#include "formats/pickle.h"

namespace tarvix {

namespace catalogue {

ItemSpec on_off(bool default_value) {
    ItemSpec s;
    s.default_value = default_value;
    s.validator = std::make_unique<BoolValidator>();
    return s;
}

ItemSpec range(ConfigValue default_value, ConfigValue min, ConfigValue max, ConfigValue step) {
    ItemSpec s;
    s.default_value = std::move(default_value);
    s.validator = std::make_unique<RangeValidator>(std::move(min), std::move(max), std::move(step));
    return s;
}

ItemSpec option(ConfigValue default_value, ConfigValue::List options) {
    ItemSpec s;
    s.default_value = std::move(default_value);
    // The Result is unwrapped at once because an ItemSpec cannot carry an error, so an option list
    // in the catalogue must be one that create() accepts.
    s.validator = std::move(OptionsValidator::create(std::move(options)).value());
    return s;
}

ItemSpec plain(ConfigValue default_value) {
    ItemSpec s;
    s.default_value = std::move(default_value);
    return s;
}

ItemSpec structured(ConfigValue default_value) {
    ItemSpec s;
    s.default_value = std::move(default_value);
    s.structured = true;
    return s;
}

namespace {
constexpr std::int64_t node_count = 15;
// A replacement may also stand in for a shoulder: 15 left, 16 right.
constexpr std::int64_t place_count = 17;

// The end is exclusive: 15 fails as a node id but passes as a place, since 15 < 17. A real number
// fails even when it is whole.
bool is_int_below(const ConfigValue& v, std::int64_t end) { return v.is_int() && v.as_int() >= 0 && v.as_int() < end; }
bool is_node_id(const ConfigValue& v) { return is_int_below(v, node_count); }

void log_dropped(const ConfigItem& item, const ConfigValue& entry, const char* why) {
    logger().warning(QStringLiteral("setting %1: dropped %2, %3")
                         .arg(item.key(), QString::fromStdString(entry.repr()), QString::fromLatin1(why)));
}
}  // namespace

// Only a value that is no list fails as a whole; bad entries are just left out. Order and
// duplicates stay: [3, 15, 3] becomes [3, 3].
Result<ConfigValue> node_list_check(const ConfigItem& item, ConfigValue value) {
    if (!value.is_list()) return fail(ErrorKind::invalid_argument, "a node list must be a list, not {}", value.repr());
    ConfigValue::List kept;
    for (ConfigValue& v : value.list()) {
        // The entry is moved only when it is kept, so the log line still has it whole.
        if (is_node_id(v)) kept.push_back(std::move(v));
        else log_dropped(item, v, "not a node id 0..14");
    }
    return ConfigValue(std::move(kept));
}

// Key and value have different limits: 2 -> 15 is kept, 15 -> 2 is dropped because a shoulder
// place is not a node id.
Result<ConfigValue> node_map_check(const ConfigItem& item, ConfigValue value) {
    if (!value.is_map()) return fail(ErrorKind::invalid_argument, "a node map must be a map, not {}", value.repr());
    ConfigMap kept;
    const ConfigMap& m = value.map();
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (is_node_id(m.key_at(i)) && is_int_below(m.value_at(i), place_count)) {
            kept.set(m.key_at(i), m.value_at(i));
        } else {
            // The pair is wrapped in a map of one entry so that the log shows both halves.
            log_dropped(item, ConfigValue(ConfigMap{{m.key_at(i), m.value_at(i)}}),
                        "not a node id 0..14 replacing a place 0..16");
        }
    }
    return ConfigValue(std::move(kept));
}

}  // namespace catalogue

Config::Config(SettingsClock& clock) : TarvConfig(clock) {
    // Each catalogue line expands to one entry pairing the attribute's name with the member's
    // address. This has to happen here and not in the base constructor, which runs before the
    // members exist.
    std::vector<std::pair<std::string, ConfigItem*>> items;
#define TARVIX_REGISTER_CONFIG_ITEM(Type, attribute, group, key, ...) items.emplace_back(#attribute, &attribute);
    TARVIX_CONFIG_ITEMS(TARVIX_REGISTER_CONFIG_ITEM)
#undef TARVIX_REGISTER_CONFIG_ITEM
    register_items(std::move(items));
}

// The base destructor would be too late for this, as the members are destroyed before it runs.
Config::~Config() {
    // The settings thread reads the items: end it before they go.
    stop_settings_thread();
}

namespace {

// Appends fields without padding, lowest byte first. Each writer checks its value before it
// appends, so a refused value adds no bytes.
class Packer {
public:
    Result<void> i32(const ConfigItem& item) {
        const ConfigValue v = item.value();
        // A real is cut toward zero; integers pass unchanged.
        const double whole = std::trunc(v.to_double());
        // The range test is written as a negated "inside" so that NaN, which fails both
        // comparisons, is refused too. Because the cut comes first, 2147483647.5 still fits.
        if (!v.is_number() || !(whole >= std::numeric_limits<std::int32_t>::min() &&
                                whole <= std::numeric_limits<std::int32_t>::max()))
            return fail(ErrorKind::out_of_range, "{} = {} does not fit an int32", item.key().toStdString(), v.repr());
        put(static_cast<std::uint32_t>(static_cast<std::int32_t>(v.to_int())), 4);
        return ok();
    }
    Result<void> u8(const ConfigItem& item) {
        const ConfigValue v = item.value();
        // Anything but 0 or 1 is an error, so a 2 is not quietly taken as on.
        if (!v.is_number() || (v.to_double() != 0.0 && v.to_double() != 1.0))
            return fail(ErrorKind::out_of_range, "{} = {} is no on/off byte", item.key().toStdString(), v.repr());
        put(v.to_bool() ? 1 : 0, 1);
        return ok();
    }
    Result<void> f32(const ConfigItem& item) {
        const ConfigValue v = item.value();
        const double d = v.to_double();
        // Only finite values too large for a float are refused; infinity and NaN pass and are
        // written as such.
        if (!v.is_number() || (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()))
            return fail(ErrorKind::out_of_range, "{} = {} does not fit a float32", item.key().toStdString(), v.repr());
        put(std::bit_cast<std::uint32_t>(static_cast<float>(d)), 4);
        return ok();
    }
    QByteArray take() { return std::move(out_); }

private:
    void put(std::uint32_t v, int bytes) {
        // Example: 300 is 0x12C and goes out as 2C 01 00 00; -1 goes out as four FF bytes.
        for (int i = 0; i < bytes; ++i) out_.append(static_cast<char>((v >> (8 * i)) & 0xff));
    }
    QByteArray out_;
};

}  // namespace

// The order and width of these calls are the block's layout, so a line moved or retyped shifts
// what the engine reads. It is not the catalogue's order: the two leg distance angles come late,
// and as floats although their limits are integers, so 5 is written as 5.0f. The first value that
// does not fit ends the call with its error and no partial block is returned.
Result<QByteArray> Config::encode_params() const {
    Packer p;
    TARVIX_TRY_VOID(p.i32(up_leg_compensate_slide));
    TARVIX_TRY_VOID(p.i32(up_leg_compensate_updown));
    TARVIX_TRY_VOID(p.i32(up_leg_compensate_angle));
    TARVIX_TRY_VOID(p.i32(up_leg_thresh));
    TARVIX_TRY_VOID(p.u8(up_leg_auto_calculate));
    TARVIX_TRY_VOID(p.u8(up_leg_use_compensate));
    TARVIX_TRY_VOID(p.i32(down_leg_compensate_slide));
    TARVIX_TRY_VOID(p.i32(down_leg_compensate_updown));
    TARVIX_TRY_VOID(p.i32(down_leg_compensate_angle));
    TARVIX_TRY_VOID(p.i32(down_leg_thresh));
    TARVIX_TRY_VOID(p.u8(down_leg_auto_calculate));
    TARVIX_TRY_VOID(p.u8(down_leg_use_compensate));
    TARVIX_TRY_VOID(p.i32(shoulder_updown_link));
    TARVIX_TRY_VOID(p.i32(shoulder_front_link));
    TARVIX_TRY_VOID(p.i32(shoulder_thresh));
    TARVIX_TRY_VOID(p.u8(use_shoulder_link));
    TARVIX_TRY_VOID(p.i32(vr_auto_reset_detect_threshold));
    TARVIX_TRY_VOID(p.u8(use_vr_auto_reset));
    TARVIX_TRY_VOID(p.u8(auto_root_chest_slant_calibrate));
    TARVIX_TRY_VOID(p.u8(auto_head_slant_calibrate));
    TARVIX_TRY_VOID(p.u8(use_human_constraint));
    TARVIX_TRY_VOID(p.u8(auto_chest_rotate_v0));
    TARVIX_TRY_VOID(p.f32(shoulder_front_sensitive));
    TARVIX_TRY_VOID(p.f32(shoulder_updown_sensitive));
    TARVIX_TRY_VOID(p.u8(ik_vertical));
    TARVIX_TRY_VOID(p.u8(ik_horizon));
    TARVIX_TRY_VOID(p.f32(ik_weight));
    TARVIX_TRY_VOID(p.f32(ik_leg_min_angle));
    TARVIX_TRY_VOID(p.f32(hip_ratio_weight));
    TARVIX_TRY_VOID(p.f32(up_leg_distance_angle));
    TARVIX_TRY_VOID(p.f32(down_leg_distance_angle));
    TARVIX_TRY_VOID(p.u8(arm_ik_side));
    TARVIX_TRY_VOID(p.u8(arm_ik_center));
    TARVIX_TRY_VOID(p.f32(arm_ik_side_max));
    TARVIX_TRY_VOID(p.f32(arm_ik_center_max));
    return p.take();
}

Result<ConfigValue> Config::factory_map() const {
    ConfigMap m;
    for (const auto& [attribute, item] : items()) {
        ConfigValue stored;
        // A separate factory value wins over the default: final_height gives 175.619... here, not
        // 175.7.
        if (item->factory_value()) {
            TARVIX_TRY(stored, item->serializer().serialize(*item->factory_value()));
        } else {
            TARVIX_TRY(stored, item->serializer().serialize(item->defaultValue()));
        }
        const std::string group = item->group().toStdString();
        // The group's map is created only once; setting it again would wipe the items already
        // stored in it.
        if (m.find(group) == nullptr) m.set(group, ConfigMap{});
        m.find(ConfigValue(group))->map().set(item->name().toStdString(), std::move(stored));
    }
    return ConfigValue(std::move(m));
}

Config& setting() {
    // The static's initialiser runs once, and other threads calling meanwhile wait until the load
    // is done. Nothing called inside it may call setting() again, since re-entering a static's
    // initialisation is undefined.
    static Config& instance = [] () -> Config& {
        static Config config;
        config.start_settings_thread(app_status.app_running);
        config.load(QStringLiteral("data/config.data"));
        return config;
    }();
    return instance;
}

DynamicSettingResult& dy_setting() {
    static DynamicSettingResult instance;
    return instance;
}

QByteArray calculate_md5(const QByteArray& data) { return QCryptographicHash::hash(data, QCryptographicHash::Md5); }

namespace {
// Its own inverse, so export and import share it. It works on its own copy and leaves the caller's
// bytes alone.
QByteArray reversed(QByteArray data) {
    std::reverse(data.begin(), data.end());
    return data;
}
constexpr qint64 min_import_size = 30;        // exclusive
constexpr qint64 max_import_size = 10000000;  // exclusive
}  // namespace

// The digest is taken before the reversal: for P = 01 02 03 the file is 16 digest bytes, then 03
// 02 01. If get_config fails, no file is written.
Result<void> export_tarv_setting(const QString& export_path, const TarvConfig& config) {
    TARVIX_TRY(const QByteArray p, config.get_config());
    return write_file_atomic(export_path, calculate_md5(p) + reversed(p));
}

// Undoes the export: skip the 16 digest bytes, turn the rest round, then compare. The digest comes
// before the pickle reader, so damaged bytes are refused without being parsed.
Result<ConfigValue> read_tarv_setting(const QByteArray& file_bytes) {
    if (file_bytes.size() < 16) return fail(ErrorKind::malformed, "not valid tarvix config setting");
    const QByteArray p = reversed(file_bytes.mid(16));
    if (calculate_md5(p) != file_bytes.left(16)) return fail(ErrorKind::malformed, "not valid tarvix config setting");
    TARVIX_TRY(ConfigValue map, pickle::read(std::span(reinterpret_cast<const std::uint8_t*>(p.constData()),
                                                        static_cast<std::size_t>(p.size()))));
    // A pickle can hold other kinds of value, such as a list, which could not be applied as
    // settings.
    if (!map.is_map()) return fail(ErrorKind::malformed, "not valid tarvix config setting: it holds no settings map");
    return map;
}

Result<void> load_tarv_setting(const std::optional<QString>& path, const ConfigValue* config_map, TarvConfig& target) {
    ConfigValue map;
    // A given map wins: the path is then ignored and the file checks are skipped. With neither,
    // the empty path ends as "file not exist".
    if (config_map != nullptr) {
        map = *config_map;
    } else {
        const QString file = path.value_or(QString());
        const QFileInfo info(file);
        // A FIFO or a device is never opened: as good as missing.
        if (file.isEmpty() || !info.exists() || !info.isFile()) return fail(ErrorKind::not_found, "file not exist");
        // Both limits are refused themselves: 30 bytes is too small, 31 passes.
        if (info.size() <= min_import_size || info.size() >= max_import_size)
            return fail(ErrorKind::invalid_argument, "filesize not satisfied, supposed: 30Byte < filesize < 10MB");
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly)) return fail(ErrorKind::io, "{}", in.errorString().toStdString());
        // Read what the file holds: read(max_import_size) allocated the whole
        // 10 MB bound for every import.
        const QByteArray bytes = in.read(std::min<qint64>(in.size(), max_import_size));
        // A file that was cut short after the size check fails the digest here, while the target
        // is still untouched.
        TARVIX_TRY(map, read_tarv_setting(bytes));
    }
    target.load(std::nullopt, &map);
    target.mark_all_changed();
    return ok();
}

// Reads the labels from a fresh Config of its own, so neither the settings file nor the settings
// thread is involved.
std::vector<std::pair<QString, QString>> translation_marks() {
    std::vector<std::pair<QString, QString>> marks;
    std::set<std::pair<QString, QString>> seen;
    const Config catalogue;
    for (const auto& [attribute, item] : catalogue.items()) {
        if (item->show_name() == item->name()) continue;  // no panel label
        std::pair<QString, QString> mark{item->tr_c(), item->show_name()};
        // The set drops repeated pairs while the vector keeps catalogue order. The context is part
        // of the pair, so a label used by both leg groups appears once for each.
        if (seen.insert(mark).second) marks.push_back(std::move(mark));
    }
    // This label belongs to no catalogue item, so it is added by hand.
    marks.emplace_back(QStringLiteral("sk"), QString::fromUtf8(QT_TRANSLATE_NOOP("sk", "胸|腰 跟随头显")));
    return marks;
}

}  // namespace tarvix
