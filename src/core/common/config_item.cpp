/*
 * Corrects, stores and converts single setting values. A write passes the item's validator, which
 * yields the value to keep, then the serializer's check, which refuses what could not be saved;
 * only then is the value swapped under the item's lock and announced. Loading undoes the stored
 * form, applies an optional load check and joins that same write path. Failures travel as Result
 * and leave the old value in place, except that a default which cannot be written makes the
 * constructor throw.
 */
#include "core/common/config_item.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "formats/base64.h"
#include "formats/pickle.h"

namespace tarvix {

// ---- validators ------------------------------------------------------------

Result<bool> ConfigValidator::validate(const ConfigValue&) const { return true; }
Result<ConfigValue> ConfigValidator::correct(const ConfigValue& v) const { return v; }

RangeValidator::RangeValidator(ConfigValue min, ConfigValue max, ConfigValue step)
    : min_(std::move(min)), max_(std::move(max)), step_(std::move(step)) {}

namespace {
Error not_comparable(const ConfigValue& v) {
    return fail(ErrorKind::invalid_argument, "'<' not supported between a number and {}", v.repr());
}
}  // namespace

namespace {
// An integer beyond 64 bits lies beyond every declared bound, on its sign's side.
bool is_negative(const BigInteger& i) { return !i.bytes.empty() && (i.bytes.back() & 0x80) != 0; }
}  // namespace

// Both bounds belong to the range: with 0 to 1, 1 passes and 1.5 passes the first test but fails
// the second.
Result<bool> RangeValidator::validate(const ConfigValue& v) const {
    if (v.is_big_integer()) return false;
    if (!v.is_number()) return not_comparable(v);
    if (!(compare_numbers(min_, v) <= 0)) return false;
    return compare_numbers(v, max_) <= 0;
}

// With 0 to 1, -2 becomes 0 and 1.5 becomes 1. A value equal to min comes back as min_ itself, in
// the bound's kind. The upper test runs last, so max_ wins should the bounds ever cross.
Result<ConfigValue> RangeValidator::correct(const ConfigValue& v) const {
    if (v.is_big_integer()) return is_negative(v.big_integer()) ? min_ : max_;
    if (!v.is_number()) return not_comparable(v);
    // Lower bound first; NaN is not greater than min and so becomes min.
    const ConfigValue& t = compare_numbers(v, min_) > 0 ? v : min_;
    return compare_numbers(max_, t) < 0 ? max_ : t;
}

// correct() takes the front of the list, so an empty one must never get through. The constructor
// is protected, which is why plain new stands here instead of make_unique.
Result<std::unique_ptr<OptionsValidator>> OptionsValidator::create(ConfigValue::List options) {
    if (options.empty()) return fail(ErrorKind::invalid_argument, "The `options` can't be empty.");
    return std::unique_ptr<OptionsValidator>(new OptionsValidator(std::move(options)));
}

Result<bool> OptionsValidator::validate(const ConfigValue& v) const {
    for (const ConfigValue& o : options_) {
        if (o == v) return true;
    }
    return false;
}

// For the options true and false, a text matches neither and becomes true.
Result<ConfigValue> OptionsValidator::correct(const ConfigValue& v) const {
    TARVIX_TRY(const bool valid, validate(v));
    return valid ? v : options_.front();
}

// ---- serializers -----------------------------------------------------------

Result<ConfigValue> CommonSerializer::serialize(const ConfigValue& v) const {
    TARVIX_TRY(const std::vector<std::uint8_t> bytes, pickle::write(v));
    return ConfigValue(base64::encode(bytes));
}

Result<void> CommonSerializer::check(const ConfigValue& v) const {
    // A value no settings file could take back would be lost at the next load.
    if (v.holds_big_integer())
        return fail(ErrorKind::out_of_range, "an integer beyond 64 bits is no value of any setting");
    // A trial run of serialize(): only whether the writer accepts the value matters, so the bytes
    // are dropped. Each write of a structured item therefore pickles the whole value once.
    TARVIX_TRY(const std::vector<std::uint8_t> bytes, pickle::write(v));
    (void)bytes;
    return ok();
}

Result<ConfigValue> CommonSerializer::deserialize(const ConfigValue& stored) const {
    if (!stored.is_text()) return fail(ErrorKind::invalid_argument, "a structured setting's stored form must be a text");
    TARVIX_TRY(const std::vector<std::uint8_t> bytes, base64::decode(stored.text()));
    return pickle::read(bytes);
}

// ---- ConfigItem ------------------------------------------------------------

ConfigItem::ConfigItem(QString group, QString name, ConfigValue default_value,
                       std::unique_ptr<ConfigValidator> validator, std::unique_ptr<ConfigSerializer> serializer,
                       bool restart, QString show_name, QString tr_c)
    : QObject(nullptr),
      group_(std::move(group)),
      name_(std::move(name)),
      show_name_(show_name.isEmpty() ? name_ : std::move(show_name)),
      tr_c_(tr_c.isEmpty() ? group_ : std::move(tr_c)),
      validator_(validator ? std::move(validator) : std::make_unique<ConfigValidator>()),
      serializer_(serializer ? std::move(serializer) : std::make_unique<ConfigSerializer>()),
      value_(default_value) {
    // value_ already holds the default, so write_value announces nothing unless correction altered
    // it. A refusal by the serializer's check throws here just as one by the validator does.
    if (auto written = write_value(default_value); !written)
        throw std::invalid_argument("setting " + key().toStdString() + ": " + written.error().message);
    restart_ = restart;
    // Dereferenced without a test because write_value has just corrected the same value
    // successfully. Keeping the corrected form means a reset writes a value the validator has
    // already settled.
    default_ = *validator_->correct(default_value);
}

ConfigItem::ConfigItem(const char* group, const char* name, ItemSpec spec)
    : ConfigItem(QString::fromUtf8(group), QString::fromUtf8(name), std::move(spec.default_value),
                 std::move(spec.validator),
                 spec.structured ? std::make_unique<CommonSerializer>() : std::make_unique<ConfigSerializer>(),
                 spec.restart_flag, spec.label) {
    // Set after the delegated constructor has run; the load check belongs to deserializeFrom and
    // is not applied to the default.
    load_check_ = std::move(spec.check);
    factory_ = std::move(spec.factory);
}

// TarvConfig::apply_map joins group and entry names with the same dot to find items, so both must
// change together.
QString ConfigItem::key() const { return name_.isEmpty() ? group_ : group_ + '.' + name_; }

ConfigValue ConfigItem::value() const {
    std::lock_guard lock(value_lock_);
    return value_;
}

// Correction comes first because the check must judge the value that will really be stored.
Result<ConfigValue> ConfigItem::corrected(const ConfigValue& v) const {
    TARVIX_TRY(ConfigValue c, validator_->correct(v));
    TARVIX_TRY_VOID(serializer_->check(c));
    return c;
}

Result<void> ConfigItem::write_value(const ConfigValue& v) {
    TARVIX_TRY(ConfigValue c, corrected(v));
    ConfigValue old;
    {
        std::lock_guard lock(value_lock_);
        // Swapping in one locked step gives each of two racing writers the value it actually
        // replaced to compare with.
        old = std::exchange(value_, c);
    }
    // Emitted after the lock is released: a directly connected slot may call value(), which would
    // deadlock on this non-recursive mutex.
    if (!(old == c)) Q_EMIT valueChanged(c);
    return ok();
}

Result<void> ConfigItem::set_value(const ConfigValue& v, bool trigger_signal) {
    TARVIX_TRY(ConfigValue c, corrected(v));
    ConfigValue old;
    {
        std::lock_guard lock(value_lock_);
        old = std::exchange(value_, c);
    }
    // Writing 5 over 5 stays silent, but an equal map is announced again.
    if (trigger_signal && (!(old == c) || c.is_map())) Q_EMIT valueChanged(c);
    return ok();
}

Result<ConfigValue> ConfigItem::serialize() const { return serializer_->serialize(value()); }

Result<void> ConfigItem::deserializeFrom(const ConfigValue& stored) {
    TARVIX_TRY(ConfigValue v, serializer_->deserialize(stored));
    // A range corrects an integer beyond 64 bits like any other number out of range.
    const bool clamped = v.is_big_integer() && dynamic_cast<const RangeValidator*>(validator_.get()) != nullptr;
    // Refused before write_value, since an options validator would quietly turn such a number into
    // its first option. The item keeps its present value, and apply_map reports the entry and goes
    // on with the rest.
    if (v.holds_big_integer() && !clamped)
        return fail(ErrorKind::out_of_range, "an integer beyond 64 bits is no value of any setting");
    if (load_check_) {
        // Runs before write_value, so whatever the check returns is still corrected and checked
        // for storing. Its failure ends the load of this item with the value untouched.
        TARVIX_TRY(v, load_check_(*this, std::move(v)));
    }
    return write_value(v);
}

QString ConfigItem::value_repr() const { return QString::fromStdString(value().repr()); }

QString ConfigItem::repr() const { return QStringLiteral("ConfigItem[value=%1]").arg(value_repr()); }

// The reference points into the item's own validator and lives as long as the item. Without a
// RangeValidator there is nothing to refer to, so the program stops after naming the setting.
const RangeValidator& RangeConfigItem::range() const {
    const auto* r = dynamic_cast<const RangeValidator*>(&validator());
    if (r == nullptr) {
        std::fprintf(stderr, "RangeConfigItem %s has no range validator\n", qPrintable(key()));
        std::abort();
    }
    return *r;
}

QString RangeConfigItem::repr() const {
    return QStringLiteral("RangeConfigItem[range=[%1, %2], value=%3]")
        .arg(QString::fromStdString(range().min().repr()), QString::fromStdString(range().max().repr()), value_repr());
}

const ConfigValue::List& OptionsConfigItem::options() const {
    const auto* o = dynamic_cast<const OptionsValidator*>(&validator());
    if (o == nullptr) {
        std::fprintf(stderr, "OptionsConfigItem %s has no options validator\n", qPrintable(key()));
        std::abort();
    }
    return o->options();
}

// Both texts go into one arg call, which fills the places in a single pass; an option containing
// "%2" is printed as it is.
QString OptionsConfigItem::repr() const {
    return QStringLiteral("OptionsConfigItem[options=%1, value=%2]")
        .arg(QString::fromStdString(ConfigValue(options()).repr()), value_repr());
}

// No validator is passed, so any value is accepted unchanged as long as CommonSerializer can store
// it.
CommonConfigItem::CommonConfigItem(QString group, QString name, ConfigValue default_value, bool restart)
    : ConfigItem(std::move(group), std::move(name), std::move(default_value), nullptr,
                 std::make_unique<CommonSerializer>(), restart) {}

// The comma expression sets the flag before the spec is moved on, so the base constructor picks
// CommonSerializer whatever the declaration said.
CommonConfigItem::CommonConfigItem(const char* group, const char* name, ItemSpec spec)
    : ConfigItem(group, name, (spec.structured = true, std::move(spec))) {}

QString CommonConfigItem::repr() const { return QStringLiteral("CommonConfigItem[value=%1]").arg(value_repr()); }

}  // namespace tarvix
