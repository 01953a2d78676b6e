/*
 * Binds one configuration item to a combo box and checks that each side follows the other without
 * an echo. The fixture holds its own Config and records the values the language item announces, so
 * a test can tell a write from a mere change of selection. Choices go from the box into the
 * configuration, and outside changes come back through the binding. The bindings are created with
 * new and not deleted here: the combo box takes them along when it goes.
 */
#include "ui/common/options_combo_box.h"

#include <gtest/gtest.h>

#include <QComboBox>

#include <stdexcept>

#include "core/common/languages.h"

namespace tarvix {
namespace {

// The language setting of a private catalogue, with a count of the values it announces.
class ComboBoxSetTest : public ::testing::Test {
protected:
    // The lambda writes to a member of the fixture, so context, itself a member, is given as the
    // receiver; the connection ends with it. Members are destroyed in reverse order, hence box and
    // its bindings go before the config they refer to.
    ComboBoxSetTest() {
        QObject::connect(&config.language, &ConfigItem::valueChanged, &context,
                         [this](const ConfigValue& v) { announced.push_back(v.text()); });
    }
    QStringList texts() const { return QStringList{QStringLiteral("auto")} + support_lang_names(); }
    QString value() const { return QString::fromStdString(config.get(config.language).text()); }

    Config config;
    QObject context;
    std::vector<std::string> announced;
    QComboBox box;
};

TEST_F(ComboBoxSetTest, ConstructionFillsAndSelectsWithoutWriting) {
    ASSERT_TRUE(config.set(config.language, "ja_JP"));
    // Setting ja_JP was itself announced. Dropping that entry leaves the final check to the
    // constructor alone.
    announced.clear();
    box.addItem(QStringLiteral("earlier"));
    new ComboBoxSet(config.language, &box, texts(), config);
    // One earlier entry, auto and twelve language names make 14.
    ASSERT_EQ(box.count(), 14);
    EXPECT_EQ(box.itemText(0), QStringLiteral("earlier")) << "entries already there stay in front";
    EXPECT_EQ(box.itemText(1), QStringLiteral("auto"));
    EXPECT_EQ(box.currentText(), QStringLiteral("日本語"));
    EXPECT_EQ(box.itemData(box.currentIndex()).toString(), QStringLiteral("ja_JP"));
    EXPECT_TRUE(announced.empty());
}

TEST_F(ComboBoxSetTest, AChoiceIsWrittenOnce) {
    new ComboBoxSet(config.language, &box, texts(), config);
    // Selecting from code emits the same index change as a user's choice, which is what sets off
    // the write.
    box.setCurrentIndex(box.findText(QStringLiteral("Deutsch")));
    EXPECT_EQ(value(), QStringLiteral("de_DE"));
    EXPECT_EQ(announced, std::vector<std::string>{"de_DE"});
    EXPECT_EQ(box.currentText(), QStringLiteral("Deutsch"));

    box.setCurrentIndex(box.findText(QStringLiteral("auto")));
    EXPECT_EQ(value(), QStringLiteral("auto")) << "auto is stored, not the resolved code";
    EXPECT_EQ(box.currentText(), QStringLiteral("auto"));
}

TEST_F(ComboBoxSetTest, AChangeFromElsewhereSelectsItsEntry) {
    new ComboBoxSet(config.language, &box, texts(), config);
    ASSERT_TRUE(config.set(config.language, "zh_TW"));
    EXPECT_EQ(box.currentText(), QStringLiteral("繁體中文"));
    EXPECT_EQ(announced, std::vector<std::string>{"zh_TW"}) << "no further write follows";
}

TEST_F(ComboBoxSetTest, AValueWithoutATextMovesNothing) {
    auto* binding = new ComboBoxSet(config.language, &box, texts().mid(0, 3), config);  // auto, en_US, zh_CN
    ASSERT_EQ(box.count(), 3);
    // Calling setValue directly bypasses the configuration, so the stored value stays auto
    // whatever the box does. The entry ko_KR is missing because the list was cut to three.
    binding->setValue(ConfigValue("ko_KR"));
    binding->setValue(ConfigValue("xx"));
    EXPECT_EQ(box.currentText(), QStringLiteral("auto"));
    EXPECT_EQ(value(), QStringLiteral("auto"));
    EXPECT_TRUE(announced.empty());
}

TEST_F(ComboBoxSetTest, ACurrentValueWithoutATextFailsAfterFilling) {
    ASSERT_TRUE(config.set(config.language, "ar_SA"));
    // The list holds auto and en_US, so ar_SA has no entry to select. The two entries counted
    // below show that filling comes before the lookup that throws.
    EXPECT_THROW(new ComboBoxSet(config.language, &box, texts().mid(0, 2), config), std::out_of_range);
    EXPECT_EQ(box.count(), 2);
}

TEST_F(ComboBoxSetTest, TheBindingGoesAwayWithItsComboBox) {
    auto* other = new QComboBox;
    QPointer<ComboBoxSet> binding = new ComboBoxSet(config.language, other, texts(), config);
    delete other;
    EXPECT_TRUE(binding.isNull());
    // With the binding gone, a change must still go through; a connection left behind would call
    // into a destroyed object.
    ASSERT_TRUE(config.set(config.language, "fr_FR"));
}

}  // namespace
}  // namespace tarvix
