/*
 * Pins the behaviour of the settings from the catalogue of items up to storing and resetting
 * values. The catalogue tests walk a freshly built Config through items() and compare it with
 * fixed counts, the factory map and the marks in the catalogue's own sources. Validators, items
 * and the serializer are then tested alone, before the SetTest cases drive them together through
 * Config::set, reset_setting and toDict. Announcements are observed by attaching a ChangeLog to an
 * item before the call under test. Adding, moving or renaming a setting means updating the counts
 * and name tables here.
 */
#include "core/common/config.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <map>
#include <set>

#include "core/common/default_config.h"
#include "core/common/config_test_util.h"

namespace tarvix {
namespace {

TEST(Catalogue, HasTheItemsInTheirGroups) {
    const Config c;
    EXPECT_EQ(c.items().size(), 121u);
    std::map<QString, int> groups;
    // The expected group counts add up to 121, so an item moved from one group to another fails
    // here even though the size check above still passes.
    for (const auto& [attribute, item] : c.items()) ++groups[item->group()];
    const std::map<QString, int> expected = {
        {"MainWindow", 3}, {"Update", 1}, {"com", 16}, {"ws", 1}, {"common", 2}, {"vr", 24}, {"pc", 21},
        {"usk", 4},        {"capP_u", 7}, {"capP_d", 7}, {"capP_o", 19}, {"sk", 16}};
    EXPECT_EQ(groups, expected);

    std::map<std::string, QString> renamed;
    for (const auto& [attribute, item] : c.items()) {
        // Only items whose stored name differs from their attribute are collected. The distinction
        // matters because the factory map is searched by name(): the attribute "language" is found
        // there as "Language".
        if (item->name().toStdString() != attribute) renamed[attribute] = item->name();
    }
    const std::map<std::string, QString> expected_renamed = {
        {"dpiScale", "DpiScale"}, {"language", "Language"}, {"checkUpdateAtStartUp", "CheckUpdateAtStartUp"},
        {"use_ground_ik", "use_ground_ik1"}, {"user_them", "user_them0"}, {"global_render_3d", "global_render_3d1"},
        {"shoulder_updown_link", "shoulder_updown_link1"}, {"shoulder_front_link", "shoulder_front_link1"},
        {"shoulder_thresh", "shoulder_thresh1"}, {"use_shoulder_link", "use_shoulder_link1"}};
    EXPECT_EQ(renamed, expected_renamed);
}

TEST(Catalogue, KindsAndValidators) {
    const Config c;
    int bools = 0, ranges = 0, range_items = 0, options = 0, plain = 0, common = 0;
    for (const auto& [attribute, item] : c.items()) {
        const ConfigValidator& v = item->validator();
        // The first matching type wins, so an item is counted once and the four totals add up to
        // the catalogue: 55 + 50 + 6 + 10 = 121.
        if (dynamic_cast<const BoolValidator*>(&v)) ++bools;
        else if (dynamic_cast<const OptionsValidator*>(&v)) ++options;
        else if (dynamic_cast<const RangeValidator*>(&v)) ++ranges;
        else ++plain;
        // Counted apart from the validators, because the two do not go hand in hand: with 50 range
        // validators and 46 range items, at least four items have a range without being a
        // RangeConfigItem.
        if (dynamic_cast<const RangeConfigItem*>(item)) ++range_items;
        if (dynamic_cast<const CommonConfigItem*>(item)) ++common;
        EXPECT_EQ(item->restart(), attribute == "dpiScale") << attribute;
    }
    EXPECT_EQ(bools, 55);
    EXPECT_EQ(ranges, 50);
    EXPECT_EQ(range_items, 46);
    EXPECT_EQ(options, 6);
    EXPECT_EQ(plain, 10);
    EXPECT_EQ(common, 6);
    EXPECT_EQ(c.ws_port.range().min(), ConfigValue(1000));
    EXPECT_EQ(c.ws_port.range().step(), 1.0);
    EXPECT_TRUE(c.arm_ik_side_max.range().min().is_int());  // declared as 0, kept as an integer
    // Steps keep their kind too: a whole 1 is not the real 1.0.
    EXPECT_EQ(c.up_leg_thresh.range().step_value(), ConfigValue(1));
    // The kind needs its own check because equality alone may not show it: SetTest has 7690.0 pass
    // as equal to the integer 7690.
    EXPECT_TRUE(c.up_leg_thresh.range().step_value().is_int());
    EXPECT_TRUE(c.ik_weight.range().step_value().is_real());
    EXPECT_EQ(c.up_leg_compensate_slide.show_name(), QString::fromUtf8("侧偏补偿"));
    EXPECT_EQ(c.up_leg_compensate_slide.tr_c(), "capP_u");
    EXPECT_EQ(c.ws_port.show_name(), "ws_port");
    EXPECT_EQ(c.ws_port.key(), "ws.ws_port");
    EXPECT_EQ(translation_marks().size(), 48u);
}

// What lupdate finds: every QT_TRANSLATE_NOOP of the catalogue's sources.
std::set<std::pair<QString, QString>> marks_in_the_sources() {
    std::set<std::pair<QString, QString>> found;
    // The raw string needs the delimiter re because the pattern itself contains a parenthesis
    // followed by a quote. A mark is found only with both arguments as plain literals separated by
    // a comma and one space; breaking the line between them hides it from this test.
    const QRegularExpression mark(QStringLiteral(R"re(QT_TRANSLATE_NOOP\("([^"]*)", "([^"]*)"\))re"));
    for (const char* file : {"/src/core/common/config.h", "/src/core/common/config.cpp"}) {
        QFile f(QStringLiteral(TARVIX_SOURCE_DIR) + QString::fromLatin1(file));
        // EXPECT rather than ASSERT, since ASSERT can only be used in functions returning void. A
        // file that can't be opened adds no marks, so the comparison in the caller fails as well.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = mark.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            found.emplace(m.captured(1), m.captured(2));
        }
    }
    return found;
}

TEST(Catalogue, PanelLabelsAreMarkedForTheTranslationTools) {
    const auto marks = translation_marks();
    const std::set<std::pair<QString, QString>> unique(marks.begin(), marks.end());
    // The list itself has 48 entries too, so an equal size here means that no pair of context and
    // label is listed twice.
    EXPECT_EQ(unique.size(), 48u);
    // In the context the panels look each label up in (its item's tr_c), and nothing more.
    EXPECT_EQ(marks_in_the_sources(), unique);
}

TEST(Catalogue, FactoryMapDiffersInTwoSettingsOnly) {
    const Config c;
    const ConfigValue& factory = default_tarv_config();
    ASSERT_TRUE(factory.is_map());
    EXPECT_EQ(factory.map().size(), 12u);
    std::set<std::string> differing;
    std::size_t entries = 0;
    // Every item must have an entry in the factory map. The stored form is deserialized before the
    // comparison, because structured settings are kept there as text while the item's default is a
    // list or map.
    for (const auto& [attribute, item] : c.items()) {
        const ConfigValue* group = factory.map().find(item->group().toStdString());
        // ASSERT stops the test here, since the pointer is dereferenced on the next line.
        ASSERT_NE(group, nullptr);
        const ConfigValue* stored = group->map().find(item->name().toStdString());
        ASSERT_NE(stored, nullptr) << attribute;
        ++entries;
        const ConfigValue value = item->serializer().deserialize(*stored).value();
        // Kind and value are checked separately, so a factory 1.0 for a default of 1 is reported
        // even where the two compare equal.
        EXPECT_EQ(value.kind(), item->defaultValue().kind()) << attribute;
        if (!(value == item->defaultValue())) differing.insert(attribute);
    }
    EXPECT_EQ(entries, 121u);
    EXPECT_EQ(differing, (std::set<std::string>{"final_height", "six_axis_output_nodes"}));
    const ConfigMap& g = factory.map();
    EXPECT_EQ(*g.find("sk")->map().find("final_height"), ConfigValue(175.61925794700002));
    const std::vector<std::tuple<const char*, const char*, const char*>> forms = {
        {"com", "six_axis_output_nodes", "gASVIwAAAAAAAABdlChLAEsBSwJLA0sESwVLBksHSwhLCksJSwtLDEsNSw5lLg=="},
        {"vr", "vr_output_nodes", "gASVGQAAAAAAAABdlChLAEsBSwJLA0sESwVLBksHSwlLCmUu"},
        {"common", "node_replace_config", "gAR9lC4="},
        {"common", "shortcut_config", "gAR9lC4="},
        {"usk", "import_skeleton_data", "gAROLg=="},
        {"usk", "import_skeleton_info", "gASVBAAAAAAAAACMAJQu"},
    };
    // Compares the stored text itself, not what it deserializes to, so a change in the written
    // form shows up even if it still reads back the same.
    for (const auto& [group, key, form] : forms) EXPECT_EQ(*g.find(group)->map().find(key), ConfigValue(form)) << key;
    EXPECT_TRUE(g.find("pc")->map().find("pc_offset_head_off_x")->is_real());
    EXPECT_TRUE(g.find("pc")->map().find("pc_offset_head_angle")->is_int());
}

TEST(Validators, CorrectAsDeclared) {
    const RangeValidator ports(1000, 65535, 1);
    EXPECT_EQ(ports.correct(80).value(), ConfigValue(1000));
    EXPECT_EQ(ports.correct(70000).value(), ConfigValue(65535));
    EXPECT_TRUE(ports.validate(65535).value());
    EXPECT_FALSE(ports.validate(65536).value());
    const RangeValidator thresh(15, 180, 1);
    EXPECT_TRUE(thresh.correct(15.0).value().is_int());   // equal to min gives min as declared
    EXPECT_TRUE(thresh.correct(180.0).value().is_real()); // equal to max comes back unchanged
    // The step does not round: 16.5 lies within 15 to 180 and stays 16.5 although the step is 1.
    EXPECT_EQ(thresh.correct(16.5).value(), ConfigValue(16.5));
    EXPECT_EQ(thresh.correct(14.2).value(), ConfigValue(15));
    // NaN has no place in the range and comes back as the minimum, so it can't get through as a
    // value.
    EXPECT_EQ(thresh.correct(std::nan("")).value(), ConfigValue(15));
    // With the bounds the wrong way round the maximum wins: 7 becomes 5, not 10.
    EXPECT_EQ(RangeValidator(10, 5, 1).correct(7).value(), ConfigValue(5));
    // Text is an error rather than something to clamp, even when it spells a number within the
    // range.
    EXPECT_FALSE(thresh.correct("20").has_value());
    // Integers beyond 64 bits: the positive ones to max, the negative ones to min.
    EXPECT_EQ(ports.correct(BigInteger{{0, 0, 0, 0, 0, 0, 0, 0, 1}}).value(), ConfigValue(65535));
    // The bytes run from least to most significant and the last one carries the sign: eight zeros
    // and 1 are 2^64, eight zeros and 0xff are -2^64.
    EXPECT_EQ(ports.correct(BigInteger{{0, 0, 0, 0, 0, 0, 0, 0, 0xff}}).value(), ConfigValue(1000));
    EXPECT_FALSE(ports.validate(BigInteger{{0, 0, 0, 0, 0, 0, 0, 0, 1}}).value());

    auto mode = OptionsValidator::create({"PC", "VR"}).value();
    EXPECT_EQ(mode->correct("VR").value(), ConfigValue("VR"));
    // Matching is case-sensitive, and whatever matches no option falls back to the first one, here
    // "PC". Null is treated the same way.
    EXPECT_EQ(mode->correct("vr").value(), ConfigValue("PC"));
    EXPECT_EQ(mode->correct(ConfigValue()).value(), ConfigValue("PC"));
    auto dpi = OptionsValidator::create({"Auto", 1, 1.25, 1.5, 1.75, 2}).value();
    // A match returns the value as given, not the option it equals: 2.0 matches 2 but stays real,
    // and true matches 1 but stays a bool.
    EXPECT_TRUE(dpi->correct(2.0).value().is_real());
    EXPECT_TRUE(dpi->correct(true).value().is_bool());
    // An empty list is refused on creation, as there would be no first option to fall back to.
    EXPECT_EQ(OptionsValidator::create({}).error().message, "The `options` can't be empty.");
    const BoolValidator b;
    EXPECT_EQ(b.correct(false).value(), ConfigValue(false));
    // 0 equals false and so passes unchanged as an integer. Values equal to neither bool, such as
    // "x" and 2, become true.
    EXPECT_TRUE(b.correct(0).value().is_int());
    EXPECT_EQ(b.correct("x").value(), ConfigValue(true));
    EXPECT_EQ(b.correct(2).value(), ConfigValue(true));
}

TEST(Items, AnnounceByTheirRules) {
    RangeConfigItem port("ws", "ws_port", 7690, std::make_unique<RangeValidator>(1000, 65535, 1));
    ChangeLog spy(port);
    ASSERT_TRUE(port.set_value(7690));
    EXPECT_EQ(spy.count(), 0);
    // The value is corrected before it is announced, so listeners see 1000 and not the 80 that was
    // passed in.
    ASSERT_TRUE(port.set_value(80));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.values.at(0), ConfigValue(1000));
    // The second argument set to false stores the value without announcing it.
    ASSERT_TRUE(port.set_value(2000, false));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(port.value(), ConfigValue(2000));
    // A value the validator can't correct leaves the previous one in place.
    EXPECT_FALSE(port.set_value("x").has_value());
    EXPECT_EQ(port.value(), ConfigValue(2000));

    CommonConfigItem map("common", "shortcut_config", ConfigMap{});
    ChangeLog map_spy(map);
    ASSERT_TRUE(map.set_value(ConfigMap{}));
    EXPECT_EQ(map_spy.count(), 1);  // maps are announced on every set_value
    ASSERT_TRUE(map.write_value(ConfigMap{}));
    EXPECT_EQ(map_spy.count(), 1);  // the value write announces differences only
    ASSERT_TRUE(map.set_value(ConfigMap{}, false));
    EXPECT_EQ(map_spy.count(), 1);

    RangeConfigItem clamped("g", "n", 500, std::make_unique<RangeValidator>(1000, 65535, 1));
    // The constructor corrects its default too: 500 is below the minimum, so both the value and
    // the default become 1000, and a later reset can't bring back 500.
    EXPECT_EQ(clamped.value(), ConfigValue(1000));
    EXPECT_EQ(clamped.defaultValue(), ConfigValue(1000));
    ConfigItem empty_name("grp", "", 1);
    // With an empty name the key is the group alone, without the dot seen in "ws.ws_port".
    EXPECT_EQ(empty_name.key(), "grp");
}

TEST(CommonSerializer, RoundTripsAndRejectsBadForms) {
    const CommonSerializer s;
    for (const ConfigValue& v : {ConfigValue(ConfigMap{{"a", 1}}), ConfigValue(ConfigValue::List{1, "x"}), ConfigValue("t"),
                                 ConfigValue(3.5), ConfigValue(true), ConfigValue()}) {
        const ConfigValue stored = s.serialize(v).value();
        EXPECT_EQ(s.deserialize(stored).value(), v);
        std::string with_break = stored.text();
        // A line break inside the stored text must not matter when reading. Inserting at position
        // 4 needs a form of at least four characters, otherwise insert throws.
        with_break.insert(4, "\n");
        EXPECT_EQ(s.deserialize(with_break).value(), v);
    }
    std::string cut = s.serialize(ConfigValue()).value().text();
    // One missing character at the end must give an error, not a partly read value.
    cut.pop_back();
    EXPECT_FALSE(s.deserialize(cut).has_value());
    EXPECT_FALSE(s.deserialize(5).has_value());
}

// Holds the Config for the tests of set, reset_setting and toDict. GoogleTest builds a new fixture
// for each test, so changes made in one never reach the next.
class SetTest : public ::testing::Test {
protected:
    Config c;
};

TEST_F(SetTest, EqualPlainValuesAreNotStoredOrMarked) {
    ChangeLog changed(c.ws_port);
    int restarts = 0;
    QObject::connect(&c, &TarvConfig::appRestartSig, [&] { ++restarts; });
    // 7690.0 equals the default 7690, so the call succeeds without an announcement.
    ASSERT_TRUE(c.set(c.ws_port, 7690.0));
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(c.set(c.dpiScale, "Auto"));
    EXPECT_EQ(restarts, 0);
    // Even with false as the third argument, a changed dpiScale still emits appRestartSig.
    // Changing ws_port below does not, as its item is not marked for restart.
    ASSERT_TRUE(c.set(c.dpiScale, 1.5, false));
    EXPECT_EQ(restarts, 1);
    ASSERT_TRUE(c.set(c.ws_port, 8000));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(restarts, 1);
}

TEST_F(SetTest, ListsCompareWhole) {
    const ConfigValue start = ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 7, 9, 10};
    ASSERT_EQ(c.vr_output_nodes.value(), start);
    ChangeLog changed(c.vr_output_nodes);
    ASSERT_TRUE(c.set(c.vr_output_nodes, start));
    EXPECT_EQ(changed.count(), 0);
    // Same length and last element but a different element before: a change.
    const ConfigValue swapped = ConfigValue::List{0, 1, 2, 3, 4, 5, 6, 8, 9, 10};
    // Only the eighth element differs, 8 instead of 7, so a comparison of lengths or last elements
    // would miss the change.
    ASSERT_TRUE(c.set(c.vr_output_nodes, swapped));
    EXPECT_EQ(c.vr_output_nodes.value(), swapped);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(c.reset_setting(QString("vr")));
    EXPECT_EQ(c.vr_output_nodes.value(), start);

    ChangeLog six(c.six_axis_output_nodes);
    ASSERT_TRUE(c.set(c.six_axis_output_nodes, ConfigValue::List{}));
    EXPECT_EQ(c.six_axis_output_nodes.value(), ConfigValue(ConfigValue::List{}));
    EXPECT_EQ(six.count(), 1);
    ASSERT_TRUE(c.set(c.six_axis_output_nodes, ConfigValue::List{}));  // an empty list over an empty one is stored
    EXPECT_EQ(six.count(), 1);  // but equal, so not announced; the mark: SettingsThread.EqualValuesAreMarkedByTheirRules
}

TEST_F(SetTest, StructuredMapsAreAlwaysStoredAndAnnounced) {
    ChangeLog changed(c.shortcut_config);
    // Setting an empty map is announced here, whereas setting an equal list in the test above is
    // not.
    ASSERT_TRUE(c.set(c.shortcut_config, ConfigMap{}));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(SetTest, StructuredValuesThatCannotBeSavedAreRefused) {
    // Stores a recognisable value first, so that a refused call which still replaced or cleared
    // the setting would be noticed.
    ASSERT_TRUE(c.set(c.shortcut_config, ConfigMap{{"ok", 1}}));
    ConfigValue deep = ConfigValue::List{};
    // Wrapping an empty list 70 times gives 71 levels of nesting.
    for (int i = 0; i < 70; ++i) deep = ConfigValue::List{deep};
    const std::vector<std::pair<const char*, ConfigValue>> refused = {
        {"an integer beyond 64 bits", ConfigMap{{"a", BigInteger{{0, 0, 0, 0, 0, 0, 0, 0, 1}}}}},
        {"a list as a key", ConfigMap{{ConfigValue::List{1}, 1}}},
        {"nested too deep", deep},
    };
    for (const auto& [name, value] : refused) {
        SCOPED_TRACE(name);
        ChangeLog changed(c.shortcut_config);
        EXPECT_FALSE(c.set(c.shortcut_config, value).has_value());
        EXPECT_EQ(changed.count(), 0);
        EXPECT_EQ(c.shortcut_config.value(), ConfigValue(ConfigMap{{"ok", 1}}));
    }
    EXPECT_TRUE(c.get_config().has_value());  // so every later save still works
}

TEST_F(SetTest, ResetRestoresDefaults) {
    ASSERT_TRUE(c.set(c.rgb_g, 200));
    ASSERT_TRUE(c.set(c.export_path, "/tmp/x"));
    ASSERT_TRUE(c.set(c.ws_port, 9000));
    ASSERT_TRUE(c.reset_setting(QString("com")));
    // rgb_g and export_path belong to "com" and return to their defaults, while ws_port in "ws"
    // keeps 9000 until reset_setting is called without a group.
    EXPECT_EQ(c.rgb_g.value(), ConfigValue(40));
    EXPECT_EQ(c.export_path.value(), ConfigValue(""));
    EXPECT_EQ(c.ws_port.value(), ConfigValue(9000));
    ASSERT_TRUE(c.reset_setting());
    EXPECT_EQ(c.ws_port.value(), ConfigValue(7690));
}

TEST_F(SetTest, ToDictFollowsAttributeOrder) {
    const ConfigValue d = c.toDict(false).value();
    std::vector<std::string> groups;
    // Reads the keys by position, because the order of the groups is what is being tested and
    // find() would not show it.
    for (std::size_t i = 0; i < d.map().size(); ++i) groups.push_back(d.map().key_at(i).text());
    // Groups stand where the walk first meets them: advanced_setting (com), arm_ik_center (capP_o), ...
    ASSERT_EQ(groups.size(), 12u);
    EXPECT_EQ(groups[0], "com");
    EXPECT_EQ(groups[1], "capP_o");
    EXPECT_EQ(d.map().find("ws")->map().find("ws_port")->as_int(), 7690);
}

}  // namespace
}  // namespace tarvix
