/*
 * Checks the switch-like check box by its size, its role and its pixels. Each picture is taken
 * under a temporary root wearing the base theme sheet, with the box lent to that root for the time
 * of the shot. Comparing these pictures with plain check boxes shows that the look comes from the
 * style rule for the accessible name, not from painting code in the class.
 */
#include "ui/common/switch_check_box.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QImage>

#include "ui/common/theme.h"

namespace tarvix {
namespace {

// A root with the base theme sheet, holding one check box to photograph.
QImage photograph(QCheckBox& box, bool checked, bool enabled) {
    QWidget root;
    root.setObjectName(QStringLiteral("MainFrame"));
    root.setAttribute(Qt::WA_StyledBackground);
    root.setStyleSheet(theme::read_text(QString::fromLatin1(theme::base_sheet_path)));
    box.setParent(&root);
    box.move(0, 0);
    box.setChecked(checked);
    box.setEnabled(enabled);
    root.resize(60, 30);
    const QImage image = root.grab(box.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    // The box belongs to the caller, often on the stack, so it must leave the root before the root
    // is destroyed and deletes its children.
    box.setParent(nullptr);
    return image;
}

bool near(const QColor& a, const QColor& b) {
    // Up to 7 steps per channel are allowed for blending. The closest pair to tell apart, #3a3a3a
    // and #202020, differs by 26.
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

TEST(SwitchCheckBoxTest, IsAFixedSizeUncheckedSwitchWithItsRole) {
    QWidget host;
    auto* layout = new QHBoxLayout(&host);
    auto* sw = new MySwitchButton;
    // The stretch factor and the large host would widen an ordinary widget; 40 by 22 must hold all
    // the same.
    layout->addWidget(sw, 1);
    host.resize(400, 200);
    host.show();
    EXPECT_EQ(sw->size(), QSize(40, 22));
    EXPECT_FALSE(sw->isChecked());
    EXPECT_EQ(sw->text(), QStringLiteral("OOOO"));
    EXPECT_EQ(sw->accessibleName(), QStringLiteral("r_swticth"));
}

TEST(SwitchCheckBoxTest, KnobSitsLeftWhenOffAndRightWhenOn) {
    struct Case {
        const char* name;
        bool checked;
        bool enabled;
        QColor knob;       // at the knob's place
        QColor other;      // at the other end of the track
        int knob_x;
    };
    // The track starts 3 px in (1 px margin, 2 px border); the knob's left
    // margin is 3 px off and 21 px on, and it is 12 px wide.
    const std::vector<Case> cases = {
        {"off", false, true, QColor("#d0d0d0"), QColor("#202020"), 3 + 3 + 6},
        {"on", true, true, QColor("#3a3a3a"), QColor("#49E9FF"), 3 + 21 + 6},
        {"off, disabled", false, false, QColor("#606060"), QColor("#202020"), 3 + 3 + 6},
        {"on, disabled", true, false, QColor("#3a3a3a"), QColor("#39c9cc"), 3 + 21 + 6},
    };
    for (const Case& c : cases) {
        MySwitchButton sw;
        const QImage image = photograph(sw, c.checked, c.enabled);
        const int y = image.height() / 2;
        // The other end is where the knob's centre sits in the opposite state: 3 + 3 + 6 = 12 when
        // off, 3 + 21 + 6 = 30 when on. The knob covers 6 to 17 or 24 to 35, so neither sample
        // touches it.
        const int other_x = c.checked ? 12 : 30;
        EXPECT_TRUE(near(image.pixelColor(c.knob_x, y), c.knob)) << c.name << ": knob " << image.pixelColor(c.knob_x, y).name().toStdString();
        EXPECT_TRUE(near(image.pixelColor(other_x, y), c.other)) << c.name << ": track " << image.pixelColor(other_x, y).name().toStdString();
    }
}

TEST(SwitchCheckBoxTest, TheLookComesFromTheRoleAlone) {
    MySwitchButton sw;
    QCheckBox plain_with_role(QStringLiteral("OOOO"));
    plain_with_role.setAccessibleName(QStringLiteral("r_swticth"));
    plain_with_role.setFixedSize(40, 22);
    for (bool checked : {false, true}) {
        // Images are compared pixel by pixel, so a plain check box with the same role, text and
        // size must look identical in both states.
        EXPECT_EQ(photograph(sw, checked, true), photograph(plain_with_role, checked, true)) << checked;
    }
    MySwitchButton renamed;
    // Only the role changes; text and size stay, so any difference in the picture comes from the
    // rule for that role.
    renamed.setAccessibleName(QStringLiteral("other"));
    QCheckBox plain(QStringLiteral("OOOO"));
    plain.setFixedSize(40, 22);
    EXPECT_EQ(photograph(renamed, true, true), photograph(plain, true, true));
    // Guards the comparison above: if the sheet had no effect at all, every picture would be alike
    // and that check would pass for nothing.
    EXPECT_NE(photograph(renamed, true, true), photograph(sw, true, true));
}

}  // namespace
}  // namespace tarvix
