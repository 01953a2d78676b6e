/*
 * Drives a whole hardware panel through its own calls and reads the outcome back from the list
 * rows, the diagram dots, the detail panel and the recorded preview process. Panel adds shortcuts
 * for clicks and refreshes to the shared fixture, and expect_selected compares the views after a
 * click. Restart carries a replacement map from one panel to the next through a settings file. The
 * watchdog tests set the clock and the process state by hand, so they neither wait nor start a
 * program. Work asked for from a second thread shows up only once the test's own thread has
 * processed its events.
 */
#include "ui/views/hardware_panel/hardware_panel.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

#include <thread>

#include "hardware_panel_test_util.h"
#include "ui/views/hardware_panel/custom_ellipse_item.h"
#include "ui/views/hardware_panel/hardware_detail_info_panel.h"
#include "ui/views/hardware_panel/info_frame.h"
#include "ui/views/hardware_panel/my_list_item_widget.h"
#include "ui/views/hardware_panel/skeleton_view.h"
#include "ui/views/hardware_panel/third_party_view.h"

namespace tarvix::ui {
namespace {

namespace hv = hardware_view;
using testing::PanelFixture;

// Both arguments go straight to the fixture, so `prepare` has changed the settings before the
// panel under it is built. The window is then shown at once, because the dots that the tests reach
// for belong to the diagram's scene.
struct Panel : PanelFixture {
    std::vector<int> shown_ids;
    explicit Panel(bool render_3d = false, std::function<void(Config&)> prepare = {})
        : PanelFixture(render_3d, std::move(prepare)) {
        show();
    }
    // Calls the panel's click handler directly and leaves the list's own selection alone. A test
    // that wants the state of a real click on a new row has to call setCurrentItem first.
    void click_row(int slot) { panel->on_list_item_click(panel->list_item()[static_cast<std::size_t>(slot)]); }
    CustomEllipseItem* dot(int i) const { return panel->skeleton_view()->tracker_items().at(static_cast<std::size_t>(i)); }
    MyListItemWidget* row(int i) const { return panel->node_views()[static_cast<std::size_t>(i)]; }
    // A second click on the selected dot takes the selection away again, so this toggles rather
    // than selects.
    void click_dot(int i) { dot(i)->change_item_select(); }
    // The four lists run in parallel: entry i of the signal, battery and field lists belongs to
    // the slot in alive[i]. They must have the same length and need not be sorted by slot.
    void update_refresh(std::vector<int> alive, std::vector<double> sig, std::vector<double> bat,
                        std::vector<double> mag, std::optional<hv::PanelInfo> info = std::nullopt) {
        panel->update_ui(std::move(alive), std::move(sig), std::move(bat), std::move(mag), std::move(info));
    }
    // Selection agrees everywhere.
    void expect_selected(int slot) const {
        // Slot -1 stands for no selection: then no dot may be selected, since i == slot holds for
        // none of 0 to 14, the detail panel must be hidden and the list must have no selected
        // item. The ASSERT below leaves only this helper, so the calling test goes on after it
        // fails.
        EXPECT_EQ(panel->current_select_item(), slot);
        EXPECT_EQ(panel->skeleton_view()->current_select(), slot);
        for (int i = 0; i < 15; ++i) EXPECT_EQ(dot(i)->selected(), i == slot) << "dot " << i;
        EXPECT_EQ(panel->detail_view()->isVisible(), slot >= 0);
        const QList<QListWidgetItem*> sel = panel->list()->selectedItems();
        if (slot < 0) {
            EXPECT_TRUE(sel.isEmpty());
        } else {
            ASSERT_EQ(sel.size(), 1);
            EXPECT_EQ(sel.front()->data(HardwarePanel::slot_role).toInt(), slot);
        }
    }
};

TEST(HardwarePanel, ConstructionFillsTheFormOnce) {
    Panel p;
    ASSERT_EQ(p.panel->list()->count(), 15);
    for (int i = 0; i < 15; ++i) {
        QListWidgetItem* item = p.panel->list()->item(i);
        // The slot number is stored in the item itself, which lets a selected item be traced back
        // to its slot without relying on its place in the list.
        EXPECT_EQ(item->data(HardwarePanel::slot_role).toInt(), i);
        EXPECT_EQ(p.panel->list()->itemWidget(item), p.row(i));
        EXPECT_EQ(p.row(i)->name_text(), QString::fromUtf8(HardwarePanel::slot_names()[static_cast<std::size_t>(i)]));
    }
    EXPECT_EQ(p.panel->current_select_item(), -1);
    EXPECT_TRUE(p.panel->detail_view()->isHidden());
    EXPECT_EQ(p.form.verticalLayout_10->indexOf(p.panel->detail_view()), 0);
    EXPECT_EQ(p.form.verticalLayout_10->indexOf(p.panel->skeleton_view()), 1);
    EXPECT_EQ(p.view_panel->verticalLayout_8->indexOf(static_cast<QWidget*>(p.panel->third_party_view()->mdiArea)), 0);
    EXPECT_EQ(p.process->starts, 0) << "3D rendering off: no start";
    EXPECT_EQ(p.panel->info_panel(), p.view_panel->info_panel);
    // Qt paints later siblings over earlier ones, so being the last child is what puts the console
    // on top.
    EXPECT_EQ(p.view_panel->children().last(), p.view_panel->info_panel) << "the console stacks above the host";
    EXPECT_EQ(p.panel->get_node_name(0), QString::fromUtf8("腰部"));
    EXPECT_EQ(p.panel->third_party_view()->title_name(), "Tarvix3D_instance");
    EXPECT_TRUE(p.panel->third_party_view()->program().endsWith("/data/tarv3d/Tarvix3D"));
}

TEST(HardwarePanel, SelectionStaysInStepAcrossListDiagramAndDetail) {
    Panel p;
    // Only one callback is kept. Registering the second must drop this one, and any call that
    // still reaches it fails the test.
    p.panel->register_change_show_id([](int) { ADD_FAILURE() << "replaced"; });
    p.panel->register_change_show_id([&](int id) { p.shown_ids.push_back(id); });
    // The list's own click selects the row before its itemClicked.
    p.panel->list()->setCurrentItem(p.panel->list_item()[7]);
    p.click_row(7);
    p.expect_selected(7);
    p.panel->list()->setCurrentItem(p.panel->list_item()[3]);
    p.click_row(3);
    p.expect_selected(3);
    // Clicking the selected row again clears the selection, and the list's own highlight has to go
    // with it although nothing here touches the list.
    p.click_row(3);
    p.expect_selected(-1);
    p.click_dot(12);
    p.expect_selected(12);
    p.click_dot(4);
    p.expect_selected(4);
    p.click_dot(4);
    p.expect_selected(-1);
    // Each click reports exactly one id. Going from 7 to 3 or from 12 to 4 reports just the new
    // slot, with no -1 in between; -1 comes only from the click that deselects.
    EXPECT_EQ(p.shown_ids, (std::vector<int>{7, 3, -1, 12, 4, -1}));
}

TEST(HardwarePanel, RefreshSwitchesRowsAndDotsAndFeedsTheSelectedDetail) {
    Panel p;
    // The alive list is out of order on purpose. Slot 2 gets 95, 90 and 40, slot 0 gets 80, 50 and
    // 44, and slot 5 gets 60, 20 and 90, so reading the values by slot number instead of by
    // position would show up in the texts.
    p.update_refresh({2, 0, 5}, {95, 80, 60}, {90, 50, 20}, {40, 44, 90});
    for (int slot : {0, 2, 5}) {
        EXPECT_TRUE(p.row(slot)->enabled()) << slot;
        EXPECT_TRUE(p.dot(slot)->enabled()) << slot;
    }
    EXPECT_FALSE(p.row(1)->enabled());
    EXPECT_EQ(p.row(2)->signal->text(), "  95%") << "values go by position in the alive list";
    EXPECT_EQ(p.row(0)->signal->text(), "  80%");
    // Reference: the plain mean (58); slot 5 at 90 is red, slot 2 at 40 red, slot 0 at 44 red.
    const QString red_style = p.row(5)->magnet->styleSheet();
    // Either shade of red will do, because the shade depends on the theme and this test sets none.
    EXPECT_TRUE(red_style == "color:" + hv::readable_level_colour("red", true) + ';' ||
                red_style == "color:" + hv::readable_level_colour("red", false) + ';')
        << red_style.toStdString();

    // Slot 9 is selected but absent from the alive list, so the detail panel has to be fed by the
    // info argument and not by the row values.
    p.click_dot(9);
    hv::PanelInfo info = hv::PanelInfo::offline(9);
    p.update_refresh({0}, {90}, {50}, {40}, info);
    EXPECT_FALSE(p.row(2)->enabled());
    EXPECT_FALSE(p.dot(2)->enabled());
    EXPECT_FALSE(p.dot(5)->enabled());
    EXPECT_EQ(p.panel->detail_view()->l_node_id->text(), p.panel->get_node_name(9));

    // With nobody alive the detail panel still follows the refresh.
    info = hv::PanelInfo{9, true, 77, 90, -60, -61, 44.0, 1.0, {}, {}};
    p.update_refresh({0}, {90}, {50}, {40}, info);
    // The button has to be enabled first; otherwise finding it disabled after the empty refresh
    // would prove nothing.
    ASSERT_TRUE(p.panel->detail_view()->l_shutdown->isEnabled());
    p.update_refresh({}, {}, {}, {}, hv::PanelInfo::offline(9));
    EXPECT_FALSE(p.row(0)->enabled());
    EXPECT_FALSE(p.panel->detail_view()->l_shutdown->isEnabled());
    EXPECT_EQ(p.panel->detail_view()->l_battery_v->text(), "  0.0%");
}

TEST(HardwarePanel, RefreshFromAnotherThreadIsAppliedOnTheGuiThread) {
    Panel p;
    std::thread refresh([&] { p.panel->update_ui({1, 3}, {93, 94}, {80, 81}, {45, 46}); });
    refresh.join();
    // The call has returned and its thread has ended, yet the row is still off: the update was
    // queued, not run on the caller's thread. Joining first also means the widgets are read with
    // no other thread running.
    EXPECT_FALSE(p.row(1)->enabled());
    QApplication::processEvents();
    EXPECT_TRUE(p.row(1)->enabled());
    EXPECT_TRUE(p.dot(3)->enabled());
}

// Drops on the diagram of a first run, then a second run on what it saved.
struct Restart {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("config.data")); }

    void first_run(std::initializer_list<std::pair<int, int>> drops) {
        Panel first;
        SkeletonView* view = first.panel->skeleton_view();
        // Writes into the diagram's map directly, dot to target, in place of dragging dots with
        // the mouse; save_replace_config then hands the map to the settings.
        for (auto [dot, target] : drops) view->replace_config()[dot] = target;
        view->save_replace_config();
        auto bytes = first.config.get_config();
        ASSERT_TRUE(bytes.has_value());
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file takes the rotated bytes, not the plain ones from get_config, as that is the
        // form load() is given in the second run. The QFile is closed when it goes out of scope,
        // before any second run opens the same path.
        f.write(TarvConfig::rotate(*bytes));
    }
    std::unique_ptr<Panel> second_run() {
        // The file is loaded inside the constructor, ahead of the panel, so the saved map is
        // already there when the diagram is built. The panel sits on the heap because its fixture
        // hands out pointers to itself and must not move.
        return std::make_unique<Panel>(false, [this](Config& c) { c.load(file()); });
    }
};

void expect_on_targets(Panel& p, std::initializer_list<std::pair<int, int>> entries) {
    const SkeletonView* view = p.panel->skeleton_view();
    for (auto [dot, target] : entries) {
        EXPECT_EQ(p.dot(dot)->replace_id(), target) << dot;
        // A dot's position is its offset from its own starting point, not a place in the scene. A
        // dot starting at (10, 20) whose target spot is (50, 20) would have to stand at (40, 0).
        EXPECT_EQ(p.dot(dot)->pos(), view->adopt_area_map().at(target) - p.dot(dot)->start()) << dot;
    }
}

TEST(HardwarePanel, RestartShowsTheSavedReplacementMap) {
    Restart r;
    r.first_run({{11, 9}, {13, 7}, {14, 0}});
    auto second = r.second_run();
    expect_on_targets(*second, {{11, 9}, {13, 7}, {14, 0}});
    // A dot that was not dropped anywhere must come back with -1, so the map does not spill over
    // to its neighbours.
    EXPECT_EQ(second->dot(12)->replace_id(), -1);
}

TEST(HardwarePanel, RestartShowsShoulderReplacements) {
    // The settings file keeps the shoulder targets 15 and 16; the diagram of
    // the next run puts the dots on the shoulder spots.
    ConfigMap saved;
    // Targets 15 and 16 lie past the fifteen slots 0 to 14, so they cannot be looked up as slots.
    // The map is put straight into the settings here, without a first run.
    saved.set(11, 15);
    saved.set(12, 16);
    Panel second(false, [&](Config& c) { (void)c.set(c.node_replace_config, ConfigValue(saved)); });
    expect_on_targets(second, {{11, 15}, {12, 16}});
}

TEST(HardwarePanel, WatchdogRestartsADeadPreviewAfterItsGaps) {
    Panel p(true);
    ASSERT_EQ(p.process->starts, 1) << "started at construction";
    // The fake's start() does not change the state, so the process goes on looking dead through
    // all the steps and the clock alone decides about a restart.
    p.process->state = QProcess::NotRunning;  // it died
    struct Step {
        double at;
        int starts;
    };
    // Construction at 1000: last_start is 1005, so nothing before 1013.
    const Step steps[] = {{1001, 1}, {1013, 1}, {1013.5, 2}, {1020, 2}, {1021.5, 2}, {1021.6, 3}};
    for (const Step& s : steps) {
        p.clock = s.at;
        p.panel->watch_and_start_3d();
        EXPECT_EQ(p.process->starts, s.starts) << s.at;
    }
    EXPECT_EQ(p.process->program, p.panel->third_party_view()->program());

    // A preview that is still starting, or running and present, is left alone.
    for (auto state : {QProcess::Starting, QProcess::Running}) {
        p.process->state = state;
        // Moving on by 100 puts the clock well past the gap, so only the process state can be what
        // holds the restart back.
        p.clock += 100;
        p.panel->watch_and_start_3d();
        EXPECT_EQ(p.process->starts, 3);
    }
    // Running but gone: the process object is closed and the preview restarted.
    p.process->exists = false;
    p.clock += 100;
    p.panel->watch_and_start_3d();
    EXPECT_EQ(p.process->closes, 1);
    EXPECT_EQ(p.process->starts, 4);
    // Rendering switched off: no restarts.
    (void)p.config.set(p.config.global_render_3d, false);
    p.process->state = QProcess::NotRunning;
    p.clock += 100;
    p.panel->watch_and_start_3d();
    EXPECT_EQ(p.process->starts, 4);
}

TEST(HardwarePanel, ShutDownEndsThePreviewAndTheWatchdogStartsItNoMore) {
    Panel p(true);
    ASSERT_EQ(p.process->starts, 1);
    p.process->state = QProcess::Running;
    p.panel->end_3d();
    EXPECT_EQ(p.process->ends, 1);
    EXPECT_EQ(p.process->state, QProcess::NotRunning);
    // Rendering is still on, the process is dead and the gap is over, so everything else calls for
    // a restart. The count stays at 1 only if the panel remembers that it was told to end.
    p.clock += 100;
    p.panel->watch_and_start_3d();
    EXPECT_EQ(p.process->starts, 1);
}

TEST(HardwarePanel, WatchdogCalledFromAnotherThreadRunsOnTheGuiThread) {
    Panel p(true);
    p.process->state = QProcess::NotRunning;
    // Far past the first gap, so the queued call does start the preview once it runs. The count is
    // 1 before events are processed and 2 after.
    p.clock = 2000;
    std::thread refresh([&] { p.panel->watch_and_start_3d(); });
    refresh.join();
    EXPECT_EQ(p.process->starts, 1);
    QApplication::processEvents();
    EXPECT_EQ(p.process->starts, 2);
}

// English for the slot names and a long Battery heading.
class English : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "har") return {};
        const QByteArray s(source);
        if (s == "左上臂") return QStringLiteral("Left Upper Arm");
        if (s == "腰部") return QStringLiteral("Waist");
        return {};
    }
    // No file is loaded, so the base class would call itself empty, and installTranslator reports
    // failure for an empty translator.
    bool isEmpty() const override { return false; }
};

TEST(HardwarePanel, LanguageChangeRefitsTheColumns) {
    Panel p;
    p.panel->reTranslateUi();
    auto width = [](const QLabel* l) { return l->fontMetrics().boundingRect(l->text()).width(); };
    // Works out the expected columns from the texts as they are now. The name column takes the
    // widest of its heading and the row names; the ID heading is left out because that column is
    // fixed at 48. Call it only after reTranslateUi, or the names measured are the old ones.
    auto widths_of = [&] {
        int widest = width(p.form.labels[0]);
        for (MyListItemWidget* r : p.panel->node_views()) widest = std::max(widest, width(r->name));
        return hv::list_columns(widest, width(p.form.labels[2]), width(p.form.labels[3]), width(p.form.labels[4]));
    };
    const hv::ListColumns before = widths_of();
    EXPECT_EQ(p.row(0)->name_frame->minimumWidth(), before.name);
    EXPECT_EQ(p.form.labels[0]->parentWidget()->minimumWidth(), before.name);
    EXPECT_EQ(p.row(0)->id_frame->minimumWidth(), 48);
    EXPECT_EQ(p.panel->list()->minimumWidth(), before.total());
    EXPECT_EQ(p.form.hardware_info_head->minimumWidth(), before.total() + 15);

    English english;
    QCoreApplication::installTranslator(&english);
    // Two columns are made to grow for different reasons: the name column through a translated
    // row, the battery column through its heading.
    p.form.labels[2]->setText(QStringLiteral("Battery Level Of The Tracker"));
    p.panel->reTranslateUi();
    EXPECT_EQ(p.row(9)->name->text(), "Left Upper Arm");
    EXPECT_EQ(p.panel->get_node_name(0), "Waist");
    EXPECT_EQ(p.panel->origin_node_names()[0], QString::fromUtf8("腰部")) << "kept from construction";
    const hv::ListColumns after = widths_of();
    EXPECT_GT(after.name, before.name);
    EXPECT_GT(after.battery, 55);
    for (MyListItemWidget* r : p.panel->node_views()) {
        EXPECT_EQ(r->name_frame->minimumWidth(), after.name);
        EXPECT_EQ(r->battery_container->minimumWidth(), after.battery);
    }
    EXPECT_EQ(p.panel->list()->minimumWidth(), after.total());
    // An installed translator acts on the whole application, so it is taken out before the next
    // test builds a panel.
    QCoreApplication::removeTranslator(&english);
}

}  // namespace
}  // namespace tarvix::ui
