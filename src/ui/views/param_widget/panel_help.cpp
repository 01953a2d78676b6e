// SkeletonParenPanel's texts: translation refresh with the caption widths,
// the panel glyphs, and the documentation help links.
#include <QCoreApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/common/param_rows.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/param_widget/switch_setting_widget.h"
#include "ui/views/param_widget/value_setting_widget.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

using Panel = SkeletonParenPanel;
using icon_font::Glyph;
using icon_font::IconSet;

// A glyph pairs a code point with its icon set, and both are needed: the code point shows the
// intended picture only in that set's font.
constexpr Glyph help_glyph(IconSet::mdi, 0xF0625);
constexpr Glyph reset_glyph(IconSet::mdi, 0xF0450);

// The help and reset buttons of the panel heads, in the order they get their glyphs.
const std::pair<QToolButton* Ui_MainFrame::*, Glyph> head_buttons[] = {
    {&Ui_MainFrame::toolButton_8, help_glyph},   {&Ui_MainFrame::toolButton_10, help_glyph},
    {&Ui_MainFrame::toolButton_13, help_glyph},  {&Ui_MainFrame::toolButton_15, help_glyph},
    {&Ui_MainFrame::toolButton_17, help_glyph},  {&Ui_MainFrame::toolButton_19, help_glyph},
    {&Ui_MainFrame::toolButton_21, help_glyph},  {&Ui_MainFrame::toolButton_2, help_glyph},
    {&Ui_MainFrame::toolButton_5, help_glyph},   {&Ui_MainFrame::toolButton_7, help_glyph},
    {&Ui_MainFrame::toolButton_9, help_glyph},   {&Ui_MainFrame::toolButton_11, reset_glyph},
    {&Ui_MainFrame::toolButton_12, reset_glyph}, {&Ui_MainFrame::toolButton_14, reset_glyph},
    {&Ui_MainFrame::toolButton_16, reset_glyph}, {&Ui_MainFrame::toolButton_18, reset_glyph},
    {&Ui_MainFrame::toolButton_20, reset_glyph}, {&Ui_MainFrame::toolButton_3, reset_glyph},
    {&Ui_MainFrame::toolButton_4, reset_glyph},
};

// The group heads of the System Settings panel.
const std::pair<QLabel* Ui_MainFrame::*, Glyph> group_heads[] = {
    {&Ui_MainFrame::label_52, Glyph(IconSet::msc, 0xEBA8)},
    {&Ui_MainFrame::label_7, Glyph(IconSet::msc, 0xEB01)},
    {&Ui_MainFrame::label_35, Glyph(IconSet::msc, 0xEAC6)},
    {&Ui_MainFrame::label_38, Glyph(IconSet::mdi6, 0xF06B0)},
    {&Ui_MainFrame::label_39, Glyph(IconSet::fa5, 0xF11C)},
};

// The five columns of the two pages, in the order of help_labels, with the
// documentation section each leads to.
struct HelpColumn {
    QVBoxLayout* Ui_MainFrame::*layout;
    QWidget* Ui_MainFrame::*contents;
    // A path with its section anchor but no host or language; set_help_links passes it through
    // help_address with the language in force. The same section also stands in help_buttons, so a
    // moved page has to be changed in both tables.
    const char* page;
};
// The row index is the link between a label and its page: init_panel_help_and_reset creates one
// label per row, and set_help_links reads help_labels[i] together with help_columns[i]. A new row
// therefore gets its label and link without further code.
const HelpColumn help_columns[] = {
    {&Ui_MainFrame::verticalLayout_16, &Ui_MainFrame::scrollAreaWidgetContents, "/ui_help_doc/control/cap_param.html#up_leg_com"},
    {&Ui_MainFrame::verticalLayout_20, &Ui_MainFrame::scrollAreaWidgetContents_3,
     "/ui_help_doc/control/cap_param.html#lower_leg_com"},
    {&Ui_MainFrame::verticalLayout_18, &Ui_MainFrame::scrollAreaWidgetContents_2, "/ui_help_doc/control/cap_param.html#other_com"},
    {&Ui_MainFrame::verticalLayout_22, &Ui_MainFrame::scrollAreaWidgetContents_4,
     "/ui_help_doc/control/skeleton_setting.html#manual_skeleton"},
    {&Ui_MainFrame::verticalLayout_24, &Ui_MainFrame::scrollAreaWidgetContents_5,
     "/ui_help_doc/control/skeleton_setting.html#skeleton_import"},
};

// The form's own help labels, in the order they are set.
const std::pair<QLabel* Ui_MainFrame::*, const char*> form_help_labels[] = {
    {&Ui_MainFrame::label_102, "/ui_help_doc/control/connect.html#status"},
    {&Ui_MainFrame::label_103, "/ui_help_doc/control/connect.html#calibrate"},
    {&Ui_MainFrame::label_104, "/ui_help_doc/control/connect.html#vr_pannel"},
    {&Ui_MainFrame::label_106, "/ui_help_doc/control/connect.html#cal_pc_panel"},
    {&Ui_MainFrame::label_105, "/ui_help_doc/control/config.html#hardware_config"},
    {&Ui_MainFrame::label_107, "/ui_help_doc/control/config.html#system_config"},
};

// The help buttons (and the update button), in the order they are pointed.
const std::pair<QToolButton* Ui_MainFrame::*, const char*> help_buttons[] = {
    {&Ui_MainFrame::toolButton_8, "/ui_help_doc/control/connect.html#status"},
    {&Ui_MainFrame::toolButton_10, "/ui_help_doc/control/connect.html#calibrate"},
    {&Ui_MainFrame::toolButton_13, "/ui_help_doc/control/connect.html#vr_pannel"},
    {&Ui_MainFrame::toolButton_15, "/ui_help_doc/control/connect.html#cal_pc_panel"},
    {&Ui_MainFrame::toolButton_17, "/ui_help_doc/control/cap_param.html#up_leg_com"},
    {&Ui_MainFrame::toolButton_19, "/ui_help_doc/control/cap_param.html#lower_leg_com"},
    {&Ui_MainFrame::toolButton_21, "/ui_help_doc/control/cap_param.html#other_com"},
    {&Ui_MainFrame::toolButton_2, "/ui_help_doc/control/skeleton_setting.html#manual_skeleton"},
    {&Ui_MainFrame::toolButton_5, "/ui_help_doc/control/skeleton_setting.html#skeleton_import"},
    {&Ui_MainFrame::toolButton_7, "/ui_help_doc/control/config.html#system_config"},
    {&Ui_MainFrame::toolButton_9, "/ui_help_doc/control/config.html#hardware_config"},
};
// Kept apart from help_buttons because its button is pointed on its own, at the end of
// set_help_links.
constexpr const char* update_page = "/tutorial/software_install.html";

// The texts of the skeleton page's own labels, in context "sk".
const std::pair<QLabel* Panel::*, const char*> skeleton_captions[] = {
    {&Panel::l_height_scaled_name, QT_TRANSLATE_NOOP("sk", "缩放后身高")},
    {&Panel::l_height_origin_name, QT_TRANSLATE_NOOP("sk", "骨架原始身高")},
    {&Panel::l_right_bone_height_name, QT_TRANSLATE_NOOP("sk", "骨骼原始节点高度(cm)")},
};
// The macro only marks the literal for the translation tools and leaves the source text in the
// table. The lookup happens in reTranslateUi at each refresh; a text translated here, at static
// initialisation, would stay in one language.
const std::pair<QLabel* Panel::*, const char*> node_captions[] = {
    {&Panel::node_eye_name, QT_TRANSLATE_NOOP("sk", "眼睛高度")},
    {&Panel::node_shoulder_name, QT_TRANSLATE_NOOP("sk", "肩膀高度")},
    {&Panel::node_up_chest_name, QT_TRANSLATE_NOOP("sk", "鸠尾高度")},
    {&Panel::node_hip_name, QT_TRANSLATE_NOOP("sk", "胯部高度")},
    {&Panel::node_upper_leg_name, QT_TRANSLATE_NOOP("sk", "尾骨高度")},
    {&Panel::node_lower_leg_name, QT_TRANSLATE_NOOP("sk", "膝盖高度")},
    {&Panel::node_ankle_name, QT_TRANSLATE_NOOP("sk", "脚踝高度")},
};

// Replaces the widget's whole own sheet, so anything set on it earlier by setStyleSheet is lost.
// The size is in pixels: 22 gives "font-size: 22px".
void set_glyph_sheet(QWidget* w, Glyph glyph, int font_size) {
    w->setStyleSheet(QStringLiteral("font-family:\"%1\";font-size: %2px;font-weight:10;")
                         .arg(icon_font::family(glyph.set()))
                         .arg(font_size));
}

// The width of a label's text on one line in the label's own font. The
// style sheet's font reaches a widget when it is polished, which the first
// refresh (before the window is shown) would otherwise come before.
int text_width(QLabel* label) {
    // An empty caption counts as 0, so it never widens its group.
    if (label->text().isEmpty()) return 0;
    label->ensurePolished();
    return label->fontMetrics().boundingRect(label->text()).width();
}

// Gives every row of the group one caption width: the widest caption + 6, at most `cap`.
void align_group(const std::vector<ValueSettingWidget*>& rows, int cap) {
    // All rows are measured before the first is changed, because the common width depends on the
    // whole group.
    std::vector<int> widths;
    for (ValueSettingWidget* r : rows) widths.push_back(text_width(r->display_label));
    const int w = common_caption_width(widths, cap);
    for (ValueSettingWidget* r : rows) r->set_width(w);
}

// The link in the colour given: a label would draw it in its palette's
// link colour, dark blue, whatever its sheet says.
QString anchor(const QString& address, const QString& text, const QString& colour) {
    // The three-argument arg() fills all places in one pass, so a percent sequence inside the
    // address, such as %20, is not taken for a place marker. The numbers follow the argument
    // order, not the order in the string: the colour, %3, stands before the text, %2.
    return QStringLiteral("<a href=\"%1\" style=\"color: %3;\">%2</a>").arg(address, text, colour);
}

}  // namespace

// Text and font family come from the same glyph and have to change together.
void SkeletonParenPanel::set_button_font_ico(QToolButton* l, Glyph glyph, int font_size) {
    l->setText(glyph.text());
    set_glyph_sheet(l, glyph, font_size);
}

// The label is created without text; set_help_links gives it its link. It is appended to the
// layout, so it stands below whatever the layout holds at the time of the call.
QLabel* SkeletonParenPanel::createHelpText(QLayout* parent_layout, QWidget* parent_w) {
    auto* label = new QLabel(parent_w);
    label->setAccessibleName(QStringLiteral("helpLink"));
    label->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    // The label opens its link itself, which is why the labels need no click connection while the
    // buttons do.
    label->setOpenExternalLinks(true);
    parent_layout->addWidget(label);
    return label;
}

// Glyphs do not depend on the language, so this is not part of reTranslateUi.
void SkeletonParenPanel::init_setting_panel() {
    for (const auto& [label, glyph] : group_heads) {
        QLabel* l = main_frame.*label;
        l->setText(glyph.text());
        set_glyph_sheet(l, glyph, 18);
    }
}

// Has to run once, before the set_help_links call that is to fill the column labels. A second run
// would append five more labels, and the index in set_help_links would then run past the end of
// help_columns.
void SkeletonParenPanel::init_panel_help_and_reset() {
    for (const HelpColumn& c : help_columns) help_labels << createHelpText(main_frame.*c.layout, main_frame.*c.contents);
    // This table sets only the looks. Where a help button leads comes from help_buttons, so a new
    // help button needs a row in both.
    for (const auto& [button, glyph] : head_buttons) set_button_font_ico(main_frame.*button, glyph, 22);
}

// Sets every text first, then measures captions, then rebuilds the links. The widths depend on the
// new texts, so aligning earlier would size the columns for the previous language.
void SkeletonParenPanel::reTranslateUi() {
    for (const auto* list : {&up_leg_param, &lower_leg_param, &shoulder_param, &ik_params, &arm_params, &shoulder_sensitive,
                             &up_leg_angle_dis_param, &down_leg_angle_dis_param}) {
        for (ValueSettingWidget* r : *list) r->reTranslateUi();
    }
    for (const auto* list : {&up_leg_switch, &lower_leg_switch, &other_switch, &ik_switch, &arm_switch, &shoulder_switch}) {
        for (SwitchSettingWidget* r : *list) r->reTranslateUi();
    }
    // The literal stands directly in the call, where the translation tools find it; the captions
    // from the tables below need the marker macro instead.
    vr_auto_scale_label->setText(QCoreApplication::translate("sk", "VR自动身高"));
    for (const auto& [label, source] : skeleton_captions) (this->*label)->setText(QCoreApplication::translate("sk", source));
    height_scale_p->reTranslateUi();
    for (const auto& [label, source] : node_captions) (this->*label)->setText(QCoreApplication::translate("sk", source));
    for (ValueSettingWidget* r : bones) r->reTranslateUi();
    align_captions();

    set_help_links();
}

// Each list is aligned by itself, so a long caption in one group does not widen another. The caps
// are 120 pixels for the parameter groups and 90 for the extra information and the bones.
void SkeletonParenPanel::align_captions() {
    for (const auto* list : {&up_leg_param, &lower_leg_param, &shoulder_param, &ik_params, &shoulder_sensitive}) {
        if (!list->empty()) align_group(*list, 120);
    }
    // The empty checks here and around align_group mean that common_caption_width is never asked
    // about an empty list.
    if (!extra_infos.empty()) {
        std::vector<int> widths;
        for (const auto& pair : extra_infos) widths.push_back(text_width(pair[0]));
        const int name_width = common_caption_width(widths, 90);
        for (const auto& pair : extra_infos) {
            // Equal minimum and maximum fix the width. Only pair[0], the name, is measured and
            // fixed; the rest of the pair keeps its own size.
            pair[0]->setMinimumWidth(name_width);
            pair[0]->setMaximumWidth(name_width);
        }
    }
    if (!bones.empty()) align_group(bones, 90);
}

void SkeletonParenPanel::change_them(bool light_theme) {
    const QString colour = theme::help_link_colour(light_theme);
    // With an unchanged colour the links are already right, so rebuilding them all is skipped.
    if (colour == link_colour_) return;
    // Stored before the call, because set_help_links takes the colour from this member.
    link_colour_ = colour;
    set_help_links();
}

// Shared by reTranslateUi and change_them: the language goes into the address and the colour into
// each label's HTML, so a change of either means setting the texts again. It is made to be
// repeated; buttons are not connected a second time.
void SkeletonParenPanel::set_help_links() {
    const QString text = QCoreApplication::translate("MainFrame", "帮助文档");
    // The setting is read at each call, so a new language reaches the links at the next refresh,
    // not before.
    QString lang = QString::fromStdString(cfg_.get(cfg_.language).text());
    // "auto" is a choice, not a language, so it is resolved before an address is built from it.
    if (lang == QLatin1String("auto")) lang = default_lang_();
    const auto address = [&lang](const char* page) { return help_address(lang, QString::fromLatin1(page)); };

    // Looping over the labels rather than the table makes this do nothing while no column label
    // exists yet.
    for (qsizetype i = 0; i < help_labels.size(); ++i) help_labels[i]->setText(anchor(address(help_columns[i].page), text, link_colour_));
    for (const auto& [label, page] : form_help_labels) (main_frame.*label)->setText(anchor(address(page), text, link_colour_));

    // Each button is connected once; a click opens the address of the latest
    // refresh (the application's link opener tells the address when no
    // browser takes it).
    const auto point = [this](QAbstractButton* button, const QString& target) {
        // The map also records which buttons are connected. On the first refresh a button is
        // missing, so it is connected and then inserted; on the second it is found and only its
        // address is replaced. Removing an entry would lead to a second connection, and one click
        // would open the page twice.
        if (!help_targets_.contains(button)) {
            connect(button, &QAbstractButton::clicked, this,
                    [this, button] { QDesktopServices::openUrl(QUrl(help_targets_.value(button))); });
        }
        // Comes after the check above; inserted earlier, the button would look connected and never
        // be.
        help_targets_.insert(button, target);
    };
    for (const auto& [button, page] : help_buttons) point(main_frame.*button, address(page));
    point(main_frame.pushButton_10, address(update_page));
}

}  // namespace tarvix::ui
