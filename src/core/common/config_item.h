// Setting items with their validators and serializers.
//
// A ConfigItem holds one setting value (a ConfigValue) with its group and
// name (the place in the settings file), a validator that corrects every
// proposed value, a serializer that makes the stored form, its corrected
// default, the restart flag and its panel label. Every change passes through
// the validator and is announced by valueChanged (on the writing thread).
//
// Reading a value from any thread is safe: the value is copied out under the
// item's own small lock, so a reader never sees a half-written value. Code
// changes settings through TarvConfig::set (config_source.h), which also
// marks the change for saving; set_value/write_value change the item alone.
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "formats/config_value.h"
#include "formats/result.h"

namespace tarvix {

// ---- validators ------------------------------------------------------------

class ConfigValidator {
public:
    virtual ~ConfigValidator() = default;
    // Whether v is acceptable unchanged.
    virtual Result<bool> validate(const ConfigValue& v) const;
    // The value to store in place of v.
    virtual Result<ConfigValue> correct(const ConfigValue& v) const;
};

// Numbers clamped into [min, max] (lower bound first; kinds are kept, no
// snapping to step); an integer beyond 64 bits becomes max, or min when it is
// negative. A value that is not a number fails with invalid_argument.
//
// The step keeps its declared kind: the numeric setting rows give a whole
// step of 1 one slider position per unit, which a real step of 1.0 does not get.
class RangeValidator : public ConfigValidator {
public:
    RangeValidator(ConfigValue min, ConfigValue max, ConfigValue step = 0.1);
    Result<bool> validate(const ConfigValue& v) const override;
    Result<ConfigValue> correct(const ConfigValue& v) const override;

    const ConfigValue& min() const { return min_; }
    const ConfigValue& max() const { return max_; }
    double step() const { return step_.to_double(); }  // for the panels' +/- buttons only
    // The step as declared (an integer or a real).
    const ConfigValue& step_value() const { return step_; }

private:
    ConfigValue min_;
    ConfigValue max_;
    ConfigValue step_;
};

// One of a fixed list; anything else becomes the first option.
class OptionsValidator : public ConfigValidator {
public:
    // Fails with "The `options` can't be empty." for an empty list.
    static Result<std::unique_ptr<OptionsValidator>> create(ConfigValue::List options);

    Result<bool> validate(const ConfigValue& v) const override;
    Result<ConfigValue> correct(const ConfigValue& v) const override;
    const ConfigValue::List& options() const { return options_; }

protected:
    explicit OptionsValidator(ConfigValue::List options) : options_(std::move(options)) {}

private:
    ConfigValue::List options_;
};

// Options true, false.
class BoolValidator : public OptionsValidator {
public:
    BoolValidator() : OptionsValidator(ConfigValue::List{true, false}) {}
};

// ---- serializers -----------------------------------------------------------

class ConfigSerializer {
public:
    virtual ~ConfigSerializer() = default;
    virtual Result<ConfigValue> serialize(const ConfigValue& v) const { return v; }
    virtual Result<ConfigValue> deserialize(const ConfigValue& stored) const { return stored; }
    // Whether a corrected value may be stored: one that saving would refuse
    // is refused at once, so it cannot stop every later save.
    virtual Result<void> check(const ConfigValue&) const { return ok(); }
};

// Stored form: the base64 text of the value's pickle. A value the pickle
// writer refuses, or one holding an integer beyond 64 bits (which no settings
// file gives back), cannot be stored.
class CommonSerializer : public ConfigSerializer {
public:
    Result<ConfigValue> serialize(const ConfigValue& v) const override;
    Result<ConfigValue> deserialize(const ConfigValue& stored) const override;
    Result<void> check(const ConfigValue& v) const override;
};

// ---- items -----------------------------------------------------------------

class ConfigItem;

// How the catalogue declares one item (see config.h): its default, validator,
// whether it is structured (CommonSerializer), the restart flag, the panel
// label (a Chinese source text, marked for translation in the item's group
// context; its translations live in the .ts files), the factory default
// where it differs from the default, and a check for values read from
// settings files.
struct ItemSpec {
    using LoadCheck = std::function<Result<ConfigValue>(const ConfigItem& item, ConfigValue value)>;

    ConfigValue default_value;
    std::unique_ptr<ConfigValidator> validator;
    bool structured = false;
    bool restart_flag = false;
    QString label;
    std::optional<ConfigValue> factory;
    LoadCheck check;

    ItemSpec&& restart() && { restart_flag = true; return std::move(*this); }
    ItemSpec&& labelled(const char* source_text) && {
        label = QString::fromUtf8(source_text);
        return std::move(*this);
    }
    ItemSpec&& factory_default(ConfigValue v) && { factory = std::move(v); return std::move(*this); }
    ItemSpec&& checked(LoadCheck c) && { check = std::move(c); return std::move(*this); }
};

class ConfigItem : public QObject {
    Q_OBJECT

public:
    // Throws std::invalid_argument when the validator rejects the default.
    ConfigItem(QString group, QString name, ConfigValue default_value,
               std::unique_ptr<ConfigValidator> validator = nullptr,
               std::unique_ptr<ConfigSerializer> serializer = nullptr, bool restart = false,
               QString show_name = {}, QString tr_c = {});
    // From the catalogue's declaration.
    ConfigItem(const char* group, const char* name, ItemSpec spec);

    const QString& group() const { return group_; }
    const QString& name() const { return name_; }
    // group + "." + name, or group alone for an empty name.
    QString key() const;
    const QString& show_name() const { return show_name_; }
    const QString& tr_c() const { return tr_c_; }
    bool restart() const { return restart_; }
    const ConfigValue& defaultValue() const { return default_; }
    const ConfigValidator& validator() const { return *validator_; }
    const ConfigSerializer& serializer() const { return *serializer_; }

    // A copy of the current value (any thread).
    ConfigValue value() const;
    // Correct, store, announce when the value differs.
    Result<void> write_value(const ConfigValue& v);
    // Correct, store, announce when trigger_signal and (the value differs or it is a map).
    Result<void> set_value(const ConfigValue& v, bool trigger_signal = true);

    Result<ConfigValue> serialize() const;
    // Applies a stored form (settings file, import, factory defaults). A form
    // holding an integer beyond 64 bits is refused, except a single one for a
    // range, which clamps it.
    Result<void> deserializeFrom(const ConfigValue& stored);

    // Applied to a deserialised value before it is written, for settings whose
    // files come from outside (node lists): returns the value to write.
    using LoadCheck = ItemSpec::LoadCheck;
    void set_load_check(LoadCheck check) { load_check_ = std::move(check); }

    // The factory default's value where it differs from defaultValue.
    const std::optional<ConfigValue>& factory_value() const { return factory_; }

    // "ConfigItem[value=...]" and the like.
    virtual QString repr() const;

Q_SIGNALS:
    void valueChanged(const tarvix::ConfigValue& value);

protected:
    QString value_repr() const;

private:
    Result<ConfigValue> corrected(const ConfigValue& v) const;

    QString group_;
    QString name_;
    QString show_name_;
    QString tr_c_;
    std::unique_ptr<ConfigValidator> validator_;
    std::unique_ptr<ConfigSerializer> serializer_;
    bool restart_ = false;
    ConfigValue default_;
    LoadCheck load_check_;
    std::optional<ConfigValue> factory_;
    mutable std::mutex value_lock_;
    ConfigValue value_;
};

// A ConfigItem whose validator is a RangeValidator (checked at construction).
class RangeConfigItem : public ConfigItem {
    Q_OBJECT
public:
    using ConfigItem::ConfigItem;
    const RangeValidator& range() const;
    QString repr() const override;
};

// A ConfigItem whose validator is an OptionsValidator (checked at construction).
class OptionsConfigItem : public ConfigItem {
    Q_OBJECT
public:
    using ConfigItem::ConfigItem;
    const ConfigValue::List& options() const;
    QString repr() const override;
};

// Structured values (lists, maps, texts, the skeleton record) stored as base64
// pickle; TarvConfig::set never skips them as unchanged, except an equal
// non-empty list.
class CommonConfigItem : public ConfigItem {
    Q_OBJECT
public:
    CommonConfigItem(QString group, QString name, ConfigValue default_value, bool restart = false);
    CommonConfigItem(const char* group, const char* name, ItemSpec spec);
    QString repr() const override;
};

}  // namespace tarvix

Q_DECLARE_METATYPE(tarvix::ConfigValue)
