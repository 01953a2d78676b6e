// The manual skeleton page of SkeletonParenPanel and its node heights.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/common/config.h"
#include "core/common/node_heights.h"
#include "ui/common/icon_font.h"
#include "ui/views/param_widget/frames.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/param_widget/value_setting_widget.h"
#include "ui/views/ui/ui_main_frame.h"

namespace tarvix::ui {

namespace {

using Panel = SkeletonParenPanel;

// Each value is the index of the row's group in the `frames` array of init_skeleton_panel, so the
// order here is also the order of the groups down the page: upper_body is 0 and arm is 3. A new
// value needs a matching entry in that array.
enum class Frame { upper_body, down_body, other, arm };

// The node whose height stands at the right end of a chain bone's row.
struct Node {
    // Members of the panel rather than labels, so the table can be built before a panel exists and
    // serves every panel. The labels behind them are null until init_skeleton_panel makes them.
    QLabel* Panel::*name;
    QLabel* Panel::*value;
    // The field of the computed result that recalculate_height writes into the value label.
    double NodeHeights::*height;
};

// The bone rows in the order of `bones`. A chain bone's length enters the
// node heights; the others are widths and lengths beside the chain.
struct Bone {
    RangeConfigItem Config::*item;
    Frame frame;
    // Empty for a bone outside the vertical chain. This one test decides whether the row ends in
    // labels or placeholders, and whether an edit recomputes all heights or only the part beside
    // the chain.
    std::optional<Node> node;
};

// The index in this table is shared with `bones` and `extra_infos`, so code that looks up a row by
// number depends on this order. Rows of one frame need not be adjacent: the `other` rows are 1, 2,
// 6 and 10.
const Bone bone_rows[] = {
    {&Config::skeleton_neck_and_head_len, Frame::upper_body, Node{&Panel::node_eye_name, &Panel::node_eye_v, &NodeHeights::eye}},
    {&Config::skeleton_vr_head_depth, Frame::other, std::nullopt},
    {&Config::skeleton_shoulder_width, Frame::other, std::nullopt},
    {&Config::skeleton_chest_len, Frame::upper_body,
     Node{&Panel::node_shoulder_name, &Panel::node_shoulder_v, &NodeHeights::shoulder}},
    {&Config::skeleton_spine_len, Frame::upper_body,
     Node{&Panel::node_up_chest_name, &Panel::node_up_chest_v, &NodeHeights::up_chest}},
    {&Config::skeleton_hip_height, Frame::down_body, Node{&Panel::node_hip_name, &Panel::node_hip_v, &NodeHeights::hip}},
    {&Config::skeleton_hip_width, Frame::other, std::nullopt},
    {&Config::skeleton_upper_leg_len, Frame::down_body,
     Node{&Panel::node_upper_leg_name, &Panel::node_upper_leg_v, &NodeHeights::upper_leg}},
    {&Config::skeleton_lower_leg_len, Frame::down_body,
     Node{&Panel::node_lower_leg_name, &Panel::node_lower_leg_v, &NodeHeights::knee}},
    {&Config::skeleton_ankle_len, Frame::down_body, Node{&Panel::node_ankle_name, &Panel::node_ankle_v, &NodeHeights::ankle}},
    {&Config::skeleton_foot_len, Frame::other, std::nullopt},
    {&Config::skeleton_upper_arm, Frame::arm, std::nullopt},
    {&Config::skeleton_lower_arm, Frame::arm, std::nullopt},
};

// The text stays empty here; the numbers come from recalculate_height.
QLabel* height_label(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setAccessibleName(QStringLiteral("height"));
    return l;
}

}  // namespace

// Expects verticalLayout_22 to be empty and must run once per panel, since it appends to `bones`
// and `extra_infos` and sets stretches by layout position.
void SkeletonParenPanel::init_skeleton_panel() {
    QVBoxLayout* lay = main_frame.verticalLayout_22;
    QWidget* panel = lay->parentWidget();
    // The rows call back into the panel; a panel gone first leaves them inert.
    const QPointer<SkeletonParenPanel> self(this);

    // VR automatic height.
    auto_height_f = new QFrame(panel);
    auto* auto_height_lay = new QHBoxLayout(auto_height_f);
    auto_height_lay->setContentsMargins(0, 0, 0, 0);
    auto_height_lay->setSpacing(10);
    vr_auto_scale_btn = new QCheckBox(auto_height_f);
    vr_auto_scale_btn->setObjectName(QStringLiteral("SwitchButton_13_3"));
    vr_auto_scale_btn->setMinimumSize(QSize(40, 22));
    vr_auto_scale_btn->setMaximumSize(QSize(40, 22));
    vr_auto_scale_btn->setAccessibleName(QStringLiteral("r_swticth"));
    vr_auto_scale_label = new QLabel(auto_height_f);
    vr_auto_scale_label->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    auto_height_lay->addWidget(vr_auto_scale_label);
    auto_height_lay->addWidget(vr_auto_scale_btn);
    // The empty frame takes all the spare width through its stretch of 1, which keeps the caption
    // and the switch together at the left.
    auto_height_lay->addWidget(new QFrame(auto_height_f));
    auto_height_lay->setStretch(0, 0);
    auto_height_lay->setStretch(1, 0);
    auto_height_lay->setStretch(2, 1);
    lay->addWidget(auto_height_f);

    // Height scale with its reset to 1.0 at the right end.
    reset_scale_btn = new QToolButton(panel);
    reset_scale_btn->setIcon(icon_font::icon("mdi.refresh", QColor(QStringLiteral("#aeaeae"))));
    height_scale_p = new ValueSettingWidget(cfg_.skeleton_ratio, cfg_, 3, panel);
    // The callback is attached after the row is built, so the value the row stores in its own
    // constructor triggers no recalculation while the labels below are still null.
    height_scale_p->set_extra({reset_scale_btn}, [self] {
        if (self) self->recalculate_height();
    });
    // The click goes through set_value, so the reset is stored, shown and followed by the
    // recalculation like any other edit. The row is the connection's context, which ends the
    // connection when the row is destroyed.
    connect(reset_scale_btn, &QToolButton::clicked, height_scale_p, [row = height_scale_p] { row->set_value(1.0); });
    lay->addWidget(height_scale_p);

    // Scaled and unscaled height, and the head of the node-height column.
    auto* row = new HLayout({}, 6, panel);
    l_height_scaled_name = new QLabel(row);
    l_height_origin_name = new QLabel(row);
    l_height_origin_name->setStyleSheet(QStringLiteral("padding-left: 15px"));
    l_height_scaled = height_label(row);
    l_height_origin = height_label(row);
    l_right_bone_height_name = height_label(row);
    l_right_bone_height_name->setAlignment(Qt::AlignRight | Qt::AlignTrailing | Qt::AlignVCenter);
    // The two empty frames share the spare width equally, which pushes the heading of the node
    // heights to the right end, above the column it names.
    row->add_widgets({l_height_scaled_name, l_height_scaled, new QFrame(row), l_height_origin_name, l_height_origin,
                      new QFrame(row), new HLayout({l_right_bone_height_name}, 0, row)},
                     {0, 0, 1, 0, 0, 1, 0});
    lay->addWidget(row);

    // Bone rows, each ending in its node's name and height (or blank placeholders).
    for (const Bone& b : bone_rows) bones.push_back(new ValueSettingWidget(cfg_.*b.item, cfg_, 1, panel));
    // A separate pass after the rows are made, because each label is created as a child of its
    // row.
    for (std::size_t i = 0; i < std::size(bone_rows); ++i) {
        if (const auto& node = bone_rows[i].node) {
            this->*node->name = height_label(bones[i]);
            this->*node->value = height_label(bones[i]);
            extra_infos.push_back({this->*node->name, this->*node->value});
        } else {
            // The placeholders keep `extra_infos` as long as `bones`, so that one index serves
            // both in the next loop.
            extra_infos.push_back({new QLabel(QString()), new QLabel(QStringLiteral("     "))});
        }
    }
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // Copied into the callback, which outlives this loop. An edit of the chest length passes
        // true and recomputes everything; an edit of the shoulder width passes false.
        const bool chain = bone_rows[i].node.has_value();
        auto* pair = new HLayout({extra_infos[i][0], extra_infos[i][1]}, 2, bones[i]);
        bones[i]->set_extra({pair}, [self, chain] {
            if (self) self->recalculate_height(chain);
        });
        extra_infos[i][0]->setWordWrap(true);
        // Left in every language: Qt sets right-to-left text against the
        // label's right edge, which meets the value; the column's spare
        // pixels then stand between name and value.
        extra_infos[i][0]->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    }

    VLayout* frames[] = {new VLayout({}, 6, panel), new VLayout({}, 6, panel), new VLayout({}, 6, panel),
                         new VLayout({}, 6, panel)};
    // Rows keep their table order within a frame: upper_body receives rows 0, 3 and 4, which are
    // head, chest and spine.
    for (std::size_t i = 0; i < bones.size(); ++i) frames[static_cast<int>(bone_rows[i].frame)]->add_widgets({bones[i]});
    for (VLayout* f : frames) lay->addWidget(f);
    const int stretch[] = {0, 0, 28, 38, 38, 16};
    // Stretch goes by position in the layout: 0 is the automatic-height row and 3 the upper-body
    // frame. A widget inserted above would shift every number.
    for (int i = 0; i < static_cast<int>(std::size(stretch)); ++i) lay->setStretch(i, stretch[i]);

    // Comes last because it writes to every height label, and all of them must exist by then.
    recalculate_height();
}

// The qualified call reaches the free function that does the arithmetic; the bare name would find
// this method instead.
void SkeletonParenPanel::recalculate_height(bool calculate_all_height) {
    const std::optional<NodeHeights> heights = tarvix::recalculate_height(cfg_, dy_, calculate_all_height);
    // Without a result the labels keep their previous texts.
    if (!heights) return;
    const auto text = [](double cm) { return QString::fromStdString(height_text(cm)); };
    for (const Bone& b : bone_rows) {
        // Rows without a node have only placeholders, which are never rewritten.
        if (b.node) (this->*b.node->value)->setText(text((*heights).*b.node->height));
    }
    l_height_origin->setText(text(heights->origin_height));
    l_height_scaled->setText(text(heights->scaled_height));
}

}  // namespace tarvix::ui
