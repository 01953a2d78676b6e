/*
 * Sends real Qt mouse, wheel and resize events to a SkeletonView and checks the dots, the saved
 * replacement map, the selection reports and the theme colours that result. Each test builds a
 * Diagram of its own, so no state passes from one test to the next. The settings go into the
 * Config before the view is made, because the scene is built from them once the widget gets its
 * first size. Points are given in scene coordinates and turned into viewport pixels for the event,
 * and results are read back from the dots, the view or the Config.
 */
#include "ui/views/hardware_panel/skeleton_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "core/common/config.h"
#include "ui/common/contrast_test_util.h"
#include "ui/views/hardware_panel/custom_ellipse_item.h"

namespace tarvix::ui {
namespace {

namespace hv = hardware_view;

// Maps a dot to the target it stands in for: {{13, 7}} puts dot 13 on target 7. An empty list
// gives an empty map, which is also what the setting must hold once the last replacement is gone.
ConfigValue replace_map(std::initializer_list<std::pair<int, int>> entries) {
    ConfigMap m;
    for (auto [dot, target] : entries) m.set(dot, target);
    return ConfigValue(std::move(m));
}

// The config is declared before the holder, so it is destroyed after that widget and the children
// the widget takes with it.
struct Diagram {
    Config config;
    QWidget holder;
    QVBoxLayout* layout = new QVBoxLayout(&holder);
    // Every selection callback in the order it came. Tests compare the whole list, so a surplus
    // report fails them as well as a missing one.
    std::vector<std::pair<int, bool>> reports;
    SkeletonView* view = nullptr;

    // Showing the holder and running the event loop delivers the first resize, which builds the
    // scene. A test can therefore use the dots as soon as the constructor returns.
    explicit Diagram(ConfigValue saved = replace_map({}), const char* theme = "dark") {
        (void)config.set(config.node_replace_config, saved);
        (void)config.set(config.user_them, theme);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new SkeletonView(layout, &holder, [this](int idx, bool sel) { reports.emplace_back(idx, sel); }, config);
        holder.resize(300, 600);
        holder.show();
        QApplication::processEvents();
    }
    // An index beyond the last dot throws from at() and ends the test instead of reading past the
    // list.
    CustomEllipseItem* dot(int i) const { return view->tracker_items().at(static_cast<std::size_t>(i)); }
    // A dot's rect keeps its place in item coordinates and a drag changes only pos, so the centre
    // has to be mapped to the scene to include the move.
    QPointF dot_centre(int i) const { return dot(i)->mapToScene(dot(i)->rect().center()); }
    // A drop point within reach of an area but off its centre: released on
    // the exact centre, the snapped dot would sit under the pointer as it was
    // pressed, which counts as a click.
    QPointF near_area(int target) const { return area_centre(target) + QPointF(3, 2); }
    // A target without an area is recorded as a failure, but the test runs on with the scene's
    // origin as the point.
    QPointF area_centre(int target) const {
        for (const hv::DropArea& a : view->adopt_area_calculate())
            if (a.target == target) return a.centre;
        ADD_FAILURE() << "no area " << target;
        return {};
    }
    // Read from the Config and not from the view, so a comparison proves that the change was
    // written through.
    ConfigValue saved() const { return config.get(config.node_replace_config); }

    void mouse(QEvent::Type type, QPointF scene_point, Qt::MouseButtons buttons) {
        // mapFromScene gives whole pixels, so a scene point with a fraction reaches the view
        // rounded.
        const QPoint at = view->mapFromScene(scene_point);
        QMouseEvent e(type, at, view->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &e);
        // Between two events of a real pointer the scene has settled the
        // items' moves (their scene transforms are brought up to date then).
        QApplication::processEvents();
    }
    void press(QPointF p) { mouse(QEvent::MouseButtonPress, p, Qt::LeftButton); }
    void move(QPointF p) { mouse(QEvent::MouseMove, p, Qt::LeftButton); }
    // The buttons of a mouse event are those held after it, hence none on a release.
    void release(QPointF p) { mouse(QEvent::MouseButtonRelease, p, Qt::NoButton); }
    void click(QPointF p) {
        press(p);
        release(p);
    }
    // Pressed off the dot's centre, as a hand does: the dot then follows the
    // pointer with that offset, and the release is told from a click.
    void drag(int i, std::initializer_list<QPointF> path) {
        // The pointer stays (4, 3) off the dot's centre. A path ending at near_area, which is (3,
        // 2) off the area, thus carries the dot's centre to (-1, -1) from the area before it
        // snaps.
        QPointF last = dot_centre(i) + QPointF(4, 3);
        press(last);
        for (QPointF p : path) {
            move(p);
            last = p;
        }
        release(last);
    }
};

TEST(BodyDiagram, SceneIsBuiltOnceAtTheFirstSize) {
    Diagram d;
    ASSERT_TRUE(d.view->init_paint());
    ASSERT_EQ(d.view->tracker_items().size(), 15u);
    const QRectF rect = d.view->my_scene()->sceneRect();
    // The expected places come from the core's layout function, fed with the scene's own size, so
    // the test holds whatever size the platform gave the view.
    const hv::DiagramLayout expected = hv::layout_diagram(int(rect.width()), int(rect.height()), QSize(590, 1400));
    EXPECT_EQ(d.view->tracker_radius(), expected.radius);
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(d.dot(i)->item_id(), i);
        // Dots 11 to 14 can be dragged; 0 to 10 are fixed.
        EXPECT_EQ(d.dot(i)->drag(), i >= 11) << i;
        EXPECT_EQ(d.dot(i)->rect().topLeft(), expected.dot_corner[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(d.dot(i)->rect().width(), 2 * expected.radius);
        // The layout places a dot through its rect and leaves pos at zero, so a pos of (0, 0)
        // means "at home" in the tests that follow.
        EXPECT_EQ(d.dot(i)->pos(), QPointF(0, 0)) << i;
    }
    EXPECT_EQ(d.view->adopt_area_calculate().size(), 13u);
    EXPECT_EQ(d.view->backgroundBrush().color(), QColor(43, 43, 43));
    // Equal cache keys mean that both pixmaps share the same data, which spares a comparison pixel
    // by pixel.
    EXPECT_EQ(d.view->image_item()->pixmap().cacheKey(), d.view->pix_img_white().cacheKey());
    EXPECT_EQ(d.view->pix_img_white().size(), QSize(590, 1400)) << "the picture comes from the bundle";
    EXPECT_EQ(d.dot(0)->brush().color(), QColor(60, 60, 60));

    const int radius = d.view->tracker_radius();
    // A second, larger size must leave the radius and the scene rect as they were first built.
    QResizeEvent again(QSize(500, 900), rect.size().toSize());
    QApplication::sendEvent(d.view->viewport(), &again);
    EXPECT_EQ(d.view->tracker_radius(), radius);
    EXPECT_EQ(d.view->my_scene()->sceneRect(), rect);
}

TEST(BodyDiagram, SavedReplacementsAreShownAtTheBuildShoulderTargetsIncluded) {
    // Targets 15 and 16 are no dots, since those end at 14; they are the two shoulder places.
    Diagram d(replace_map({{13, 7}, {11, 15}, {14, 16}}));
    for (auto [dot, target] : {std::pair{13, 7}, {11, 15}, {14, 16}}) {
        EXPECT_EQ(d.dot(dot)->replace_id(), target);
        // The pos of a replaced dot is its shift from its start, so the start is subtracted from
        // the area's point.
        EXPECT_EQ(d.dot(dot)->pos(), d.view->adopt_area_map().at(target) - d.dot(dot)->start()) << dot;
        // rgb() leaves the alpha out of the comparison; the next check covers it.
        EXPECT_EQ(d.dot(dot)->brush().color().rgb(), QColor(200, 200, 0).rgb());
        EXPECT_EQ(d.dot(dot)->brush().color().alpha(), 60) << "the dark theme's dimmed alpha while off";
    }
    d.dot(13)->change_enable(true);
    EXPECT_EQ(d.dot(13)->brush().color().alpha(), 255);
    d.dot(13)->change_enable(false);
    // Switching a dot off gives alpha 28, not the 60 it had from the build.
    EXPECT_EQ(d.dot(13)->brush().color().alpha(), 28);
    EXPECT_EQ(d.dot(12)->replace_id(), -1);
}

TEST(BodyDiagram, SavedEntriesWithoutADropPlaceAreDropped) {
    // Not spare dots (3), targets that are no drop place (13, 99), and a text.
    ConfigMap m;
    m.set(12, 13);
    m.set(3, 7);
    m.set(14, 99);
    m.set(11, 9);
    // Target 7 would be valid as a number; the entry is dropped because its value is a text.
    m.set(13, "7");
    // The braces matter: with parentheses this line would declare a function.
    Diagram d{ConfigValue(m)};
    // Only the entry 11 to 9 survives, which shows that bad entries do not take a good one with
    // them.
    EXPECT_EQ(d.view->replace_config(), (std::map<int, int>{{11, 9}}));
    for (int dot : {3, 12, 13, 14}) {
        EXPECT_EQ(d.dot(dot)->pos(), QPointF(0, 0)) << dot;
        EXPECT_EQ(d.dot(dot)->replace_id(), -1) << dot;
    }
    EXPECT_EQ(d.dot(11)->replace_id(), 9);
}

TEST(BodyDiagram, DragToReplaceWritesTheReplacementMap) {
    Diagram d;
    d.drag(13, {QPointF(150, 150), d.near_area(7)});
    EXPECT_EQ(d.dot(13)->replace_id(), 7);
    EXPECT_EQ(d.saved(), replace_map({{13, 7}}));
    EXPECT_EQ(d.dot_centre(13), d.area_centre(7)) << "the dot stays on the area";
    EXPECT_TRUE(d.reports.empty()) << "a drag selects nothing";

    // Moving on from area 7 must replace the entry for dot 13, not add a second one.
    d.drag(13, {d.near_area(0)});
    EXPECT_EQ(d.saved(), replace_map({{13, 0}})) << "one entry per dot, at the new target";

    // Dot 13 holds area 0 at this point, so dot 12 is turned away and the saved map stays as it
    // is.
    d.drag(12, {d.near_area(0)});
    EXPECT_EQ(d.dot(12)->replace_id(), -1) << "a taken area is no drop place";
    EXPECT_EQ(d.dot(12)->pos(), QPointF(0, 0));
    EXPECT_EQ(d.saved(), replace_map({{13, 0}}));

    d.drag(12, {d.near_area(16)});
    EXPECT_EQ(d.saved(), replace_map({{13, 0}, {12, 16}}));

    // The press lies (4, 3) off the area's centre and the release (2, 0) off it, so the dot does
    // travel and this counts as a drag, not a click.
    d.drag(13, {d.area_centre(0) + QPointF(2, 0)});
    EXPECT_EQ(d.dot(13)->replace_id(), -1) << "dropped back on its own area: home";
    EXPECT_EQ(d.saved(), replace_map({{12, 16}}));

    // No area is within reach of this point, so the dot goes home and its entry, the last one,
    // leaves the map.
    d.drag(12, {QPointF(250, 40)});
    EXPECT_EQ(d.dot(12)->pos(), QPointF(0, 0));
    EXPECT_EQ(d.saved(), replace_map({}));
}

TEST(BodyDiagram, DropJustOutsideTheReachGoesHome) {
    Diagram d;
    const double reach = d.dot(13)->radius_attach();
    // Exactly at the reach is pinned in the core's drop search; here the
    // pointer lands on whole pixels just outside and just inside it.
    const QPointF at = d.area_centre(8) + QPointF(std::ceil(reach), 0);
    // With a reach of 12.5, for example, this drop lies 13 from the centre and the later one 11.
    d.drag(13, {at});
    EXPECT_EQ(d.dot(13)->replace_id(), -1);
    EXPECT_EQ(d.saved(), replace_map({}));
    // The dot starts from home again, since the first drop was refused.
    d.drag(13, {d.area_centre(8) + QPointF(std::floor(reach) - 1, 0)});
    EXPECT_EQ(d.dot(13)->replace_id(), 8);
}

TEST(BodyDiagram, AClickChangesNoReplacement) {
    // A press on the dot's centre followed by a move that keeps the centre
    // under the pointer ends as a click (the travel is measured on the dot):
    // the dot shows what is in force again.
    struct Case {
        const char* name;
        ConfigValue saved;
        int snap_to;  // area the pointer ends on, or -1 for open ground
        int replace_id;
    };
    const Case cases[] = {
        {"standing in, moved to open ground", replace_map({{13, 7}}), -1, 7},
        {"at home, moved onto an area", replace_map({}), 0, -1},
        {"standing in, moved onto another area", replace_map({{13, 7}}), 0, 7},
    };
    for (const Case& c : cases) {
        // A fresh diagram for each case keeps its reports and saved map apart from the others.
        Diagram d(c.saved);
        // Taken before the press: this is the place the dot must return to, be it home or the area
        // it stands on.
        const QPointF saved_pos = d.dot(13)->pos();
        const QPointF end = c.snap_to < 0 ? QPointF(60, 60) : d.area_centre(c.snap_to);
        // Pressed on the exact centre, without the offset that drag() uses, so that the release is
        // taken for a click.
        d.press(d.dot_centre(13));
        d.move(end);
        d.release(end);
        EXPECT_EQ(d.dot(13)->replace_id(), c.replace_id) << c.name;
        EXPECT_EQ(d.dot(13)->pos(), saved_pos) << c.name;
        EXPECT_EQ(d.saved(), c.saved) << c.name;
        EXPECT_EQ(d.reports, (std::vector<std::pair<int, bool>>{{13, true}})) << c.name;
    }
}

TEST(BodyDiagram, ClicksSelectAndDeselect) {
    Diagram d;
    d.click(d.dot_centre(3));
    // Selecting dot 8 also deselects dot 3, and the list of reports below has no entry of its own
    // for that.
    d.click(d.dot_centre(8));
    EXPECT_FALSE(d.dot(3)->selected());
    EXPECT_TRUE(d.dot(8)->selected());
    EXPECT_EQ(d.view->current_select(), 8);
    d.click(d.dot_centre(8));
    EXPECT_FALSE(d.dot(8)->selected());
    EXPECT_EQ(d.view->current_select(), -1);
    // Clicking the selected dot again reports index -1 with false, not the dot's own index.
    EXPECT_EQ(d.reports, (std::vector<std::pair<int, bool>>{{3, true}, {8, true}, {-1, false}}));

    // A fixed dot neither moves nor changes selection on a drag.
    d.reports.clear();
    const QPointF home = d.dot(4)->pos();
    d.drag(4, {d.dot_centre(4) + QPointF(40, 30)});
    EXPECT_EQ(d.dot(4)->pos(), home);
    EXPECT_TRUE(d.reports.empty());

    // The list's path: no callback.
    d.view->change_select_item(4, true);
    // Repeating the call must leave the dot selected: it sets a state and does not toggle it.
    d.view->change_select_item(4, true);
    EXPECT_TRUE(d.dot(4)->selected());
    // Deselecting clears the selection whichever dot is named, here dot 2 while dot 4 is selected.
    d.view->change_select_item(2, false);
    EXPECT_FALSE(d.dot(4)->selected());
    EXPECT_FALSE(d.dot(2)->selected());
    EXPECT_EQ(d.view->current_select(), -1);
    d.view->on_item_select_change(7, false);
    // A single entry also proves that the three change_select_item calls above reported nothing.
    EXPECT_TRUE(d.reports == (std::vector<std::pair<int, bool>>{{-1, false}}));
}

TEST(BodyDiagram, ThemesRecolourBackgroundPictureAndDots) {
    Diagram d(replace_map({{13, 7}}));
    // Dot 0 shows the live colour, while dot 13 stays off so that its dimmed alpha can be checked.
    d.dot(0)->change_enable(true);
    struct Case {
        const char* theme;
        QColor background;
        bool gray;
        QColor live;
        int replace_alpha;
    };
    // Names are matched exactly: "Light" with a capital letter gets the dark colours.
    const Case cases[] = {{"light", QColor(252, 252, 252), true, QColor(0, 150, 15), 110},
                          {"light_pink", QColor(252, 252, 252), true, QColor(0, 150, 15), 110},
                          {"dark_bluegreen", QColor(43, 43, 43), false, QColor(0, 250, 39), 60},
                          {"Light", QColor(43, 43, 43), false, QColor(0, 250, 39), 60}};
    for (const Case& c : cases) {
        d.view->change_them(QString::fromLatin1(c.theme));
        EXPECT_EQ(d.view->backgroundBrush().color(), c.background) << c.theme;
        const QPixmap& want = c.gray ? d.view->pix_img_gray() : d.view->pix_img_white();
        EXPECT_EQ(d.view->image_item()->pixmap().cacheKey(), want.cacheKey()) << c.theme;
        EXPECT_EQ(d.dot(0)->brush().color(), c.live) << c.theme;
        EXPECT_EQ(d.dot(13)->brush().color().alpha(), c.replace_alpha) << c.theme;
    }
    // Before the build a theme change does nothing.
    Config config;
    // This widget is never shown, so the view gets no first size and builds no scene.
    QWidget holder;
    auto* lay = new QVBoxLayout(&holder);
    SkeletonView unbuilt(lay, &holder, {}, config);
    unbuilt.change_them(QStringLiteral("light"));
    EXPECT_EQ(unbuilt.image_item(), nullptr);
}

// The figure's lines, a live dot, a live stand-in and the selection ring on
// the diagram's ground, in every theme: 3:1 for the colours the diagram was
// given from the start, 4.5:1 for a shade of its own.
TEST(BodyDiagram, ItsLinesDotsAndRingShowInEveryTheme) {
    const std::vector<QColor> given = {QColor(252, 252, 252), QColor(43, 43, 43), QColor(255, 255, 255),
                                       QColor(179, 179, 179), QColor(0, 250, 39),  QColor(0, 150, 15),
                                       QColor(200, 200, 0),   QColor(160, 160, 0), QColor(73, 233, 255)};
    Diagram d(replace_map({{13, 7}}));
    d.dot(0)->change_enable(true);
    d.dot(13)->change_enable(true);
    for (const char* theme : {"dark", "dark_bluegreen", "light", "light_pink"}) {
        d.view->change_them(QString::fromLatin1(theme));
        const QColor ground = d.view->backgroundBrush().color();
        // The lines are the picture's opaque pixels.
        const QImage picture = d.view->image_item()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        QColor line;
        // The break leaves only the row, so the outer condition ends the search after the first
        // opaque pixel. Softened edges are skipped, as their alpha is below 255.
        for (int y = 0; y < picture.height() && !line.isValid(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) == 255) {
                    line = QColor::fromRgb(picture.pixel(x, y));
                    break;
                }
        // A picture without an opaque pixel would leave the colour invalid and the ratio
        // meaningless.
        ASSERT_TRUE(line.isValid()) << theme;
        struct Shown {
            const char* what;
            QColor colour;
        };
        for (const Shown& s : {Shown{"lines", line}, Shown{"live dot", d.dot(0)->brush().color()},
                               Shown{"live stand-in", d.dot(13)->brush().color()},
                               Shown{"selection ring", d.dot(0)->select_color()}}) {
            const bool given_colour = std::count(given.begin(), given.end(), s.colour) > 0;
            const double ratio = testing::contrast_ratio(s.colour, ground);
            // Printed for passing colours too, so the log holds the full table of ratios.
            std::printf("%-15s body diagram %-15s %s on %s %5.2f\n", theme, s.what, qPrintable(s.colour.name()),
                        qPrintable(ground.name()), ratio);
            EXPECT_GE(ratio, given_colour ? 3.0 : 4.5) << theme << ": " << s.what << " " << s.colour.name().toStdString();
        }
    }
}

TEST(BodyDiagram, LightThemeAtTheBuild) {
    // The theme is in the Config from the start and change_them is not called, so the colours come
    // from the build itself.
    Diagram d(replace_map({}), "light_pink");
    EXPECT_EQ(d.view->backgroundBrush().color(), QColor(252, 252, 252));
    EXPECT_EQ(d.view->image_item()->pixmap().cacheKey(), d.view->pix_img_gray().cacheKey());
    EXPECT_EQ(d.dot(1)->brush().color(), QColor(180, 180, 180));
}

TEST(BodyDiagram, FeetFollowTheShoulderSetting) {
    Diagram d;
    const auto& l = d.view->layout();
    // Taken in scene coordinates, so it holds whether a foot is moved through its pos or its rect.
    auto corner = [&](int i) { return d.dot(i)->mapToScene(d.dot(i)->rect().topLeft()); };
    std::vector<QPointF> others;
    for (int i = 0; i < 15; ++i) others.push_back(corner(i));
    (void)d.config.set(d.config.replace_foot_as_shoulder, true);
    // Setting the config value is enough to move the feet; the view is not called for it.
    EXPECT_EQ(corner(5), l.foot_on_shoulder_corner[0]);
    EXPECT_EQ(corner(6), l.foot_on_shoulder_corner[1]);
    // Asking for the same position again must not shift the feet a second time.
    d.view->update_foot_position(true);
    EXPECT_EQ(corner(5), l.foot_on_shoulder_corner[0]);
    (void)d.config.set(d.config.replace_foot_as_shoulder, false);
    EXPECT_EQ(corner(5), l.dot_corner[5]);
    EXPECT_EQ(corner(6), l.dot_corner[6]);
    for (int i = 0; i < 15; ++i) EXPECT_EQ(corner(i), others[static_cast<std::size_t>(i)]) << i;
}

TEST(BodyDiagram, RefitAndZoom) {
    Diagram d;
    // The transform is reset first, so any transform found after the event comes from a refit.
    // QResizeEvent takes the new size before the old one, the reverse of this helper's order.
    auto resized = [&](QSize from, QSize to) {
        d.view->resetTransform();
        QResizeEvent e(to, from);
        QApplication::sendEvent(d.view->viewport(), &e);
        return !d.view->transform().isIdentity();
    };
    // The two resizes that change only the width refit the view; the two that change the height do
    // not.
    EXPECT_TRUE(resized({400, 800}, {403, 800}));
    EXPECT_TRUE(resized({400, 800}, {385, 800}));
    EXPECT_FALSE(resized({400, 800}, {420, 790}));
    EXPECT_FALSE(resized({400, 800}, {400, 810}));

    d.view->resetTransform();
    // The delta goes in as the angle delta, where 120 is one notch of a usual wheel. m11 is the
    // horizontal scale.
    auto wheel = [&](QPoint delta) {
        QWheelEvent e(QPointF(50, 50), d.view->mapToGlobal(QPoint(50, 50)), QPoint(), delta, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(d.view->viewport(), &e);
        return d.view->transform().m11();
    };
    // Scales build on each other: 1 becomes 1.1, then 1.0 again, then 1 / 1.1 or about 0.909.
    EXPECT_DOUBLE_EQ(wheel({0, 120}), 1.1);
    EXPECT_DOUBLE_EQ(wheel({0, -120}), 1.0);
    EXPECT_NEAR(wheel({120, 0}), 1 / 1.1, 1e-12) << "a horizontal wheel zooms out";
    // Ten notches in reach 1.1 to the ninth, about 2.36, and ten out lead back. A zoom limit below
    // that would break the return.
    for (int i = 0; i < 10; ++i) wheel({0, 120});
    for (int i = 0; i < 10; ++i) wheel({0, -120});
    EXPECT_NEAR(d.view->transform().m11(), 1 / 1.1, 1e-9);
}

}  // namespace
}  // namespace tarvix::ui
