// The placed form against uic's own code of the same form: the window builds
// the placed form once under its final sheet (pages and scroll contents under
// their final parents, the control panel made in its splitter); it used to
// build uic's code under the form's sheet, move the control panel into the
// splitter and then put the theme's sheet on the finished tree. The left
// column's two panels go into a splitter of their own the same ways (moved
// there once built; made there). Both ways must draw the same pixels on every
// page in every theme.
#include <QAbstractButton>
#include <QImage>
#include <QSplitter>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <memory>

#include "ui/common/form_fonts.h"
#include "ui/common/theme.h"
#include "ui/screenshot_test_util.h"
#include "ui/views/main_frame_splitters.h"
#include "ui/views/ui/ui_main_frame.h"

// uic's code of the same form, in a namespace of its own (its include guard
// is the placed header's).
#undef MAIN_FRAME_UIC_H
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
std::unique_ptr<Window> built_placed(const QString& theme, Ui_MainFrame& ui) {
    auto w = std::make_unique<Window>();
    QSplitter* split = nullptr;
    QSplitter* left = nullptr;
    // The window's own placement.
    ui.hostOf = [&split, &left](const QString& name, QWidget* form_parent) {
        return tarvix::ui::splitter_host(name, form_parent, left, split);
    };
    ui.setupUi(&w->root, sheet_of(theme));
    EXPECT_NE(split, nullptr);
    EXPECT_NE(left, nullptr);
    if (split == nullptr || left == nullptr) return w;
    EXPECT_EQ(ui.control_panel->parentWidget(), split);
    EXPECT_EQ(left->indexOf(ui.frame_2), 0);
    EXPECT_EQ(left->indexOf(ui.frame_3), 1);
    ui.verticalLayout_9->setStretch(0, 0);
    set_up_left(left);
    split->insertWidget(0, upper_pane(split));
    split->setSizes({630, 400});
    w->take_pages(ui);
    return w;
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
        const auto after = built_placed(QString::fromLatin1(theme), new_ui);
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

// The one-argument setupUi keeps the form's sheet and the form's places (the
// form tests pin the rest); the given sheet replaces only the root's.
TEST(MainFramePlaced, GivenSheetReplacesOnlyTheRootsOwn) {
    Ui_MainFrame ui;
    QWidget root;
    const QString sheet = sheet_of(QStringLiteral("light"));
    ui.setupUi(&root, sheet);
    EXPECT_EQ(root.styleSheet(), sheet);
    EXPECT_EQ(ui.control_panel->parentWidget(), ui.right_side);
    EXPECT_EQ(ui.verticalLayout->indexOf(ui.control_panel), 0);
    EXPECT_EQ(ui.verticalLayout_9->indexOf(ui.frame_2), 0);
    EXPECT_EQ(ui.verticalLayout_9->indexOf(ui.frame_3), 1);
    EXPECT_FALSE(ui.control_panel->styleSheet().isEmpty());
    EXPECT_EQ(ui.page_0->parentWidget(), ui.all_control_pages);
    EXPECT_EQ(ui.controlScrollArea->parentWidget(), ui.control_scroll->viewport());
}

}  // namespace
