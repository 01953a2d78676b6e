/*
 * Checks the panel that shows one tracker's readings: its texts before the first report, the exact
 * format of live values, and the status dot and shutdown button, which follow whether the tracker
 * reports. Values come in through update_value, captions through reTranslateUi and the dot's
 * colour also through change_them, so the tests call these in different orders and read the labels
 * back. The last test lays the panel out in each language at two widths and looks for texts that
 * are cut or overlap.
 */
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QVBoxLayout>

#include "ui/common/theme.h"
#include "ui/common/ts_catalogue_test_util.h"
#include "ui/text_fit_test_util.h"

namespace tarvix::ui {
namespace {

// The members are built in this order: the layout needs the frame, and the panel needs both. The
// frame deletes the layout and the panel, so neither is deleted here.
struct Detail {
    QFrame parent;
    QVBoxLayout* lay = new QVBoxLayout(&parent);
    HardwareDetailInfoPanel* panel = new HardwareDetailInfoPanel(&parent, lay, nullptr);
};

TEST(NodeDetail, FreshPanelIsHiddenWithTheNotReportingTexts) {
    Detail d;
    EXPECT_TRUE(d.panel->isHidden());
    // The panel puts itself into the layout it is given; the fixture does not add it.
    EXPECT_EQ(d.lay->indexOf(d.panel), 0);
    EXPECT_EQ(d.panel->l_node_id->text(), "-");
    EXPECT_EQ(d.panel->l_battery_v->text(), "  0.0%");
    EXPECT_EQ(d.panel->l_signal_v->text(), "  0.0%");
    EXPECT_EQ(d.panel->l_sig_tracker_v->text(), "  -  ");
    EXPECT_EQ(d.panel->l_sig_usb_v->text(), "  -  ");
    EXPECT_EQ(d.panel->magnet_v->text(), " 0.00 ratio[1.000]");
    EXPECT_EQ(d.panel->acc_v->text(), "0.000   0.000   0.000  ");
    EXPECT_EQ(d.panel->gyro_v->text(), "0.00    0.00    0.00   ");
    // The semicolon at the end tells this first style from the one update_value sets for an
    // offline tracker, which has none. The tests compare whole strings, so they can tell whether
    // the dot was styled again.
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:gray;");
    EXPECT_FALSE(d.panel->l_shutdown->isEnabled());
    EXPECT_TRUE(d.panel->l_battery->text().isEmpty()) << "captions wait for reTranslateUi";
    EXPECT_EQ(d.panel->magnet_v->accessibleName(), "w_number");
    EXPECT_EQ(d.panel->l_shutdown->accessibleName(), "round_btn_small");
}

// The first live report enables the button and turns the dot green; an offline one undoes both.
// Reports in between change the numbers alone.
TEST(NodeDetail, StatusDotAndButtonChangeOnlyWithTheState) {
    Detail d;
    hardware_view::PanelInfo live{3, true, 85.26, 97, -65, -199, 45.678, 0.987, {-9.81, 0.123456, 1000.5},
                                  {1.5, -250.25, 12345.678}};
    d.panel->update_value(live);
    EXPECT_TRUE(d.panel->l_shutdown->isEnabled());
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:rgb(0,255,38)");
    EXPECT_EQ(d.panel->l_node_id->text(), "3");
    // One decimal, padded on the left to five characters before the percent sign: 85.26 becomes "
    // 85.3%".
    EXPECT_EQ(d.panel->l_battery_v->text(), " 85.3%");
    EXPECT_EQ(d.panel->l_signal_v->text(), " 97.0%");
    EXPECT_EQ(d.panel->l_sig_tracker_v->text(), "-65dbm");
    EXPECT_EQ(d.panel->l_sig_usb_v->text(), "-199dbm");
    EXPECT_EQ(d.panel->magnet_v->text(), "45.68 ratio[0.987]");
    // Each axis is padded on the right to eight characters: "-9.810" gets two spaces and "0.123"
    // three, while "1000.500" fills its column. The gyroscope line does the same with two
    // decimals.
    EXPECT_EQ(d.panel->acc_v->text(), "-9.810  0.123   1000.500");
    EXPECT_EQ(d.panel->gyro_v->text(), "1.50    -250.25 12345.68");

    // A style no code would set: if it survives the second, equal report, the dot was not styled
    // again.
    d.panel->l_node_status->setStyleSheet(QStringLiteral("marker"));
    d.panel->update_value(live);
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "marker") << "a steady state restyles nothing";

    d.panel->update_value(hardware_view::PanelInfo::offline(3));
    EXPECT_FALSE(d.panel->l_shutdown->isEnabled());
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:gray");
    EXPECT_EQ(d.panel->l_sig_tracker_v->text(), "  -  ");
}

// The dot of a reporting tracker follows the theme at once; a tracker that
// does not report keeps its grey dot.
TEST(NodeDetail, TheLiveDotTakesEachThemesGreen) {
    Detail d;
    // The theme is chosen while the tracker is silent. The dot keeps its grey, but the choice must
    // be remembered, since the first live report takes its green from it.
    d.panel->change_them(true);
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:gray;");
    d.panel->update_value(hardware_view::PanelInfo{3, true, 85, 97, -65, -70, 45, 1, {0, 0, 1}, {0, 0, 0}});
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:#007e13");
    d.panel->change_them(false);
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:rgb(0,255,38)");
    d.panel->change_them(true);
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:#007e13");
    // An offline tracker loses the theme's green, and the theme change after it must not bring it
    // back.
    d.panel->update_value(hardware_view::PanelInfo::offline(3));
    d.panel->change_them(false);
    EXPECT_EQ(d.panel->l_node_status->styleSheet(), "border-radius:7px;background:gray");
}

TEST(NodeDetail, CaptionsShareOneWidthOfAtMost105) {
    Detail d;
    d.panel->reTranslateUi();
    EXPECT_EQ(d.panel->l_shutdown->text(), QString::fromUtf8("关机"));
    EXPECT_EQ(d.panel->l_gyro->text(), QString::fromUtf8("陀螺仪"));
    int widest = 0;
    // Measures the text and not the label, whose width is already fixed by then. With a widest
    // caption of 60 pixels all get 68; with one of 100 the sum of 108 is cut to 105.
    for (QLabel* c : d.panel->ensure_same_w) widest = std::max(widest, c->fontMetrics().boundingRect(c->text()).width());
    const int expected = std::min(widest + 8, 105);
    for (QLabel* c : d.panel->ensure_same_w) {
        // Equal minimum and maximum fix the width, so the values beside the captions start at one
        // line.
        EXPECT_EQ(c->minimumWidth(), expected) << c->text().toStdString();
        EXPECT_EQ(c->maximumWidth(), expected) << c->text().toStdString();
    }
    // A much longer caption is capped, and a shorter language narrows again.
    d.panel->l_magnet->setText(QString(60, 'W'));
    d.panel->reTranslateUi();
    EXPECT_EQ(d.panel->l_acc->maximumWidth(), expected);
}

// "Battery Level" drawn over "85.0%", German captions cut at the left: in
// every language, at the narrowest and the widest the left column gets (350
// and 420 pixels), with the theme's bold captions and a live tracker's values,
// every caption and value stands inside its place and over no other.
TEST(NodeDetail, CaptionsAndValuesStandApartInEveryLanguageAndWidth) {
    namespace th = tarvix::theme;
    const QString sheet = th::themed_sheet(th::read_text(QString::fromLatin1(th::base_sheet_path)),
                                           th::extract_background_colors(th::read_text(th::table_path(QStringLiteral("dark")))),
                                           QStringLiteral("dark"));
    for (const QString& code : tarvix::i18n::languages) {
        QTranslator catalogue;
        ASSERT_TRUE(catalogue.load(QStringLiteral(":/tarvix/i18n/qm_files/") + code + QStringLiteral(".qm"))) << code.toStdString();
        // Must come before reTranslateUi, which looks the captions up in the translators installed
        // at that moment.
        QCoreApplication::installTranslator(&catalogue);
        for (const int width : {350, 420}) {
            QFrame parent;
            parent.setStyleSheet(sheet);
            parent.setFixedWidth(width);
            auto* lay = new QVBoxLayout(&parent);
            // Without margins the panel gets the full 350 or 420 pixels that the test is about.
            lay->setContentsMargins(0, 0, 0, 0);
            auto* panel = new HardwareDetailInfoPanel(&parent, lay, nullptr);
            panel->reTranslateUi();
            panel->update_value(11, true, 85.0, 97.9, -65, -71, 45.678, 0.987, {-0.012, 0.998, 0.031}, {0.12, -0.34, 0.05});
            // The panel starts hidden by itself, so showing the parent alone would leave it out of
            // the layout and nothing would be measured.
            panel->show();
            parent.show();
            // Lets the layout and the style sheet take effect, so that the positions checked next
            // are the final ones.
            QApplication::processEvents();
            const QStringList faults = tarvix::testing::text_fit_faults(&parent);
            EXPECT_TRUE(faults.isEmpty()) << code.toStdString() << " at " << width << " px:\n"
                                          << faults.join(QLatin1Char('\n')).toStdString();
        }
        // Otherwise a text that the next catalogue lacks would be taken from this one.
        QCoreApplication::removeTranslator(&catalogue);
    }
}

}  // namespace
}  // namespace tarvix::ui
