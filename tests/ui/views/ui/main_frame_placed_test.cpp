// The form in parts against uic's own code of the whole form: the window
// builds the form from its parts once under its final sheet (pages and scroll
// contents made under their final parents, the control panel and the left
// column's two panels made in their splitters); it used to build uic's code
// under the form's sheet, move the panels into splitters and then put the
// theme's sheet on the finished tree. Both ways must make the same objects
// in the same places and draw the same pixels on every page in every theme.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QImage>
#include <QMap>
#include <QSplitter>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <memory>

#include "ui/common/form_fonts.h"
#include "ui/common/theme.h"
#include "ui/screenshot_test_util.h"
#include "ui/views/ui/tab_order_test_util.h"
#include "ui/views/ui/ui_main_frame.h"

// uic's code of the whole form, in a namespace of its own.
namespace uic_form {
#include "main_frame_uic.h"
}

namespace {

using tarvix::testing::drawn;
using tarvix::testing::settle;

QString sheet_of(const QString& theme) {
    const auto colors = tarvix::theme::extract_background_colors(tarvix::theme::read_text(tarvix::theme::table_path(theme)));
    return tarvix::theme::themed_sheet(tarvix::theme::read_text(QString::fromLatin1(tarvix::theme::base_sheet_path)),
                                       colors, theme);
}

// The upper pane of the right column, as the window's splitter holds it above
// the control panel (a stand-in: the pane itself is not part of the form).
QWidget* upper_pane(QWidget* parent) {
    auto* pane = new QWidget(parent);
    pane->setObjectName(QStringLiteral("upper_pane"));
    return pane;
}

struct Window {
    QWidget root;
    QStackedWidget* pages = nullptr;
    QAbstractButton* page_buttons[4] = {};

    template <class Ui>
    void take_pages(Ui& ui) {
        pages = ui.all_control_pages;
        page_buttons[0] = ui.pushButton;
        page_buttons[1] = ui.pushButton_3;
        page_buttons[2] = ui.pushButton_4;
        page_buttons[3] = ui.pushButton_5;
    }
};

// The left column's splitter as the window sets it up.
void set_up_left(QSplitter* split) {
    split->setSizes({454, 407});
    split->setHandleWidth(4);
}

// The old way: uic's code under the form's sheet, the panels moved into the
// splitters, then the theme's sheet on the finished tree.
std::unique_ptr<Window> built_by_uic(const QString& theme, uic_form::Ui_MainFrame& ui) {
    auto w = std::make_unique<Window>();
    ui.setupUi(&w->root);
    auto* left = new QSplitter(Qt::Vertical, ui.left_side);
    ui.verticalLayout_9->removeWidget(ui.frame_2);
    ui.verticalLayout_9->removeWidget(ui.frame_3);
    ui.verticalLayout_9->addWidget(left);
    left->addWidget(ui.frame_2);
    left->addWidget(ui.frame_3);
    set_up_left(left);
    auto* split = new QSplitter(Qt::Vertical, ui.right_side);
    ui.verticalLayout->removeWidget(ui.control_panel);
    ui.verticalLayout->addWidget(split);
    split->addWidget(upper_pane(ui.right_side));
    split->addWidget(ui.control_panel);
    split->setSizes({630, 400});
    w->root.setStyleSheet(sheet_of(theme));
    w->take_pages(ui);
    return w;
}

// The window's way now.
std::unique_ptr<Window> built_in_parts(const QString& theme, Ui_MainFrame& ui) {
    auto w = std::make_unique<Window>();
    ui.setupUi(&w->root, sheet_of(theme));
    EXPECT_EQ(ui.control_panel->parentWidget(), ui.split_right);
    EXPECT_EQ(ui.split_left->indexOf(ui.frame_2), 0);
    EXPECT_EQ(ui.split_left->indexOf(ui.frame_3), 1);
    // The panels' stretch went with them: the splitter shares its height by its sizes.
    EXPECT_EQ(ui.verticalLayout_9->stretch(0), 0);
    set_up_left(ui.split_left);
    ui.split_right->insertWidget(0, upper_pane(ui.split_right));
    ui.split_right->setSizes({630, 400});
    w->take_pages(ui);
    return w;
}

// Each named object of `root`'s tree with its class and the name of the
// nearest named widget above it, splitters left out (the old way made them
// unnamed, the form names them).
QMap<QString, QString> places(const QWidget& root) {
    QMap<QString, QString> out;
    for (const QObject* o : root.findChildren<QObject*>()) {
        // The button groups belong to the part that holds their buttons.
        if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<const QSplitter*>(o) != nullptr || qobject_cast<const QButtonGroup*>(o) != nullptr)
            continue;
        const QObject* up = o->parent();
        while (up != nullptr && up != &root &&
               (up->objectName().isEmpty() || up->objectName().startsWith(QLatin1String("qt_")) ||
                qobject_cast<const QSplitter*>(up) != nullptr))
            up = up->parent();
        out.insert(o->objectName(), QString::fromLatin1(o->metaObject()->className()) + u'@' +
                                        (up == &root || up == nullptr ? QStringLiteral("root") : up->objectName()));
    }
    return out;
}

QImage page_picture(Window& w, int page) {
    w.pages->setCurrentIndex(page);
    w.page_buttons[page]->setChecked(true);
    settle();
    return w.root.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(MainFramePlaced, DrawsEveryPageInEveryThemeAsUicsCodeWithTheSheetAppliedAfter) {
    // Both ways with the program's fonts.
    tarvix::ui::substitute_form_fonts();
    for (const char* theme : {"dark", "dark_bluegreen", "light", "light_pink"}) {
        SCOPED_TRACE(theme);
        ASSERT_FALSE(tarvix::theme::extract_background_colors(
                         tarvix::theme::read_text(tarvix::theme::table_path(QString::fromLatin1(theme))))
                         .empty());
        uic_form::Ui_MainFrame old_ui;
        Ui_MainFrame new_ui;
        const auto before = built_by_uic(QString::fromLatin1(theme), old_ui);
        const auto after = built_in_parts(QString::fromLatin1(theme), new_ui);
        ASSERT_NE(after->pages, nullptr);
        for (Window* w : {before.get(), after.get()}) {
            w->root.resize(1280, 850);
            w->root.show();
        }
        for (int page = 0; page < 4; ++page) {
            SCOPED_TRACE(page);
            const QImage old_picture = page_picture(*before, page);
            const QImage new_picture = page_picture(*after, page);
            ASSERT_TRUE(drawn(old_picture));
            ASSERT_EQ(old_picture.size(), new_picture.size());
            EXPECT_TRUE(old_picture == new_picture) << tarvix::testing::pixel_difference(old_picture, new_picture).text();
        }
    }
}

// The named widgets that Tab reaches.
bool tabbed(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) != 0 && !w->objectName().isEmpty() &&
           !w->objectName().startsWith(QLatin1String("qt_"));
}

// The objects whose places differ, as "name: here / there".
QStringList moved(const QMap<QString, QString>& here, const QMap<QString, QString>& there) {
    QStringList out;
    for (auto it = here.cbegin(); it != here.cend(); ++it)
        if (there.value(it.key()) != it.value()) out << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" / ") + there.value(it.key());
    for (auto it = there.cbegin(); it != there.cend(); ++it)
        if (!here.contains(it.key())) out << it.key() + QStringLiteral(": (none) / ") + it.value();
    return out;
}

// The one-argument setupUi keeps the form's sheet; the given sheet replaces
// only the root's; every object of uic's whole form is made, in its place.
TEST(MainFramePlaced, MakesEveryObjectOfTheFormInItsPlaceUnderTheSheetGiven) {
    uic_form::Ui_MainFrame whole;
    QWidget old_root;
    whole.setupUi(&old_root);
    Ui_MainFrame ui;
    QWidget root;
    ui.setupUi(&root);
    EXPECT_EQ(root.styleSheet(), old_root.styleSheet());
    EXPECT_EQ(moved(places(root), places(old_root)), QStringList()) << moved(places(root), places(old_root)).join(u'\n').toStdString();
    // Tab goes through the widgets in the form's order.
    QStringList in_order;
    tarvix::testing::form_order(old_root, tabbed, in_order);
    ASSERT_GT(in_order.size(), 100);
    EXPECT_EQ(tarvix::testing::tab_order(root, tabbed), in_order);
    EXPECT_FALSE(ui.control_panel->styleSheet().isEmpty());
    EXPECT_EQ(ui.page_0->parentWidget(), ui.all_control_pages);
    EXPECT_EQ(ui.controlScrollArea->parentWidget(), ui.control_scroll->viewport());

    Ui_MainFrame given;
    QWidget given_root;
    const QString sheet = sheet_of(QStringLiteral("light"));
    given.setupUi(&given_root, sheet);
    EXPECT_EQ(given_root.styleSheet(), sheet);
    EXPECT_EQ(given.verticalLayout->indexOf(given.split_right), 0);
    EXPECT_EQ(given.verticalLayout_9->indexOf(given.split_left), 0);
}

}  // namespace
