// Small widgets shared by the main window's form and its panels:
//
// - QBorderFrame: a frame cut to a rounded rectangle (its mask follows every
//   resize);
// - NoWheelQComboBox, NoWheelQSpinBox and the shared filter no_wheel_filter():
//   turning the mouse wheel over them changes no value;
// - leave_when_popup_closes(): a drop-down drops its hover look once its
//   list has closed away from the pointer (both drop-downs here use it);
// - MultiSelectionComboBox: a drop-down list of check boxes that stays open
//   while rows are ticked and reports the ticked rows;
// - QShortCutWidget: the field in which the user records one system-wide
//   shortcut into the setting shortcut_config;
// - FileDropFrame: a drop zone (and file dialog) that hands on one file.
//
// Every widget here belongs to the GUI thread; their signals are delivered
// directly to the connected receivers.
#pragma once

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QList>
#include <QSet>
#include <QSpinBox>
#include <QStringList>

#include <optional>

#include "ui/common/rounded_outline.h"

class QListView;
class QStandardItemModel;
class QToolButton;
class QVBoxLayout;

namespace tarvix {
class ConfigItem;
class TarvConfig;
}  // namespace tarvix

namespace tarvix::ui {

// A QFrame whose visible area is a rounded rectangle: on every resize the
// mask becomes gen_polygon of the new size. Look (background, border) comes
// from the style sheet.
class QBorderFrame : public QFrame, public RoundedOutline {
    Q_OBJECT
    // The corner radius as a property, so that a form can give a frame its
    // own radius (uic makes the frame with its parent only).
    Q_PROPERTY(int radius READ corner_radius WRITE set_radius)

public:
    explicit QBorderFrame(QWidget* parent = nullptr, int radius = 20, int padding_border = 0);

    int corner_radius() const { return radius; }
    // Rebuilds the corners; an outline already set follows at once.
    void set_radius(int new_radius);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

// Qt gives a drop-down no Leave event once its list has closed: the list
// held the pointer while it was open, and the widget under the pointer
// afterwards gets the Enter while the box keeps its under-mouse state, so it
// is drawn in its hover look (a theme's sheet applied after the choice
// repaints it so at once) until the pointer next crosses it. Called as the
// list opens (once is enough): when the list hides with the pointer off the
// box, the box is sent the Leave and hover leave it missed.
void leave_when_popup_closes(QComboBox& box);

class NoWheelQComboBox : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    void showPopup() override;

protected:
    // Swallowed: not passed on, so the page under the pointer does not scroll either.
    void wheelEvent(QWheelEvent* event) override;
};

class NoWheelQSpinBox : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    void wheelEvent(QWheelEvent* event) override;
};

// Consumes wheel events of the widgets it is installed on (the form's plain sliders).
class NoWheelFilter : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// The one NoWheelFilter of the process (lives until the process ends).
NoWheelFilter* no_wheel_filter();

// The closed box shows its placeholder text; the rows carry check boxes that
// single presses toggle while the popup stays open.
class MultiSelectionComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit MultiSelectionComboBox(const QString& text, QWidget* parent = nullptr);

    // Appends an unticked, centred, checkable row (no signal).
    void addItem(const QString& v);
    void addItems(const QStringList& texts);
    // Ticks exactly the rows in idx (ascending; numbers naming no row are
    // dropped) and emits valueChanged, unless the set of rows is the ticked
    // set already, which ends the loop of a two-way binding.
    void setSelectedIndexes(const QList<int>& idx);
    // New placeholder text and row texts; refused (nothing changes, false)
    // unless `items` has one text a row.
    bool reTranslateUi(const QString& text, const QStringList& items);

    // The ticked rows: in ticking order after presses, ascending after setSelectedIndexes.
    const QList<int>& checked_indexes() const { return checkedIdx; }

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showPopup() override;

Q_SIGNALS:
    void valueChanged(const QList<int>& checked);

public Q_SLOTS:
    void handleItemPressed(const QModelIndex& index);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QListView* view_ = nullptr;  // made when the list first opens
    QStandardItemModel* model_;
    // Consumed on the list's viewport so that a release neither picks a row
    // as current nor closes the popup.
    const QList<QEvent::Type> filter_events{QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Enter,
                                            QEvent::Leave};
    QList<int> checkedIdx;
};

// The field in which the user records one system-wide shortcut: one or two
// modifiers (shown Win, Ctrl, Shift, Alt, always in that order) and a main key
// that produces text. Bound to one entry of the map setting shortcut_config,
// it writes the entry's stored form (modifiers "window", "control", "shift",
// "alt", then the main key's name) on leaving the focus. While it has the
// focus the system-wide hot keys are stopped, so a bound combination records
// instead of firing.
class QShortCutWidget : public QLabel {
    Q_OBJECT

public:
    explicit QShortCutWidget(QWidget* parent = nullptr);

    // Binds the field to entry `shortcut_name` of `setting_item` (changed
    // through `config`'s set, the process-wide settings when null). Must run
    // before the field takes the focus or is re-translated.
    void setup_shortcut(QToolButton* reset_btn, ConfigItem* setting_item, const QString& shortcut_name,
                        TarvConfig* config = nullptr);
    void reset_shortcut();
    void clear_focus_key();
    // True (after a warning toast, the recording cleared) when every name of
    // the display-form combination `txt` occurs in another entry's combination.
    bool check_repeat(const QStringList& txt);
    void reTranslateUi();

    const QStringList& current_combination() const { return current_keys; }

    // Stored names <-> display names (other names unchanged).
    static QStringList to_display_form(const QStringList& stored);
    static QStringList to_stored_form(const QStringList& display);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QStringList stored_entry() const;
    QStringList recording() const;
    bool recording_complete() const;
    void show_combination();
    void write_entry(const std::optional<QStringList>& stored);

    QString shortcut_name;
    ConfigItem* setting = nullptr;
    TarvConfig* config_ = nullptr;
    QStringList current_keys;
    QSet<int> pressed_keys;
    QSet<int> focused_func_key;
    std::optional<QString> focused_common_key;
};

// A framed drop zone for one file with one of the given endings (exact,
// case-sensitive, after the last "." of the path), plus a "Browse File" link
// whose dialog hands on the chosen file unchecked (the receiver validates).
class FileDropFrame : public QFrame {
    Q_OBJECT

public:
    explicit FileDropFrame(const QStringList& suffixes, QWidget* parent = nullptr);

    void reTranslateUi();
    // Opens the file dialog; `event` is not used.
    void browseFile(QEvent* event = nullptr);

    const QStringList supportedSuffixes;
    QLabel* label;
    QLabel* label_suffix;
    QLabel* browseLabel;
    const QString name_filter;

    // Whether a drag of this data would be accepted (one local file with a listed ending).
    bool accepts(const QMimeData* data) const;

Q_SIGNALS:
    void fileDropped(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool suffix_listed(const QString& local_path) const;

    QVBoxLayout* layout_;
};

}  // namespace tarvix::ui

// The form names the promoted classes unqualified.
using tarvix::ui::NoWheelQComboBox;
using tarvix::ui::NoWheelQSpinBox;
using tarvix::ui::QBorderFrame;
using tarvix::ui::QShortCutWidget;
