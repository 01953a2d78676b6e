// The main window's form: its object tree (names, classes, places), the
// properties the window's other code and the style sheet rely on, and its
// captions in both languages. Checked on uic's code of the whole form; the
// form the window builds from its parts is checked against that one
// (main_frame_placed_test.cpp).
#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLayout>
#include <QListWidget>
#include <QResizeEvent>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QTranslator>
#include <QWidget>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "ui/common/rounded_outline.h"
#include "ui/common/theme.h"
#include "ui/views/common_ui/page_stack.h"
#include "ui/views/common_ui/self_widget_ui.h"
#include "ui/views/ui/main_frame_layouts_test_util.h"
#include "ui/qstring_printer_test_util.h"

// uic's code of the whole form, in a namespace of its own (the headers it
// includes are included above, outside it, so that their guards keep them out).
namespace uic_form {
#include "main_frame_uic.h"
}

namespace {

using uic_form::Ui_MainFrame;

// A complete form for one test. The ui struct holds plain pointers into the widget tree, which
// belongs to root, so these pointers are valid as long as the Form lives.
struct Form {
    QWidget root;
    Ui_MainFrame ui;

    // Polished as when shown: the form's sheet already applies to most
    // widgets once setupUi returns, so every test sees all of them styled.
    Form() {
        ui.setupUi(&root);
        // Has to follow setupUi: polishing goes down through the children that exist at the time
        // of the call, and sizes, fonts and limits that come from the sheet are read by the tests
        // afterwards.
        root.ensurePolished();
    }

    // Looks up an object by name for the tables below. findChild searches only below the root, so
    // the root's own name needs a case of its own. An unknown name gives null, which callers check
    // before use.
    QObject* find(const QString& name) {
        if (name == u"MainFrame") return &root;
        return root.findChild<QObject*>(name);
    }
};

// The objects the form built: every named object below the root, without
// the inner parts Qt's widgets make for themselves ("qt_..." names).
QList<QObject*> form_objects(QWidget& root) {
    // findChildren goes down the whole tree and returns layouts and button groups as well as
    // widgets. The root itself is not among them, so counts made from this list leave it out.
    QList<QObject*> out;
    for (QObject* o : root.findChildren<QObject*>())
        if (!o->objectName().isEmpty() && !o->objectName().startsWith(QStringLiteral("qt_"))) out.push_back(o);
    return out;
}

// The class name without the namespace the promoted widgets live in.
QString class_of(const QObject* o) {
    // Takes the part after the last "::", so ns::PageStack becomes PageStack; a name without a
    // namespace comes back whole. This is the object's most derived class with meta-object data,
    // so a promoted widget appears under its own class and not under its Qt base.
    return QString::fromLatin1(o->metaObject()->className()).section(QStringLiteral("::"), -1);
}

// Short codes for the alignments used in the tables. The comparison is exact: left with vertical
// centring is "L", while left alone, as set on a layout item, is "AlignLeft". A combination
// without a code comes out as a hexadecimal number, such as 40 for AlignBottom, so a failure still
// shows what was found.
QString alignment_code(Qt::Alignment a) {
    if (a == Qt::AlignCenter) return "C";
    if (a == (Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter)) return "R";
    if (a == (Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter)) return "L";
    if (a == Qt::AlignLeft) return "AlignLeft";
    if (a == Qt::AlignTop) return "AlignTop";
    if (a == Qt::Alignment()) return "none";
    return QString::number(int(a), 16);
}

// One property of a form object as text; besides Qt's properties a few
// views: a layout's "margins" and "stretch", the "itemAlignment" of the
// layout item that holds a widget, "radius" of a rounded frame,
// "viewportCursor" and "count" of item views and combo boxes, and whether a
// widget has a font of its own ("ownFont").
QString describe(QObject* o, const QString& prop) {
    // The special views come first and the meta-object lookup last. A property that a branch does
    // not handle falls through, so a layout can still be asked for an ordinary Qt property.
    if (auto* l = qobject_cast<QBoxLayout*>(o)) {
        if (prop == u"margins") {
            const QMargins m = l->contentsMargins();
            // Left, top, right, bottom: the order in which the expected strings are written and in
            // which expected_margins replaces its defaults.
            return QStringLiteral("%1,%2,%3,%4").arg(m.left()).arg(m.top()).arg(m.right()).arg(m.bottom());
        }
        if (prop == u"stretch") {
            QStringList s;
            // One number per item in layout order, so the text also changes when an item is added.
            // "442,397" means two items that share the height in that ratio.
            for (int i = 0; i < l->count(); ++i) s << QString::number(l->stretch(i));
            return s.join(u',');
        }
        if (prop == u"spacing") return QString::number(l->spacing());
    }
    auto* w = qobject_cast<QWidget*>(o);
    // The alignment is kept by the layout item, not by the widget, so it is read through the
    // parent's layout. A widget whose parent has no layout goes on to the property lookup and
    // comes back as "no property itemAlignment".
    if (prop == u"itemAlignment" && w && w->parentWidget() && w->parentWidget()->layout()) {
        QLayout* l = w->parentWidget()->layout();
        const int i = l->indexOf(w);
        // indexOf gives -1 for a widget that the layout does not hold, and itemAt(-1) would return
        // null, so that case is answered before the item is used.
        return i < 0 ? QStringLiteral("not in a layout") : alignment_code(l->itemAt(i)->alignment());
    }
    if (prop == u"radius") {
        // The radius is a plain member of a C++ base class and not a Qt property. dynamic_cast can
        // cross from the QObject side of the frame to that base, and gives null for frames without
        // it.
        const auto* outline = dynamic_cast<const tarvix::ui::RoundedOutline*>(o);
        return outline ? QString::number(outline->radius) : QStringLiteral("not rounded");
    }
    if (prop == u"viewportCursor") {
        auto* area = qobject_cast<QAbstractScrollArea*>(o);
        // The cursor is read from the viewport, the child widget that shows the contents and lies
        // under the mouse; the area around it can have a different one. An object that is no
        // scroll area gives an empty string.
        return area ? QMetaEnum::fromType<Qt::CursorShape>().valueToKey(area->viewport()->cursor().shape()) : "";
    }
    // Qt sets this attribute when a widget is given a font itself. Comparing fonts would not do,
    // because an inherited font can look just the same.
    if (prop == u"ownFont" && w) return w->testAttribute(Qt::WA_SetFont) ? "true" : "false";
    if (prop == u"count") {
        if (auto* combo = qobject_cast<QComboBox*>(o)) return QString::number(combo->count());
        if (auto* list = qobject_cast<QListWidget*>(o)) return QString::number(list->count());
    }
    // Finds inherited properties too. An unknown name is turned into a text that matches no
    // expected value, so a misspelt table entry fails with the property's name in the message.
    const int index = o->metaObject()->indexOfProperty(prop.toLatin1().constData());
    if (index < 0) return QStringLiteral("no property ") + prop;
    const QMetaProperty mp = o->metaObject()->property(index);
    const QVariant v = mp.read(o);
    // Must stand before the enum branch: alignment is a flag type, and that branch would spell it
    // out as a list of key names instead of the short code.
    if (prop == u"alignment") return alignment_code(Qt::Alignment(v.toInt()));
    if (mp.isEnumType()) {
        const QMetaEnum e = mp.enumerator();
        // A flag value becomes its keys joined by "|", a plain enum value becomes one key, such as
        // ScrollBarAsNeeded.
        return e.isFlag() ? QString::fromLatin1(e.valueToKeys(v.toInt())) : QString::fromLatin1(e.valueToKey(v.toInt()));
    }
    // Gives sizes, size policies and cursors the form used in the tables, since QVariant's own
    // toString() does not turn them into such text. Numbers and strings take the default branch.
    switch (v.metaType().id()) {
    case QMetaType::QSize:
        // Width, then height. An entry such as "0x30" is therefore no hexadecimal number but a
        // size of 0 by 30.
        return QStringLiteral("%1x%2").arg(v.toSize().width()).arg(v.toSize().height());
    case QMetaType::QSizePolicy: {
        const auto p = v.value<QSizePolicy>();
        const QMetaEnum e = QMetaEnum::fromType<QSizePolicy::Policy>();
        // Horizontal policy first, then vertical, as in "Fixed,Fixed".
        return QStringLiteral("%1,%2").arg(e.valueToKey(p.horizontalPolicy()), e.valueToKey(p.verticalPolicy()));
    }
    case QMetaType::QCursor:
        return QMetaEnum::fromType<Qt::CursorShape>().valueToKey(v.value<QCursor>().shape());
    case QMetaType::Bool:
        return v.toBool() ? "true" : "false";
    default:
        return v.toString();
    }
}

// "-1" in an expected margin list is the style's default for that side.
QString expected_margins(QObject* layout, const QString& expected) {
    // Something that is no layout, or a layout without a widget, has no style to ask, so the
    // expected text goes back unchanged and any "-1" in it stays.
    auto* l = qobject_cast<QLayout*>(layout);
    QWidget* owner = l ? l->parentWidget() : nullptr;
    if (!owner) return expected;
    // The order matches the margin text, so index i is the same side in both. Asking the owner's
    // style instead of writing numbers keeps the test independent of the style it runs under: if
    // all four defaults are 9, "-1,0,-1,-1" becomes "9,0,9,9".
    static const QStyle::PixelMetric sides[] = {QStyle::PM_LayoutLeftMargin, QStyle::PM_LayoutTopMargin,
                                                QStyle::PM_LayoutRightMargin, QStyle::PM_LayoutBottomMargin};
    QStringList parts = expected.split(u',');
    for (int i = 0; i < parts.size() && i < 4; ++i)
        if (parts[i] == u"-1") parts[i] = QString::number(owner->style()->pixelMetric(sides[i], nullptr, owner));
    return parts.join(u',');
}

// Compares complete maps, so a class that is missing, extra or has another count fails. The counts
// add up to the 875 objects checked at the end; whoever adds a widget to the form changes both its
// class's count and the total.
TEST(MainFrameTree, BuildsEveryClassInTheCountsOfTheForm) {
    Form form;
    const std::map<QString, int> expected = {
        {"QFrame", 292},         {"QHBoxLayout", 170},     {"QLabel", 152},        {"QVBoxLayout", 84},
        {"QCheckBox", 44},       {"QPushButton", 30},      {"QToolButton", 27},    {"QWidget", 18},
        {"QScrollArea", 14},     {"QLineEdit", 11},        {"NoWheelQComboBox", 8}, {"QShortCutWidget", 6},
        {"QSlider", 4},          {"QRadioButton", 4},      {"QBorderFrame", 3},    {"QButtonGroup", 3},
        {"NoWheelQSpinBox", 3},  {"QListWidget", 1},       {"PageStack", 1},
    };
    std::map<QString, int> counts;
    const QList<QObject*> objects = form_objects(form.root);
    for (QObject* o : objects) ++counts[class_of(o)];
    EXPECT_EQ(counts, expected);
    EXPECT_EQ(objects.size(), 875);
}

// Numbered names carry their class word; the exceptions are the promoted
// frames and shortcut fields and the objects with meaningful names.
QString class_for_name(const QString& name) {
    // Looked up before the word rules, because some of these names would also fit them: frame_2
    // would be taken for a QFrame and label_12 for a QLabel, though both are promoted classes.
    static const std::map<QString, QString> named = {
        {"left_side", "QFrame"},          {"right_side", "QFrame"},           {"control_panel", "QFrame"},
        {"control_bar", "QFrame"},        {"all_control_pages", "PageStack"},
        {"page_0", "QWidget"},            {"page_1", "QWidget"},              {"page_2", "QWidget"},
        {"page_3", "QWidget"},            {"hardware_list", "QListWidget"},   {"hardware_list_panel", "QFrame"},
        {"hardware_info_head", "QFrame"}, {"hardwareScrollContent", "QWidget"},
        {"control_scroll", "QScrollArea"}, {"control_scroll_6", "QScrollArea"},
        {"controlScrollArea", "QWidget"}, {"controlScrollArea_7", "QWidget"},
        {"connect_status_icon", "QFrame"}, {"connect_status_icon_2", "QFrame"},
        {"frame_PC", "QFrame"},           {"frame_VR", "QFrame"},
        {"radio_PC", "QRadioButton"},     {"radio_VR", "QRadioButton"},
        {"radio_left_controller", "QRadioButton"}, {"radio_right_controller", "QRadioButton"},
        {"mode_select", "QButtonGroup"},  {"wip_hand", "QButtonGroup"},       {"buttonGroup", "QButtonGroup"},
        {"frame_2", "QBorderFrame"},      {"frame_3", "QBorderFrame"},        {"frame_34", "QBorderFrame"},
        {"label_12", "QShortCutWidget"},  {"label_32", "QShortCutWidget"},    {"label_33", "QShortCutWidget"},
        {"label_115", "QShortCutWidget"}, {"label_119", "QShortCutWidget"},   {"label_155", "QShortCutWidget"},
    };
    // A hit here is final; the word rules below see only names that are not in the map.
    if (const auto it = named.find(name); it != named.end()) return it->second;
    // The class word with which a numbered name begins. The order of the entries does not decide
    // the result, because the match below takes the whole word up to the underscore.
    static const std::pair<const char*, const char*> words[] = {
        {"scrollAreaWidgetContents", "QWidget"}, {"scrollArea", "QScrollArea"},
        {"horizontalLayout", "QHBoxLayout"},     {"verticalLayout", "QVBoxLayout"},
        {"horizontalSlider", "QSlider"},         {"pushButton", "QPushButton"},
        {"toolButton", "QToolButton"},           {"SwitchButton", "QCheckBox"},
        {"ComboBox", "NoWheelQComboBox"},        {"CompactSpinBox", "NoWheelQSpinBox"},
        {"lineEdit", "QLineEdit"},               {"frame", "QFrame"},
        {"label", "QLabel"},
    };
    for (const auto& [word, cls] : words) {
        const QString w = QString::fromLatin1(word);
        // Accepts the bare word, or the word, an underscore and a number above zero.
        // "scrollAreaWidgetContents_3" therefore does not match "scrollArea", as the next
        // character is no underscore, and "label_x" fails because toInt() gives 0 for text that is
        // no number.
        if (name == w || (name.startsWith(w + u'_') && name.mid(w.size() + 1).toInt() > 0)) return cls;
    }
    // No class has this name, so an object with an unplanned name fails the comparison and the
    // message shows why.
    return QStringLiteral("(a name the form does not use)");
}

TEST(MainFrameTree, EveryObjectHasTheClassItsNameSays) {
    Form form;
    for (QObject* o : form_objects(form.root))
        EXPECT_EQ(class_of(o), class_for_name(o->objectName())) << o->objectName().toStdString();
}

// Walks the layout table and checks each line against the form, then goes the other way and looks
// for objects that the table does not mention. The second pass is what makes a widget fail when it
// is added to the form but not to the table.
TEST(MainFrameTree, EveryLayoutHoldsItsItemsInOrder) {
    Form form;
    QSet<QString> placed;
    for (const char* line : kMainFrameLayouts) {
        const QString text = QString::fromLatin1(line);
        // A table line reads "layout owner: item item ...". The part before the colon holds two
        // names, the part after it the items in layout order; SkipEmptyParts drops the blank that
        // follows the colon.
        const QString head = text.section(u':', 0, 0);
        const QString layout_name = head.section(u' ', 0, 0);
        const QString owner_name = head.section(u' ', 1, 1);
        const QStringList items = text.section(u':', 1).split(u' ', Qt::SkipEmptyParts);
        SCOPED_TRACE(layout_name.toStdString());
        auto* layout = qobject_cast<QBoxLayout*>(form.find(layout_name));
        ASSERT_NE(layout, nullptr);
        auto* owner = qobject_cast<QWidget*>(form.find(owner_name));
        ASSERT_NE(owner, nullptr);
        // Holds only for a layout set directly on its owner, not for one nested in another layout.
        EXPECT_EQ(owner->layout(), layout) << "owner " << owner_name.toStdString();
        // Stops on a different count, because the loop below reads itemAt(i) for every expected
        // name and would otherwise run past the end of a shorter layout.
        ASSERT_EQ(layout->count(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            QWidget* w = layout->itemAt(i)->widget();
            // A spacer or a nested layout has no widget and gives null here, so every item in
            // these layouts has to be a widget.
            ASSERT_NE(w, nullptr) << "item " << i;
            EXPECT_EQ(w->objectName(), items[i]) << "item " << i;
            EXPECT_EQ(w->parentWidget(), owner) << items[i].toStdString();
            placed.insert(items[i]);
        }
        // The layout's own name goes into the set too, because the pass below asks for layouts as
        // well as widgets.
        placed.insert(layout_name);
    }
    // Every widget but the root, the pages and the scroll contents stands in
    // one of the layouts above.
    for (QObject* o : form_objects(form.root)) {
        auto* w = qobject_cast<QWidget*>(o);
        // Button groups are neither widgets nor layouts and have no place in a layout; the next
        // test checks them.
        if (!w && !qobject_cast<QLayout*>(o)) continue;
        // For a layout w is null, and qobject_cast of null gives null, so layouts pass both
        // exceptions and are looked up in the set.
        if (qobject_cast<QStackedWidget*>(w ? w->parentWidget() : nullptr)) continue;
        // QScrollArea puts its contents widget under an inner viewport of this name, so the
        // parent's name tells such contents from widgets that should stand in a layout.
        if (w && w->parentWidget() && w->parentWidget()->objectName() == u"qt_scrollarea_viewport") continue;
        EXPECT_TRUE(placed.contains(o->objectName())) << o->objectName().toStdString();
    }
}

TEST(MainFrameTree, PagesScrollContentsAndButtonGroupsSitInTheirPlaces) {
    Form form;
    // The pages are reached by index, so the number in each name has to equal its position in the
    // stack.
    auto* pages = form.ui.all_control_pages;
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pages->widget(i)->objectName(), QStringLiteral("page_%1").arg(i));
    EXPECT_EQ(pages->currentIndex(), 0);

    // The numbers of an area and its contents do not agree (scrollArea_2 holds
    // scrollAreaWidgetContents, scrollArea_12 holds number 11), hence the explicit pairs. There
    // are 14, as many as the QScrollArea count of the class test.
    const std::pair<const char*, const char*> contents[] = {
        {"scrollArea", "hardwareScrollContent"},
        {"control_scroll", "controlScrollArea"},
        {"scrollArea_12", "scrollAreaWidgetContents_11"},
        {"scrollArea_11", "scrollAreaWidgetContents_10"},
        {"scrollArea_7", "scrollAreaWidgetContents_6"},
        {"scrollArea_2", "scrollAreaWidgetContents"},
        {"scrollArea_4", "scrollAreaWidgetContents_3"},
        {"scrollArea_3", "scrollAreaWidgetContents_2"},
        {"scrollArea_8", "scrollAreaWidgetContents_7"},
        {"scrollArea_5", "scrollAreaWidgetContents_4"},
        {"scrollArea_6", "scrollAreaWidgetContents_5"},
        {"control_scroll_6", "controlScrollArea_7"},
        {"scrollArea_10", "scrollAreaWidgetContents_9"},
        {"scrollArea_9", "scrollAreaWidgetContents_8"},
    };
    for (const auto& [area, widget] : contents) {
        auto* a = qobject_cast<QScrollArea*>(form.find(area));
        ASSERT_NE(a, nullptr) << area;
        ASSERT_NE(a->widget(), nullptr) << area;
        EXPECT_EQ(a->widget()->objectName(), QString::fromLatin1(widget)) << area;
        // With this on, the area resizes its contents to the space it has. Without it the contents
        // would keep their own size and the panels would not follow the window.
        EXPECT_TRUE(a->widgetResizable()) << area;
    }

    // The members are listed in the order in which the group returns them. The first one has a
    // second meaning: it is the button expected to be checked at the start.
    const std::pair<const char*, QStringList> groups[] = {
        {"buttonGroup", {"pushButton", "pushButton_3", "pushButton_4", "pushButton_5"}},
        {"mode_select", {"radio_PC", "radio_VR"}},
        {"wip_hand", {"radio_left_controller", "radio_right_controller"}},
    };
    for (const auto& [name, members] : groups) {
        auto* g = qobject_cast<QButtonGroup*>(form.find(name));
        ASSERT_NE(g, nullptr) << name;
        // The groups are children of the root and not of the frames around their buttons, so this
        // holds for the whole form as uic writes it.
        EXPECT_EQ(g->parent(), &form.root) << name;
        EXPECT_TRUE(g->exclusive()) << name;
        QStringList names;
        for (QAbstractButton* b : g->buttons()) names << b->objectName();
        EXPECT_EQ(names, members) << name;
        // A group without a checked button returns null, which the next line would dereference.
        ASSERT_NE(g->checkedButton(), nullptr) << name;
        EXPECT_EQ(g->checkedButton()->objectName(), members.first()) << name;
    }
}

// setupUi names the root only when it has no name yet, so a window that named itself before the
// call keeps that name. The title is set in either case.
TEST(MainFrameTree, RootKeepsItsOwnNameAndIsNamedMainFrameOtherwise) {
    Form unnamed;
    EXPECT_EQ(unnamed.root.objectName(), QStringLiteral("MainFrame"));
    QWidget named;
    named.setObjectName(QStringLiteral("main_widget"));
    Ui_MainFrame ui;
    ui.setupUi(&named);
    EXPECT_EQ(named.objectName(), QStringLiteral("main_widget"));
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Tarvix"));
}

TEST(MainFrameTree, ExactlyOnePageButtonIsCheckedAtATime) {
    Form form;
    EXPECT_TRUE(form.ui.pushButton->isChecked());
    // click() acts like a user's click and works without showing the window. The group unchecks
    // the button that was checked before, which the next two checks confirm.
    form.ui.pushButton_4->click();
    EXPECT_TRUE(form.ui.pushButton_4->isChecked());
    EXPECT_FALSE(form.ui.pushButton->isChecked());
    form.ui.pushButton_4->click();  // a checked button of an exclusive group stays checked
    EXPECT_TRUE(form.ui.pushButton_4->isChecked());
}

// One expected value: the object's name, a property name that describe() understands, and the text
// describe() must return for it. Numbers and booleans are therefore written as text, and margins
// may hold "-1" for the style's default.
struct Spot {
    const char* object;
    const char* property;
    const char* expected;
};

// Sizes, layout spacing, margins and stretch, roles, initial states, ranges
// and line-edit limits the Parts give, panel by panel.
constexpr Spot kSpots[] = {
    // skeleton
    {"MainFrame", "size", "1268x900"},
    {"verticalLayout_58", "spacing", "0"},
    {"verticalLayout_58", "margins", "-1,0,-1,-1"},
    {"frame_52", "minimumSize", "0x30"},
    {"frame_52", "maximumSize", "16777215x30"},
    {"horizontalLayout", "margins", "0,0,30,0"},
    {"frame_55", "minimumSize", "78x16"},
    {"frame_55", "maximumSize", "78x16"},
    {"frame_55", "sizePolicy", "Fixed,Fixed"},
    {"frame_154", "sizePolicy", "Preferred,Preferred"},
    {"horizontalLayout_5", "spacing", "12"},
    {"left_side", "minimumSize", "350x0"},
    {"left_side", "maximumSize", "420x16777215"},
    {"verticalLayout_9", "spacing", "8"},
    {"verticalLayout_9", "stretch", "442,397"},
    {"frame_2", "minimumSize", "0x300"},
    {"frame_2", "radius", "20"},
    {"frame_3", "radius", "20"},
    {"frame_3", "styleSheet", ""},
    {"scrollArea", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"scrollArea", "horizontalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"hardwareScrollContent", "accessibleName", ""},
    {"hardware_info_head", "minimumSize", "0x32"},
    {"hardware_info_head", "maximumSize", "16777215x32"},
    {"hardware_info_head", "lineWidth", "0"},
    {"verticalLayout_15", "margins", "5,0,15,0"},
    {"horizontalLayout_24", "spacing", "3"},
    {"horizontalLayout_24", "margins", "6,0,6,0"},
    {"frame_15", "minimumSize", "65x0"},
    {"frame_40", "minimumSize", "48x0"},
    {"frame_43", "minimumSize", "55x0"},
    {"label", "alignment", "C"},
    {"label", "wordWrap", "false"},
    {"hardware_list", "verticalScrollBarPolicy", "ScrollBarAlwaysOn"},
    {"hardware_list", "horizontalScrollBarPolicy", "ScrollBarAlwaysOff"},
    {"hardware_list", "editTriggers", "NoEditTriggers"},
    {"hardware_list", "showDropIndicator", "false"},
    {"hardware_list", "dragEnabled", "true"},
    {"hardware_list", "dragDropMode", "InternalMove"},
    {"hardware_list", "verticalScrollMode", "ScrollPerPixel"},
    {"hardware_list", "viewportCursor", "PointingHandCursor"},
    {"hardware_list", "count", "0"},
    {"control_panel", "minimumSize", "650x0"},
    {"control_panel", "maximumSize", "16777215x800"},
    {"verticalLayout_2", "spacing", "10"},
    {"all_control_pages", "minimumSize", "0x250"},
    {"control_bar", "minimumSize", "0x45"},
    {"control_bar", "maximumSize", "16777215x45"},
    {"control_bar", "styleSheet", "QFrame {border-radius: 12px;}"},
    {"horizontalLayout_2", "margins", "15,6,15,0"},
    {"frame", "itemAlignment", "AlignLeft"},
    {"horizontalLayout_19", "spacing", "15"},
    {"pushButton", "minimumSize", "80x0"},
    {"pushButton_5", "minimumSize", "120x0"},
    {"pushButton_3", "checkable", "true"},
    {"pushButton_3", "checked", "false"},
    {"pushButton", "cursor", "PointingHandCursor"},
    // Connect page and Status panel
    {"page_0", "styleSheet", ""},
    {"control_scroll", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"control_scroll", "enabled", "true"},
    {"horizontalLayout_4", "spacing", "9"},
    {"horizontalLayout_4", "stretch", "200,230,350,350"},
    {"frame_22", "minimumSize", "180x0"},
    {"frame_22", "maximumSize", "260x16777215"},
    {"verticalLayout_35", "spacing", "12"},
    {"verticalLayout_35", "margins", "-1,0,-1,0"},
    {"verticalLayout_35", "stretch", "0,0,0,1"},
    {"horizontalLayout_17", "stretch", "0,0,1"},
    {"connect_status_icon", "minimumSize", "50x20"},
    {"connect_status_icon", "styleSheet", "background: gray;"},
    {"connect_status_icon", "frameShape", "NoFrame"},
    {"scrollArea_12", "minimumSize", "0x300"},
    {"verticalLayout_50", "margins", "0,0,0,2"},
    {"verticalLayout_50", "stretch", "0,0,0,0,0,0,1"},
    {"verticalLayout_37", "margins", "9,9,9,9"},
    {"pushButton_25", "minimumSize", "0x30"},
    {"pushButton_25", "enabled", "true"},
    {"pushButton_26", "enabled", "false"},
    {"verticalLayout_48", "margins", "9,3,9,6"},
    {"frame_5", "minimumSize", "0x22"},
    {"label_22", "alignment", "C"},
    {"radio_PC", "checked", "true"},
    {"radio_VR", "checked", "false"},
    {"frame_193", "minimumSize", "80x0"},
    {"horizontalLayout_31", "spacing", "1"},
    {"horizontalLayout_31", "margins", "3,0,3,0"},
    {"label_102", "openExternalLinks", "true"},
    {"label_102", "alignment", "R"},
    // General Calibration panel
    {"frame_102", "minimumSize", "200x0"},
    {"frame_102", "maximumSize", "330x16777215"},
    {"verticalLayout_38", "margins", "9,0,9,0"},
    {"verticalLayout_38", "stretch", "0,0,0,0,1"},
    {"horizontalLayout_82", "spacing", "13"},
    {"verticalLayout_40", "margins", "0,0,0,9"},
    {"verticalLayout_41", "spacing", "1"},
    {"verticalLayout_41", "margins", "3,2,3,4"},
    {"frame_118", "minimumSize", "80x0"},
    {"label_21", "wordWrap", "true"},
    {"SwitchButton_4", "enabled", "false"},
    {"SwitchButton_2", "enabled", "true"},
    {"verticalLayout_64", "margins", "3,4,9,6"},
    {"horizontalLayout_118", "stretch", "1,0,0,0,1,0"},
    {"label_109", "maximumSize", "20x16777215"},
    {"horizontalLayout_152", "margins", "6,4,6,4"},
    {"label_141", "alignment", "R"},
    // SteamVR panel
    {"frame_VR", "minimumSize", "320x0"},
    {"frame_VR", "maximumSize", "16777215x16777215"},
    {"horizontalLayout_83", "spacing", "5"},
    {"connect_status_icon_2", "minimumSize", "20x20"},
    {"connect_status_icon_2", "maximumSize", "20x20"},
    {"connect_status_icon_2", "styleSheet", "background: gray;\nborder-radius: 10px;"},
    {"label_79", "styleSheet", "padding-left: 0px;"},
    {"toolButton_12", "maximumSize", "31x22"},
    {"toolButton_12", "styleSheet", "margin-right: 8px;"},
    {"toolButton_13", "maximumSize", "23x22"},
    {"verticalLayout_54", "margins", "0,0,0,1"},
    {"horizontalLayout_69", "stretch", "2,1,0"},
    {"horizontalLayout_69", "margins", "7,5,7,5"},
    {"frame_168", "minimumSize", "0x24"},
    {"horizontalLayout_104", "stretch", "0,0,0,0,0,1,0,0"},
    {"label_88", "alignment", "L"},
    {"label_86", "text", "0.0"},
    {"label_93", "text", "0"},
    {"frame_24", "minimumSize", "0x0"},
    {"verticalLayout_74", "spacing", "5"},
    {"horizontalLayout_63", "spacing", "6"},
    {"horizontalLayout_65", "margins", "3,4,9,6"},
    {"SwitchButton_5", "checked", "true"},
    {"SwitchButton_13", "checked", "true"},
    {"horizontalSlider_3", "minimum", "0"},
    {"horizontalSlider_3", "maximum", "200"},
    {"horizontalSlider_3", "singleStep", "1"},
    {"horizontalSlider_3", "pageStep", "5"},
    {"horizontalSlider_3", "value", "50"},
    {"horizontalSlider_3", "focusPolicy", "NoFocus"},
    {"horizontalSlider_3", "mouseTracking", "true"},
    {"horizontalSlider_3", "orientation", "Horizontal"},
    {"horizontalSlider", "value", "50"},
    {"horizontalSlider", "tickPosition", "NoTicks"},
    {"horizontalSlider", "accessibleName", ""},
    {"horizontalSlider_4", "minimum", "30"},
    {"horizontalSlider_4", "maximum", "200"},
    {"horizontalSlider_4", "value", "100"},
    {"horizontalSlider_4", "focusPolicy", "NoFocus"},
    {"horizontalLayout_68", "spacing", "13"},
    {"CompactSpinBox_3", "minimum", "-100"},
    {"CompactSpinBox_3", "maximum", "100"},
    {"CompactSpinBox_3", "value", "0"},
    {"CompactSpinBox_3", "layoutDirection", "LeftToRight"},
    {"horizontalLayout_105", "margins", "6,2,6,2"},
    {"ComboBox_5", "enabled", "false"},
    {"ComboBox_5", "count", "0"},
    {"SwitchButton_19", "enabled", "false"},
    {"frame_261", "minimumSize", "0x0"},
    {"frame_264", "accessibleName", ""},
    {"frame_268", "minimumSize", "0x22"},
    {"horizontalLayout_159", "margins", "5,0,5,0"},
    {"horizontalLayout_159", "stretch", "0,0,1,1"},
    {"radio_left_controller", "checked", "true"},
    {"radio_right_controller", "checked", "false"},
    {"label_152", "text", ":"},
    // PC panel
    {"frame_PC", "minimumSize", "320x0"},
    {"verticalLayout_45", "stretch", "0,0,0,0,0,0,0,0,0,0,1"},
    {"horizontalLayout_74", "spacing", "9"},
    {"horizontalLayout_74", "stretch", "1,0,0,0"},
    {"pushButton_31", "minimumSize", "120x30"},
    {"lineEdit_3", "text", "0"},
    {"lineEdit_3", "maxLength", "3"},
    {"lineEdit_3", "placeholderText", "interval"},
    {"lineEdit_3", "maximumSize", "80x16777215"},
    {"lineEdit_3", "frame", "false"},
    {"lineEdit_3", "alignment", "C"},
    {"lineEdit_9", "text", "0.00"},
    {"lineEdit_9", "maxLength", "6"},
    {"lineEdit_9", "cursorPosition", "4"},
    {"lineEdit_11", "maxLength", "6"},
    {"lineEdit_7", "maxLength", "3"},
    {"lineEdit_2", "text", "7690"},
    {"lineEdit_2", "maxLength", "5"},
    {"lineEdit_2", "placeholderText", "port"},
    {"lineEdit_8", "maxLength", "6"},
    {"lineEdit_8", "placeholderText", "interval"},
    {"horizontalLayout_132", "margins", "0,0,9,0"},
    {"horizontalLayout_143", "margins", "8,4,8,6"},
    {"SwitchButton_36", "checked", "false"},
    {"horizontalLayout_78", "stretch", "0,0,1,0,0"},
    {"horizontalSlider_5", "minimum", "100"},
    {"horizontalSlider_5", "maximum", "3000"},
    {"horizontalSlider_5", "singleStep", "1"},
    {"horizontalSlider_5", "pageStep", "2"},
    {"horizontalSlider_5", "value", "100"},
    {"horizontalSlider_5", "tickPosition", "NoTicks"},
    {"label_76", "minimumSize", "40x0"},
    {"label_116", "indent", "0"},
    {"horizontalLayout_123", "stretch", "0,1"},
    {"verticalLayout_61", "spacing", "2"},
    {"pushButton_32", "minimumSize", "120x30"},
    {"pushButton_32", "maximumSize", "16777215x26"},
    {"frame_189", "minimumSize", "10x0"},
    {"horizontalLayout_125", "stretch", "1,1,0,0,0,1"},
    {"label_126", "text", "--"},
    {"ComboBox_4", "count", "0"},
    {"SwitchButton_31", "checked", "true"},
    {"SwitchButton_34", "checked", "false"},
    // capture-parameter and skeleton pages
    {"frame_10", "frameShape", "NoFrame"},
    {"scrollArea_7", "minimumSize", "800x0"},
    {"scrollArea_7", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"horizontalLayout_6", "spacing", "6"},
    {"frame_44", "minimumSize", "350x0"},
    {"frame_44", "maximumSize", "500x16777215"},
    {"verticalLayout_8", "spacing", "3"},
    {"verticalLayout_8", "margins", "5,5,5,5"},
    {"verticalLayout_16", "margins", "6,6,6,6"},
    {"scrollArea_2", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"scrollArea_3", "autoFillBackground", "false"},
    {"toolButton_17", "maximumSize", "23x22"},
    {"scrollArea_8", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"horizontalLayout_7", "stretch", "65,35"},
    {"frame_47", "minimumSize", "450x0"},
    {"frame_48", "minimumSize", "350x0"},
    {"frame_48", "maximumSize", "16777215x16777215"},
    {"horizontalLayout_9", "margins", "0,0,0,2"},
    {"frame_13", "minimumSize", "22x0"},
    {"frame_16", "maximumSize", "22x16777215"},
    {"toolButton_3", "maximumSize", "23x16777215"},  // the sheet's cap; none of its own
    {"toolButton_5", "cursor", "PointingHandCursor"},
    {"verticalLayout_24", "stretch", "0,0,0,3"},
    {"label_6", "wordWrap", "true"},
    {"SwitchButton_8", "checked", "true"},
    {"SwitchButton_22", "checked", "true"},
    {"label_11", "wordWrap", "true"},
    {"horizontalLayout_10", "margins", "0,0,10,0"},
    // Configuration page and Hardware Settings panel
    {"control_scroll_6", "verticalScrollBarPolicy", "ScrollBarAsNeeded"},
    {"horizontalLayout_16", "spacing", "13"},
    {"horizontalLayout_16", "stretch", "1,1"},
    {"frame_50", "minimumSize", "200x0"},
    {"verticalLayout_28", "spacing", "15"},
    {"verticalLayout_28", "stretch", "1,0,1,0,1,0,0,10"},
    {"frame_31", "itemAlignment", "AlignTop"},
    {"frame_239", "itemAlignment", "none"},
    {"frame_31", "maximumSize", "16777215x200"},
    {"verticalLayout_6", "spacing", "9"},
    {"verticalLayout_6", "margins", "-1,8,-1,-1"},
    {"horizontalLayout_33", "margins", "0,0,-1,0"},
    {"horizontalLayout_33", "stretch", "0,0,1,0,0,0,1,0"},
    {"ComboBox", "minimumSize", "80x26"},
    {"toolButton_6", "maximumSize", "23x16777215"},
    {"pushButton_6", "minimumSize", "50x26"},
    {"frame_33", "minimumSize", "0x26"},
    {"frame_33", "maximumSize", "16777215x26"},
    {"horizontalLayout_25", "stretch", "1,100,1,0"},
    {"frame_35", "itemAlignment", "AlignLeft"},
    {"label_9", "itemAlignment", "AlignLeft"},
    {"frame_36", "itemAlignment", "none"},
    {"label_10", "itemAlignment", "AlignLeft"},
    {"frame_34", "radius", "8"},
    {"frame_34", "minimumSize", "0x20"},
    {"frame_34", "maximumSize", "16777215x20"},
    {"horizontalLayout_26", "spacing", "0"},
    {"frame_38", "minimumSize", "30x0"},
    {"frame_38", "maximumSize", "30x16777215"},
    {"frame_245", "maximumSize", "16777215x20"},
    {"frame_246", "maximumSize", "30x16777215"},
    {"label_15", "text", "--"},
    {"verticalLayout_29", "spacing", "0"},
    {"verticalLayout_29", "margins", "-1,6,-1,6"},
    {"frame_57", "itemAlignment", "AlignTop"},
    {"horizontalLayout_35", "stretch", "1,0,1,0,1"},
    {"pushButton_8", "minimumSize", "100x26"},
    {"horizontalLayout_70", "stretch", "1,0,1,0,1"},
    {"frame_67", "minimumSize", "20x20"},
    {"frame_67", "maximumSize", "20x20"},
    {"frame_67", "styleSheet", "border-radius: 3px;\nbackground: rgb(0, 40, 0);"},
    {"lineEdit_4", "minimumSize", "40x0"},
    {"lineEdit_4", "maximumSize", "40x16777215"},
    {"lineEdit_4", "text", "0"},
    {"lineEdit_4", "maxLength", "3"},
    {"lineEdit_4", "placeholderText", "R"},
    {"lineEdit_4", "toolTip", "R"},
    {"lineEdit_6", "text", "40"},
    {"lineEdit_6", "placeholderText", "G"},
    {"lineEdit_5", "placeholderText", "B"},
    {"pushButton_9", "minimumSize", "80x26"},
    {"horizontalLayout_37", "stretch", "0,0,0,0,0,1"},
    {"CompactSpinBox", "minimum", "1"},
    {"CompactSpinBox", "maximum", "12"},
    {"CompactSpinBox", "value", "12"},
    {"CompactSpinBox", "singleStep", "1"},
    {"CompactSpinBox", "enabled", "true"},
    {"CompactSpinBox_2", "maximum", "18"},
    {"CompactSpinBox_2", "value", "18"},
    {"horizontalLayout_71", "stretch", "0,0,1,0,0,1"},
    {"frame_197", "minimumSize", "80x0"},
    {"horizontalLayout_36", "margins", "3,0,3,0"},
    // System Settings panel
    {"verticalLayout_25", "spacing", "3"},
    {"verticalLayout_26", "stretch", "0,1,0,0,0,0,0,0,0,0,0,10"},
    {"frame_94", "itemAlignment", "AlignLeft"},
    {"horizontalLayout_52", "spacing", "5"},
    {"horizontalLayout_52", "margins", "0,0,10,0"},
    {"label_52", "minimumSize", "20x0"},
    {"label_52", "indent", "0"},
    {"pushButton_11", "minimumSize", "100x26"},
    {"horizontalLayout_53", "stretch", "0,0,1,0,1"},
    {"frame_68", "maximumSize", "16777215x1677"},
    {"ComboBox_2", "minimumSize", "120x26"},
    {"ComboBox_2", "focusPolicy", "StrongFocus"},
    {"ComboBox_3", "minimumSize", "80x26"},
    {"horizontalLayout_42", "stretch", "0,1,0,0,1"},
    {"frame_162", "maximumSize", "16777215x300"},
    {"verticalLayout_60", "spacing", "6"},
    {"horizontalLayout_95", "spacing", "3"},
    {"horizontalLayout_95", "stretch", "0,1,0,0,0"},
    {"frame_165", "itemAlignment", "AlignLeft"},
    {"label_12", "minimumSize", "130x28"},
    {"label_12", "focusPolicy", "ClickFocus"},
    {"label_12", "alignment", "C"},
    {"label_155", "focusPolicy", "ClickFocus"},
    {"toolButton_23", "minimumSize", "23x23"},
    {"toolButton_29", "maximumSize", "23x23"},
    {"verticalLayout_53", "margins", "-1,8,-1,8"},
    {"frame_146", "minimumSize", "0x21"},
    {"frame_146", "maximumSize", "16777215x22"},
    {"label_59", "text", "websocket"},
    {"label_59", "indent", "0"},
    {"label_81", "lineWidth", "0"},
    {"SwitchButton_17", "checked", "true"},
    {"lineEdit", "text", "7690"},
    {"lineEdit", "maxLength", "5"},
    {"lineEdit", "placeholderText", "port"},
    {"SwitchButton_16", "checked", "true"},
    {"SwitchButton_18", "checked", "false"},
    {"horizontalLayout_87", "stretch", "0,1,0,3"},
    {"frame_282", "minimumSize", "0x28"},
    {"frame_282", "maximumSize", "16777215x22"},
    {"label_158", "alignment", "L"},
    {"label_50", "styleSheet", "font-weight: bold;"},
    {"label_113", "text", ":"},
    {"label_51", "text", "Preview V04"},
    {"horizontalLayout_49", "stretch", "0,0,0,1,0,1"},
    {"frame_198", "minimumSize", "80x0"},
    {"horizontalLayout_116", "spacing", "1"},
};

// Runs the table through describe(). A missing object ends the test at once, because the following
// calls need it; a wrong value is reported and the loop goes on, so one run lists all wrong values
// up to that point.
TEST(MainFrameProperties, SpotChecksHold) {
    Form form;
    for (const Spot& s : kSpots) {
        QObject* o = form.find(QString::fromLatin1(s.object));
        ASSERT_NE(o, nullptr) << s.object;
        QString expected = QString::fromUtf8(s.expected);
        // The property is a char pointer, so it is compared by content with qstrcmp; == would
        // compare addresses. Only margins are rewritten, so a "-1" in another entry would be taken
        // literally.
        if (qstrcmp(s.property, "margins") == 0) expected = expected_margins(o, expected);
        EXPECT_EQ(describe(o, QString::fromLatin1(s.property)), expected) << s.object << "." << s.property;
    }
}

TEST(MainFrameProperties, EveryFrameIsAStyledPanelButTheFourPlainOnes) {
    Form form;
    // Four frames and the list widget. All five are expected without a shape and with a plain
    // shadow, everything else in the three classes below as a raised styled panel.
    const QSet<QString> plain = {"hardware_info_head", "frame_10", "connect_status_icon", "connect_status_icon_2",
                                 "hardware_list"};
    for (QObject* o : form_objects(form.root)) {
        auto* f = qobject_cast<QFrame*>(o);
        const QString c = class_of(o);
        // Labels, scroll areas and the page stack derive from QFrame as well, so the cast alone
        // would let them in. The class name narrows the check to plain frames, rounded frames and
        // the list.
        if (!f || (c != u"QFrame" && c != u"QBorderFrame" && c != u"QListWidget")) continue;
        const bool is_plain = plain.contains(o->objectName());
        EXPECT_EQ(f->frameShape(), is_plain ? QFrame::NoFrame : QFrame::StyledPanel) << o->objectName().toStdString();
        EXPECT_EQ(f->frameShadow(), is_plain ? QFrame::Plain : QFrame::Raised) << o->objectName().toStdString();
    }
}

// Checks what the switches have in common, then the two sets in which they differ: those that
// start checked and those that start disabled. A switch in neither set has to be enabled and
// unchecked.
TEST(MainFrameProperties, SwitchesFollowTheSwitchPattern) {
    Form form;
    const QSet<QString> on = {"SwitchButton_5",  "SwitchButton_13", "SwitchButton_45", "SwitchButton_40",
                              "SwitchButton_28", "SwitchButton_43", "SwitchButton_31", "SwitchButton_8",
                              "SwitchButton_22", "SwitchButton_17", "SwitchButton_16"};
    const QSet<QString> disabled = {"SwitchButton_4", "SwitchButton_19"};
    // Builds the names expected in the form: the bare one and numbers 2 to 45 without 44, which
    // makes 44 names, the same number as the QCheckBox count of the class test.
    QStringList expected_names = {"SwitchButton"};
    for (int i = 2; i <= 45; ++i)
        if (i != 44) expected_names << QStringLiteral("SwitchButton_%1").arg(i);
    QStringList names;
    for (QCheckBox* box : form.root.findChildren<QCheckBox*>()) {
        const QString name = box->objectName();
        names << name;
        SCOPED_TRACE(name.toStdString());
        // Equal minimum and maximum fix the switch at 40 by 22, whatever room its layout has.
        EXPECT_EQ(box->minimumSize(), QSize(40, 22));
        EXPECT_EQ(box->maximumSize(), QSize(40, 22));
        // The role is compared letter for letter, here and in the role test below, so a change of
        // spelling has to be made in both and in the form.
        EXPECT_EQ(box->accessibleName(), QStringLiteral("r_swticth"));
        EXPECT_EQ(box->text(), QStringLiteral("OOOO"));
        // A switch carries no sheet of its own, so its look has to come from a sheet further up,
        // which can pick it by its role.
        EXPECT_TRUE(box->styleSheet().isEmpty());
        EXPECT_EQ(box->isChecked(), on.contains(name));
        EXPECT_EQ(box->isEnabled(), !disabled.contains(name));
    }
    // findChildren returns tree order and the expected list is in number order, so both are sorted
    // as text first. Comparing whole lists also catches a name that occurs twice.
    names.sort();
    expected_names.sort();
    EXPECT_EQ(names, expected_names);
}

TEST(MainFrameProperties, HeadToolButtonsAreEmptyAndMostAreSmallPointers) {
    Form form;
    // Head tool buttons of pages 0 and 1 are at most 23 x 22 with the
    // pointing hand; page 2's and page 3's head buttons have no size limit
    // of their own, so only the sheet's 23-pixel cap on tool buttons holds.
    const QSet<QString> unlimited = {"toolButton_3", "toolButton_4", "toolButton_2", "toolButton_5",
                                     "toolButton_9", "toolButton_7"};
    const QSet<QString> pointer_free = {"toolButton_3", "toolButton_4", "toolButton_6", "toolButton_23",
                                        "toolButton_24", "toolButton_25", "toolButton_26", "toolButton_28",
                                        "toolButton_29"};
    // Buttons with a size limit that differs from the general rule are left out of the size check
    // below; the spot table covers some of them, such as toolButton_12 with 31x22.
    const QSet<QString> own_size = {"toolButton_12", "toolButton_6", "toolButton_23", "toolButton_24",
                                    "toolButton_25", "toolButton_26", "toolButton_28", "toolButton_29"};
    for (QToolButton* b : form.root.findChildren<QToolButton*>()) {
        const QString name = b->objectName();
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(b->text().isEmpty());
        EXPECT_TRUE(b->styleSheet().isEmpty() || name == u"toolButton_12");
        // Asks whether a cursor was set on the button itself. The shape alone would not tell,
        // because a widget without a cursor of its own shows its parent's.
        EXPECT_EQ(b->testAttribute(Qt::WA_SetCursor), !pointer_free.contains(name));
        if (!own_size.contains(name)) {
            // 16777215 is Qt's largest widget size and means no limit. The unlimited buttons
            // therefore have a free height but still the width of 23 from the sheet.
            EXPECT_EQ(b->maximumSize(), unlimited.contains(name) ? QSize(23, 16777215) : QSize(23, 22));
        }
    }
}

// Groups the widgets by accessible name, which this form uses as a style role, and compares the
// groups with two tables: small roles with the full list of names, large ones with a count only.
TEST(MainFrameProperties, StyleRolesAreCarriedByTheirWidgets) {
    Form form;
    std::map<QString, QStringList> by_role;
    for (QObject* o : form_objects(form.root))
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->accessibleName().isEmpty())
            by_role[w->accessibleName()] << w->objectName();
    // Names arrive in tree order, so each list is sorted before comparing. The lists below must be
    // kept in the same text order: "label_115" comes before "label_12", and "controlScrollArea"
    // before "control_scroll", since capitals sort before the underscore.
    for (auto& [role, names] : by_role) names.sort();
    const std::pair<const char*, QStringList> exact[] = {
        {"icon", {"frame_55"}},
        {"label_panel_head",
         {"label_60", "label_61", "label_62", "label_63", "label_74", "label_78", "label_79", "label_80", "label_82",
          "label_83", "label_84"}},
        {"top_frame_panel", {"control_bar", "frame_2", "frame_3", "hardware_list_panel"}},
        {"helpLink", {"label_102", "label_103", "label_104", "label_105", "label_106", "label_107"}},
        {"update_bar_region", {"frame_246", "frame_38"}},
        {"update_bar", {"frame_245", "frame_34"}},
        {"white_b", {"frame_24", "frame_249", "frame_250", "frame_255", "frame_256", "frame_261"}},
        {"frame_small_cor",
         {"frame_102", "frame_22", "frame_44", "frame_45", "frame_46", "frame_47", "frame_48", "frame_49", "frame_50",
          "frame_PC", "frame_VR"}},
        {"normal", {"radio_PC", "radio_VR", "radio_left_controller", "radio_right_controller"}},
        {"menu_button", {"pushButton", "pushButton_3", "pushButton_4", "pushButton_5"}},
        {"shortcut", {"label_115", "label_119", "label_12", "label_155", "label_32", "label_33"}},
        {"hardware_label",
         {"frame_15", "frame_40", "frame_41", "frame_42", "frame_43", "label", "label_2", "label_3", "label_4",
          "label_5", "label_6", "label_92"}},
        {"control_page",
         {"controlScrollArea", "controlScrollArea_7", "control_scroll", "control_scroll_6", "frame_10", "page_0",
          "page_1", "page_2", "page_3", "scrollAreaWidgetContents_6", "scrollAreaWidgetContents_7", "scrollArea_7",
          "scrollArea_8"}},
    };
    // operator[] adds an empty entry for a role that no widget has. The comparison then fails
    // against the expected names, so the added entry cannot hide the missing role from the size
    // check at the end.
    for (const auto& [role, names] : exact) EXPECT_EQ(by_role[role], names) << role;
    const std::pair<const char*, qsizetype> counted[] = {
        {"label_label", 80}, {"setting_frame", 65},        {"round_btn", 13},
        {"round_btn_small", 13}, {"setting_child_header", 17}, {"r_swticth", 44},
    };
    for (const auto& [role, count] : counted) EXPECT_EQ(by_role[role].size(), count) << role;
    // The two tables name 13 and 6 roles, so 19 groups are expected. A widget with a new or
    // misspelt role forms one more group and fails here, though every listed role may still be
    // right.
    EXPECT_EQ(by_role.size(), std::size(exact) + std::size(counted)) << "a role the style sheet does not know";
}

// Counts the widgets with a font of their own and checks the first family of each. The total
// catches a font that is added or lost, and the spot list then shows for chosen widgets which side
// of the line they stand on.
TEST(MainFrameProperties, OneSharedFontOnTheGivenWidgets) {
    Form form;
    int with_font = 0;
    for (QObject* o : form_objects(form.root)) {
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->testAttribute(Qt::WA_SetFont)) continue;
        ++with_font;
        // The sheet's family list, which also begins with the form's family,
        // stands in front once the widget is polished.
        EXPECT_EQ(w->font().families().value(0), QStringLiteral("Segoe UI")) << w->objectName().toStdString();
    }
    EXPECT_EQ(with_font, 124);
    const std::pair<const char*, bool> spots[] = {
        {"frame_3", true},      {"hardware_list", true}, {"label", false},     {"pushButton", true},
        {"label_74", true},     {"label_20", true},      {"label_102", false}, {"radio_PC", false},
        {"label_138", false},   {"lineEdit_9", true},    {"label_6", false},   {"label_63", true},
        {"label_13", false},    {"pushButton_8", true},  {"pushButton_7", false}, {"lineEdit_4", true},
        {"lineEdit", true},     {"label_59", false},     {"connect_status_icon_2", true},
    };
    // Goes through describe() so that a font is judged by the same attribute as in the count
    // above. The names have to exist in the form, since the result of find() is passed on without
    // a check.
    for (const auto& [name, own] : spots)
        EXPECT_EQ(describe(form.find(name), "ownFont"), own ? "true" : "false") << name;
}

TEST(MainFrameStyle, RootCarriesTheFormSheetAndPanelsTheirScrollSheets) {
    Form form;
    // The form has to carry the very text that the theme code returns. The next line looks for one
    // role selector in it, which two equal but empty sheets would not pass.
    EXPECT_EQ(form.root.styleSheet(), tarvix::theme::main_style_sheet());
    EXPECT_TRUE(form.root.styleSheet().contains(QStringLiteral("QLabel[accessibleName=\"helpLink\"]")));
    // Two forms of the transparent scroll-area sheet; each names its own
    // contents widget.
    const std::pair<const char*, bool> sheets[] = {
        {"scrollArea_12", true}, {"scrollArea_11", true}, {"scrollArea_2", true},  {"scrollArea_4", true},
        {"scrollArea_3", true},  {"scrollArea_5", false}, {"scrollArea_6", false}, {"scrollArea_10", false},
        {"scrollArea_9", false},
    };
    for (const auto& [name, with_area_rule] : sheets) {
        auto* area = qobject_cast<QScrollArea*>(form.find(name));
        ASSERT_NE(area, nullptr) << name;
        const QString sheet = area->styleSheet();
        // Built from the name of the area's real contents widget, so a sheet copied from another
        // panel with its old name fails. The brace ends the name: "#scrollAreaWidgetContents{" is
        // not found in "#scrollAreaWidgetContents_3{".
        const QString contents_rule = u'#' + area->widget()->objectName() + u'{';
        EXPECT_TRUE(sheet.contains(contents_rule + u'\n')) << name;
        // Each rule opens one brace, so counting them counts the rules: two where the area has a
        // rule besides its contents, one where only the contents have one.
        EXPECT_EQ(sheet.count(u'{'), with_area_rule ? 2 : 1) << name;
        EXPECT_EQ(sheet.startsWith(QStringLiteral("QScrollArea {")), with_area_rule) << name;
        // The shorter form starts with a line break before its only rule, and that break is part
        // of the text compared here.
        EXPECT_EQ(sheet.startsWith(u'\n' + contents_rule), !with_area_rule) << name;
        // Each declaration has to occur once per rule, so in the longer form the area and its
        // contents both get all four.
        for (const char* declaration : {"background: transparent;", "border: none;", "margin: 0;", "padding: 0;"})
            EXPECT_EQ(sheet.count(QString::fromLatin1(declaration)), with_area_rule ? 2 : 1) << name << declaration;
    }
    // simplified() turns line breaks and runs of blanks into single blanks, so the sheet may be
    // indented differently in the form without failing.
    EXPECT_EQ(form.ui.control_panel->styleSheet().simplified(),
              QStringLiteral("QScrollArea, QScrollArea > QWidget { background: transparent; border: none; }"));
}

TEST(MainFrameStyle, ProgressTrackOfTheTrackersIsCutWithRadiusEight) {
    Form form;
    auto* track = form.ui.frame_34;
    // Sent directly: a hidden widget's resize event waits until it is shown.
    QResizeEvent resize(QSize(200, 20), track->size());
    QCoreApplication::sendEvent(track, &resize);
    const tarvix::ui::RoundedOutline outline(8);
    // The expected mask comes from the same outline code with radius 8, the value the spot table
    // gives for frame_34, so this checks the radius and the size used and not the shape of the
    // polygon itself.
    EXPECT_EQ(track->mask(), QRegion(outline.gen_polygon(200, 20)));
    // Radius 20 is what frame_2 and frame_3 use. If both radii gave the same region at this size,
    // the check above would prove nothing about the radius, so the two have to differ.
    EXPECT_NE(track->mask(), QRegion(tarvix::ui::RoundedOutline(20).gen_polygon(200, 20)));
}

}  // namespace
