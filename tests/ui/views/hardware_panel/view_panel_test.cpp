/*
 * Checks how a ViewPanel is built and how a resize places its console and its calibration guide.
 * Both are placed only while shown, so the tests show or hide them before they resize the panel.
 */
#include "ui/views/hardware_panel/view_panel.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "hardware_panel_test_util.h"
#include "ui/views/hardware_panel/calibrate_info_frame.h"
#include "ui/views/hardware_panel/info_frame.h"

namespace tarvix::ui {
namespace {

struct ViewPanelHost {
    Config config;
    QWidget window;
    QStringList calls;
    ViewPanel* panel = nullptr;
    // The render setting is stored before the panel is built and decides its full_height.
    explicit ViewPanelHost(bool render_3d) {
        (void)config.set(config.global_render_3d, render_3d);
        panel = new ViewPanel(&window, config, std::make_unique<testing::FakePlayer>(&calls));
        window.show();
    }
};

TEST(ViewPanel, Construction) {
    ViewPanelHost p(true);
    EXPECT_EQ(p.panel->objectName(), "view_panel");
    EXPECT_EQ(p.panel->accessibleName(), "top_frame_panel");
    EXPECT_EQ(p.panel->minimumHeight(), 250);
    EXPECT_EQ(p.panel->verticalLayout_8->count(), 0);
    EXPECT_EQ(p.panel->verticalLayout_8->objectName(), "verticalLayout_8");
    EXPECT_TRUE(p.panel->full_height);
    EXPECT_EQ(p.panel->info_panel->parentWidget(), p.panel);
    EXPECT_EQ(p.panel->cali_info->parentWidget(), p.panel);
}

TEST(ViewPanel, ResizePlacesTheShownConsoleAndGuide) {
    struct Case {
        bool full_height;
        int height;
        int console;
    };
    // Without full height the console gets the panel's height less 80, but at least 180: 260 gives
    // 180 and 261 gives 181. With full height it takes all of it.
    const Case cases[] = {{false, 250, 180}, {false, 260, 180}, {false, 261, 181}, {false, 400, 320},
                          {true, 250, 250},  {true, 400, 400}};
    for (const Case& c : cases) {
        ViewPanelHost p(c.full_height);
        p.panel->info_panel->set_show(2);
        p.panel->resize(700, c.height);
        EXPECT_EQ(p.panel->info_panel->geometry(), QRect(0, 0, 700, c.console)) << c.height << " " << c.full_height;
    }
    ViewPanelHost p(false);
    p.panel->resize(700, 400);
    p.panel->info_panel->set_show(2);
    // Hidden at a width of 700, the console must keep that width when the panel shrinks to 500.
    p.panel->info_panel->set_show(0);
    p.panel->resize(500, 300);
    EXPECT_EQ(p.panel->info_panel->width(), 700) << "a hidden console is not moved";
    EXPECT_FALSE(p.panel->mask().isEmpty());

    p.panel->cali_info->change_step_img(0);
    p.panel->resize(800, 600);
    // A margin of 30 on each side leaves 740 of 800 and 540 of 600.
    EXPECT_EQ(p.panel->cali_info->geometry(), QRect(30, 30, 740, 540));
    // Step -1 hides the guide.
    p.panel->cali_info->change_step_img(-1);
    p.panel->resize(600, 500);
    EXPECT_EQ(p.panel->cali_info->geometry(), QRect(30, 30, 740, 540)) << "a hidden guide is not re-placed";
}

}  // namespace
}  // namespace tarvix::ui
