// The form names the core reaches (core/manager/form_names.h) against the
// form the window builds: each names an object of it, so that a widget
// renamed or removed in the form fails here, not silently at run time.
#include <QWidget>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/manager/form_names.h"
#include "ui/manager/qt_utils.h"
#include "ui/views/ui/ui_main_frame.h"

namespace {

TEST(FormNames, EachNamesAnObjectOfTheForm) {
    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    const tarvix::ui::FormObjects objects = tarvix::ui::collect_form_objects(&root);
    ASSERT_GT(objects.size(), 500) << "the form was not built";
    std::set<std::string> seen;
    for (const char* name : tarvix::form::all) {
        EXPECT_TRUE(objects.contains(QString::fromLatin1(name))) << name << " is no object of the form";
        EXPECT_TRUE(seen.insert(name).second) << name << " has two constants";
    }
}

}  // namespace
