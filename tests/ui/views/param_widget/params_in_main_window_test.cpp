// The parameter panel inside the main window: built with it, its VR
// auto-height switch bound to cal_vr_auto_height and shown in VR mode only,
// and its texts refreshed with the window's.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/common/config.h"
#include "core/platform/fake_global_hotkeys_test_util.h"
#include "ui/common/frameless/_rc/resource.h"
#include "ui/common/user_translator.h"
#include "ui/qstring_printer_test_util.h"
#include "ui/views/main_window.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/param_widget/value_setting_widget.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {
namespace {

class ParamsInMainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        register_frame_resources();
        ASSERT_TRUE(dir.isValid());
        old_cwd = QDir::currentPath();
        QDir::setCurrent(dir.path());
        trans = std::make_unique<UserTranslator>(*qApp, TranslatorOptions{.language = QStringLiteral("zh_CN")});
        ASSERT_TRUE(cfg.set(cfg.language, "zh_CN"));
        window = make_main_window(qApp, trans.get(), {.use_system_titlebar = true, .config = &cfg});
    }
    void TearDown() override {
        window.reset();
        trans.reset();
        QDir::setCurrent(old_cwd);
    }
    SkeletonParenPanel& panel() { return *window->params_panel; }
    Ui_MainFrame& form() { return *window->main_frame; }

    tarvix::testing::ScopedFakeHotkeys hotkeys;
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/params_window-XXXXXX"};
    QString old_cwd;
    Config cfg;
    std::unique_ptr<UserTranslator> trans;
    std::unique_ptr<MainWindow> window;
};

TEST_F(ParamsInMainWindow, BuiltOnTheFormAndTranslatedWithTheWindow) {
    ASSERT_TRUE(window->params_panel);
    EXPECT_EQ(&panel().main_frame, &form());
    EXPECT_EQ(panel().help_labels.size(), 5);
    // The window's first refresh ran the panel's: captions and links are there.
    EXPECT_FALSE(panel().ik_params[0]->display_label->text().isEmpty());
    EXPECT_TRUE(panel().help_labels[0]->text().contains(QStringLiteral("zh_cn/ui_help_doc/control/cap_param.html#up_leg_com")));
    EXPECT_TRUE(form().label_102->text().contains(QStringLiteral("href")));
    // The rows write the window's settings.
    panel().ik_params[0]->btn_reduce_rs->click();
    EXPECT_DOUBLE_EQ(cfg.get(cfg.ik_weight).to_double(), 1.1);

    // A language switch refreshes the form first, then the panel puts its links back.
    ASSERT_TRUE(cfg.set(cfg.language, "en_US"));
    EXPECT_TRUE(form().label_102->text().contains(QStringLiteral("en_US/ui_help_doc/control/connect.html#status")));
    EXPECT_TRUE(panel().help_target(form().toolButton_8).endsWith(QStringLiteral("en_US/ui_help_doc/control/connect.html#status")));
}

TEST_F(ParamsInMainWindow, VrAutoHeightShowsInVrModeAndFollowsItsSetting) {
    QFrame* frame = panel().auto_height_f;
    QCheckBox* box = panel().vr_auto_scale_btn;
    EXPECT_EQ(cfg.get(cfg.mode), ConfigValue("PC"));
    EXPECT_TRUE(frame->isHidden());
    form().radio_VR->click();
    EXPECT_FALSE(frame->isHidden());
    form().radio_PC->click();
    EXPECT_TRUE(frame->isHidden());
    ASSERT_TRUE(cfg.set(cfg.mode, "VR"));  // an import or a reset of the mode
    EXPECT_FALSE(frame->isHidden());

    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    EXPECT_EQ(cfg.get(cfg.cal_vr_auto_height), ConfigValue(false));
    ASSERT_TRUE(cfg.set(cfg.cal_vr_auto_height, true));
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(panel().vr_auto_scale_label->text(), QString::fromUtf8("VR自动身高"));
}

}  // namespace
}  // namespace tarvix::ui
