/*
 * Small Qt widgets for the program's forms: a frame masked to a rounded outline, drop-downs and
 * number fields that ignore the wheel, a list with several ticks, a shortcut recorder and a file
 * drop area. The recorder holds the saved combination apart from the keys being pressed: gaining
 * focus starts a recording, key events fill it, and losing focus checks it against the other
 * shortcuts and writes it to the settings. The drop-downs share one helper, which ends a hover
 * that the closing popup left behind. Dropping a file and browsing for one end in the same signal.
 */
#include "ui/views/common_ui/self_widget_ui.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMetaEnum>
#include <QMimeData>
#include <QRegion>
#include <QResizeEvent>
#include <QStandardItemModel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <array>

#include "core/common/config.h"
#include "core/common/my_logger.h"
#include "core/platform/global_hotkeys.h"
#include "ui/common/file_dialog.h"
#include "ui/common/icon_font.h"
#include "ui/manager/qt_utils.h"

namespace tarvix::ui {

// ---- QBorderFrame ----------------------------------------------------------

QBorderFrame::QBorderFrame(QWidget* parent, int radius_, int padding_border_)
    : QFrame(parent), RoundedOutline(radius_, padding_border_) {}

// The corner points depend on the radius, so they are rebuilt before the outline is. A frame
// without a mask gets none here: its first resize sets one from the new corners.
void QBorderFrame::set_radius(int new_radius) {
    radius = new_radius;
    gen_polygon_corners();
    if (!mask().isEmpty()) setMask(QRegion(gen_polygon(width(), height())));
}

// The mask is a fixed region that does not follow the widget, so each new size needs its own; with
// the old one a grown frame would stay cut off at its former outline.
void QBorderFrame::resizeEvent(QResizeEvent* event) {
    const QSize size = event->size();
    setMask(QRegion(gen_polygon(size.width(), size.height())));
    QFrame::resizeEvent(event);
}

// ---- drop-downs ------------------------------------------------------------

namespace {

// Watches a drop-down's list (its popup window) for its hide.
class PopupLeave : public QObject {
public:
    // The object name under which leave_when_popup_closes finds a filter that a box already has.
    static constexpr const char* name = "popup_leave";
    explicit PopupLeave(QComboBox& box) : QObject(&box), box_(box) { setObjectName(QLatin1String(name)); }
    // Only observes: returning false lets the popup handle its own hide as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) send_missed_leave();
        return false;
    }

private:
    // Acts only when the box still counts as under the mouse while the pointer is elsewhere. If
    // the pointer is over the box, the hover is right and stays.
    void send_missed_leave() {
        if (!box_.testAttribute(Qt::WA_UnderMouse)) return;
        const QPoint pointer = QCursor::pos();
        if (box_.rect().contains(box_.mapFromGlobal(pointer))) return;
        // As the application sends it: the Leave clears WA_UnderMouse, the
        // hover leave ends the hover of the box and its arrow.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&box_, &leave);
        // Hover events are meant for widgets with WA_Hover set. The position (-1, -1) lies outside
        // the box, so no part of it can count as hovered.
        if (box_.testAttribute(Qt::WA_Hover)) {
            QHoverEvent hover(QEvent::HoverLeave, QPointF(-1, -1), QPointF(pointer), QPointF(box_.mapFromGlobal(pointer)));
            QCoreApplication::sendEvent(&box_, &hover);
        }
        box_.update();
    }

    // Also this object's parent, so the filter is deleted along with the box.
    QComboBox& box_;
};

}  // namespace

// Called at every opening of a popup; the search by name keeps it to one filter per box, where
// repeated calls would otherwise stack them up.
void leave_when_popup_closes(QComboBox& box) {
    if (box.findChild<QObject*>(QLatin1String(PopupLeave::name), Qt::FindDirectChildrenOnly) != nullptr) return;
    box.view()->window()->installEventFilter(new PopupLeave(box));
}

void NoWheelQComboBox::showPopup() {
    QComboBox::showPopup();
    leave_when_popup_closes(*this);
}

// ---- wheel blocking --------------------------------------------------------

void NoWheelQComboBox::wheelEvent(QWheelEvent*) {}

// The empty body leaves the event accepted, so the value stays as it is and the wheel does not
// pass on to a scrolling parent.
void NoWheelQSpinBox::wheelEvent(QWheelEvent*) {}

// Returning true for a wheel event stops it before the watched widget sees it, which blocks the
// wheel without a subclass.
bool NoWheelFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Wheel) return true;
    return QObject::eventFilter(watched, event);
}

NoWheelFilter* no_wheel_filter() {
    // Never destroyed: sliders may hold it until the very end of the process.
    static NoWheelFilter* const filter = new NoWheelFilter;
    return filter;
}

// ---- MultiSelectionComboBox ------------------------------------------------

MultiSelectionComboBox::MultiSelectionComboBox(const QString& text, QWidget* parent) : QComboBox(parent) {
    // StrongFocus takes focus by Tab and by click, but not by the wheel.
    setFocusPolicy(Qt::StrongFocus);
    model_ = new QStandardItemModel(this);
    setModel(model_);
    // Before the first row exists, so that no row becomes current.
    setPlaceholderText(text);
}

// The popup and its list are made when the list first opens: they cost a
// window and a styled view each, and most of these lists are never opened.
void MultiSelectionComboBox::showPopup() {
    // Null until the first opening, so this setup and its connection are made once.
    if (view_ == nullptr) {
        view_ = new QListView(this);
        setView(view_);
        // Must come after setView, which moves the list into the popup's container. Before that,
        // window() would be the window holding this box, and the flags would land there.
        view_->window()->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
        connect(view_, &QListView::pressed, this, &MultiSelectionComboBox::handleItemPressed);
        // The check marks carry the choice, so the list's own selection is turned off.
        view_->setSelectionMode(QAbstractItemView::NoSelection);
        // A scrolling view gets its mouse events through its viewport, so the filter goes there
        // and not on the view.
        view_->viewport()->installEventFilter(this);
    }
    QComboBox::showPopup();
    leave_when_popup_closes(*this);
}

void MultiSelectionComboBox::addItem(const QString& v) {
    auto* item = new QStandardItem(v);
    item->setCheckable(true);
    item->setCheckState(Qt::Unchecked);
    item->setTextAlignment(Qt::AlignCenter);
    model_->appendRow(item);
}

void MultiSelectionComboBox::addItems(const QStringList& texts) {
    for (const QString& t : texts) addItem(t);
}

// Toggles the pressed row and reports the whole list. Rows stay in the order they were ticked:
// pressing row 2 and then row 0 gives [2, 0].
void MultiSelectionComboBox::handleItemPressed(const QModelIndex& index) {
    QStandardItem* item = model_->itemFromIndex(index);
    if (item == nullptr) return;
    const int row = index.row();
    if (item->checkState() == Qt::Checked) {
        item->setCheckState(Qt::Unchecked);
        checkedIdx.removeOne(row);
    } else {
        item->setCheckState(Qt::Checked);
        if (!checkedIdx.contains(row)) checkedIdx.append(row);
    }
    Q_EMIT valueChanged(checkedIdx);
}

// Compares as sets, so order and repeats do not count: with rows 0 and 2 ticked, [2, 0, 2] changes
// nothing and emits nothing. Otherwise the list is rebuilt in row order, and indexes without a row
// drop out: on three rows, [7, 1] leaves [1].
void MultiSelectionComboBox::setSelectedIndexes(const QList<int>& idx) {
    const QSet<int> wanted(idx.begin(), idx.end());
    if (wanted == QSet<int>(checkedIdx.begin(), checkedIdx.end())) return;
    QList<int> ticked;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const bool on = wanted.contains(row);
        model_->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        if (on) ticked.append(row);
    }
    checkedIdx = ticked;
    Q_EMIT valueChanged(checkedIdx);
}

// Replaces texts by position and leaves the ticks alone. A list of another length is refused
// before anything is changed.
bool MultiSelectionComboBox::reTranslateUi(const QString& text, const QStringList& items) {
    if (items.size() != model_->rowCount()) return false;
    setPlaceholderText(text);
    for (int row = 0; row < items.size(); ++row) model_->item(row)->setText(items[row]);
    return true;
}

// True swallows the event, so the types in filter_events never reach the list's viewport.
bool MultiSelectionComboBox::eventFilter(QObject*, QEvent* event) { return filter_events.contains(event->type()); }

void MultiSelectionComboBox::wheelEvent(QWheelEvent*) {}

// ---- QShortCutWidget -------------------------------------------------------

namespace {

// The three forms of one modifier: Qt's key code, the text shown and the name kept in the
// settings. The texts are matched exactly, case included.
struct Modifier {
    int key;
    const char* display;
    const char* stored;
};
// The fixed order of modifiers in a combination.
constexpr std::array<Modifier, 4> modifiers{{
    {Qt::Key_Meta, "Win", "window"},
    {Qt::Key_Control, "Ctrl", "control"},
    {Qt::Key_Shift, "Shift", "shift"},
    {Qt::Key_Alt, "Alt", "alt"},
}};

bool is_modifier(int key) {
    return std::any_of(modifiers.begin(), modifiers.end(), [key](const Modifier& m) { return m.key == key; });
}

// Translated at each call, so the prompt follows a change of language the next time it is set.
QString prompt_click() { return QCoreApplication::translate("MainFrame", "点击设置快捷键"); }
QString prompt_press() { return QCoreApplication::translate("MainFrame", "按键盘设置快捷键"); }

// The name of a Qt key enumerator without "Key_"; empty for a code without one.
QString key_name(int key) {
    // Qt's own enumerator names serve as key names: Qt::Key_K gives "Key_K", which is cut to "K".
    const QMetaEnum keys = QMetaEnum::fromType<Qt::Key>();
    const char* name = keys.valueToKey(key);
    if (name == nullptr) return {};
    QString text = QString::fromLatin1(name);
    if (text.startsWith(QLatin1String("Key_"))) text.remove(0, 4);
    return text;
}

// Reads leniently: a value that is no list gives an empty result, and elements that are not text
// are skipped.
QStringList list_of_texts(const ConfigValue& v) {
    QStringList out;
    if (!v.is_list()) return out;
    for (const ConfigValue& e : v.list()) {
        if (e.is_text()) out.append(QString::fromStdString(e.text()));
    }
    return out;
}

void warn_duplicate(QWidget* parent) {
    ToastRequest r;
    r.preset = ToastPreset::WARNING_DARK;
    r.title = QStringLiteral("Tarvix:[shortcut]");
    r.text = QCoreApplication::translate("log", "检测到快捷键重复！");
    r.duration = 3000;
    present_toast(parent, r);
}

}  // namespace

// Focus starts a recording, so it is taken by click only; moving through the form with Tab does
// not start one.
QShortCutWidget::QShortCutWidget(QWidget* parent) : QLabel(parent) { setFocusPolicy(Qt::ClickFocus); }

// Only modifiers are renamed and other names pass through unchanged: ["control", "K"] becomes
// ["Ctrl", "K"]. to_stored_form is the reverse.
QStringList QShortCutWidget::to_display_form(const QStringList& stored) {
    QStringList out;
    for (const QString& name : stored) {
        QString shown = name;
        for (const Modifier& m : modifiers) {
            if (name == QLatin1String(m.stored)) shown = QString::fromLatin1(m.display);
        }
        out.append(shown);
    }
    return out;
}

QStringList QShortCutWidget::to_stored_form(const QStringList& display) {
    QStringList out;
    for (const QString& name : display) {
        QString stored = name;
        for (const Modifier& m : modifiers) {
            if (name == QLatin1String(m.display)) stored = QString::fromLatin1(m.stored);
        }
        out.append(stored);
    }
    return out;
}

// Ties the label to one entry, shortcut_name, of the map held by setting_item, then loads and
// shows it. Without a config the program's own settings are used; the qualified name is needed
// because the member called setting hides that function here.
void QShortCutWidget::setup_shortcut(QToolButton* reset_btn, ConfigItem* setting_item, const QString& name,
                                     TarvConfig* config) {
    shortcut_name = name;
    setting = setting_item;
    config_ = config != nullptr ? config : &tarvix::setting();
    if (reset_btn != nullptr) {
        reset_btn->setIcon(icon_font::icon("ri.arrow-go-back-fill", QColor("#aeaeae")));
        connect(reset_btn, &QToolButton::clicked, this, &QShortCutWidget::reset_shortcut);
    }
    reTranslateUi();
}

// A missing setting, a value that is no map and a missing entry all give an empty list, which the
// label shows as no shortcut.
QStringList QShortCutWidget::stored_entry() const {
    if (setting == nullptr) return {};
    const ConfigValue v = setting->value();
    if (!v.is_map()) return {};
    const ConfigValue* entry = v.map().find(shortcut_name.toStdString());
    return entry != nullptr ? list_of_texts(*entry) : QStringList{};
}

// Reads the entry again from the settings, so it refreshes the keys as well as the language of the
// prompt.
void QShortCutWidget::reTranslateUi() {
    current_keys = to_display_form(stored_entry());
    show_combination();
}

void QShortCutWidget::show_combination() {
    setText(current_keys.isEmpty() ? prompt_click() : current_keys.join(QLatin1Char('+')));
}

// Drops the recording only. current_keys is left alone, so an abandoned recording does not lose
// the combination set before.
void QShortCutWidget::clear_focus_key() {
    pressed_keys.clear();
    focused_func_key.clear();
    focused_common_key.reset();
}

// Follows the order of the modifiers table, not that of the presses: Shift, then Ctrl, then K
// gives "Ctrl+Shift+K".
QStringList QShortCutWidget::recording() const {
    QStringList out;
    for (const Modifier& m : modifiers) {
        if (focused_func_key.contains(m.key)) out.append(QString::fromLatin1(m.display));
    }
    if (focused_common_key) out.append(*focused_common_key);
    return out;
}

bool QShortCutWidget::recording_complete() const { return !focused_func_key.isEmpty() && focused_common_key; }

// Global hotkeys are paused while keys are recorded, so that a combination typed here does not
// trigger its action; focusOutEvent resumes them. An existing combination stays visible until a
// key is taken.
void QShortCutWidget::focusInEvent(QFocusEvent* event) {
    platform::global_hotkeys().stop_checking();
    clear_focus_key();
    if (current_keys.isEmpty()) setText(prompt_press());
    QLabel::focusInEvent(event);
}

void QShortCutWidget::keyPressEvent(QKeyEvent* event) {
    const int k = event->key();
    // No key held means a new attempt, so what an earlier one left is dropped first.
    if (pressed_keys.isEmpty()) clear_focus_key();
    // The main key counts only once a modifier is recorded, and a later one replaces it. At most
    // two modifiers are taken: after Ctrl and Shift, Alt is ignored. A key that carries no text
    // and is no modifier is ignored too.
    if (!event->text().isEmpty() && !focused_func_key.isEmpty()) {
        const QString name = key_name(k);
        // A code without an enumerator name cannot be stored as a name.
        if (name.isEmpty()) return;
        focused_common_key = name;
        pressed_keys.insert(k);
    } else if (is_modifier(k) && focused_func_key.size() < 2) {
        focused_func_key.insert(k);
        pressed_keys.insert(k);
    } else {
        return;
    }
    setText(recording().join(QLatin1Char('+')));
}

// Judges the recording once the last held key is up. For Ctrl+K, releasing K leaves Ctrl held and
// nothing happens; releasing Ctrl then runs the check. Nothing is saved yet: a complete recording
// waits for focusOutEvent.
void QShortCutWidget::keyReleaseEvent(QKeyEvent* event) {
    pressed_keys.remove(event->key());
    if (!pressed_keys.isEmpty()) return;
    if (!recording_complete()) {
        clear_focus_key();
        setText(prompt_click());
        return;
    }
    check_repeat(recording());
}

// Returns true when another shortcut holds every key in txt, after dropping the recording and
// showing a warning. Ctrl+K is therefore refused beside Ctrl+Shift+K, while Ctrl+Shift+K is
// accepted beside Ctrl+K.
bool QShortCutWidget::check_repeat(const QStringList& txt) {
    if (setting == nullptr) return false;
    const ConfigValue v = setting->value();
    if (!v.is_map()) return false;
    const QSet<QString> wanted(txt.begin(), txt.end());
    const ConfigMap& map = v.map();
    for (std::size_t i = 0; i < map.size(); ++i) {
        const ConfigValue& key = map.key_at(i);
        // Its own entry is passed over, or recording the same combination again would clash with
        // itself.
        if (key.is_text() && QString::fromStdString(key.text()) == shortcut_name) continue;
        // Stored names are converted first, because txt holds display names.
        const QStringList other = to_display_form(list_of_texts(map.value_at(i)));
        const QSet<QString> held(other.begin(), other.end());
        if (held.contains(wanted)) {
            clear_focus_key();
            setText(prompt_click());
            warn_duplicate(this);
            return true;
        }
    }
    return false;
}

void QShortCutWidget::focusOutEvent(QFocusEvent* event) {
    platform::global_hotkeys().start_checking();
    const QStringList before = current_keys;
    if (recording_complete()) {
        const QStringList recorded = recording();
        // Checked here as well, since focus can go while keys are still held and no release has
        // run the check. On a clash the earlier combination stays; one already refused at release
        // was cleared, so it does not warn twice.
        if (!check_repeat(recorded)) current_keys = recorded;
    }
    clear_focus_key();
    show_combination();
    // Written only on a change, so clicking in and out without recording leaves the settings
    // untouched.
    if (current_keys != before) write_entry(to_stored_form(current_keys));
    QLabel::focusOutEvent(event);
}

// Clears the recording along with the saved keys, or a complete one would be saved when the focus
// leaves. The settings are written only if they hold an entry to remove.
void QShortCutWidget::reset_shortcut() {
    current_keys.clear();
    clear_focus_key();
    if (setting != nullptr && setting->value().is_map() &&
        setting->value().map().find(shortcut_name.toStdString()) != nullptr) {
        write_entry(std::nullopt);
    }
    setText(prompt_click());
}

// The setting is stored as one map for all shortcuts, so it is copied, changed at this name and
// set whole, which keeps the other entries. nullopt removes the entry; a value that is no map is
// replaced by a new one.
void QShortCutWidget::write_entry(const std::optional<QStringList>& stored) {
    if (setting == nullptr || config_ == nullptr) return;
    const ConfigValue v = setting->value();
    ConfigMap map = v.is_map() ? v.map() : ConfigMap{};
    const ConfigValue key(shortcut_name.toStdString());
    if (stored) {
        ConfigValue::List names;
        for (const QString& n : *stored) names.emplace_back(n.toStdString());
        map.set(key, ConfigValue(std::move(names)));
    } else {
        map.erase(key);
    }
    // A refused save ends here as a log line; the callers get no result.
    if (auto r = config_->set(*setting, ConfigValue(std::move(map)), true, true); !r) {
        logger().error(QStringLiteral("shortcut %1: %2").arg(shortcut_name, QString::fromStdString(r.error().message)));
    }
}

// ---- FileDropFrame ---------------------------------------------------------

namespace {
// Suffixes come without a dot: ["png", "jpg"] gives "*.png *.jpg", the form that a Qt file dialog
// expects between the parentheses of a name filter.
QString pattern_list(const QStringList& suffixes) {
    QStringList patterns;
    for (const QString& s : suffixes) patterns.append(QStringLiteral("*.") + s);
    return patterns.join(QLatin1Char(' '));
}
}  // namespace

FileDropFrame::FileDropFrame(const QStringList& suffixes, QWidget* parent)
    : QFrame(parent),
      supportedSuffixes(suffixes),
      label(nullptr),
      label_suffix(nullptr),
      browseLabel(nullptr),
      name_filter(QStringLiteral("select file(") + pattern_list(suffixes) + QStringLiteral(")")) {
    setAcceptDrops(true);
    setAccessibleName(QStringLiteral("fileDrop"));
    layout_ = new QVBoxLayout(this);
    label = new QLabel(this);
    label_suffix = new QLabel(pattern_list(suffixes), this);
    browseLabel = new QLabel(this);
    browseLabel->setAccessibleName(QStringLiteral("browseLabel"));
    browseLabel->setCursor(Qt::PointingHandCursor);
    // Any button's release on the link opens the dialog in place of the label's own handling.
    browseLabel->installEventFilter(this);
    for (QLabel* l : {label, label_suffix, browseLabel}) l->setAlignment(Qt::AlignCenter);
    // The two empty frames share the spare height equally, which centres the texts between them
    // and keeps the browse link at the bottom.
    layout_->addWidget(new QFrame(this), 1);
    layout_->addWidget(label, 0);
    layout_->addWidget(label_suffix, 0);
    layout_->addWidget(new QFrame(this), 1);
    layout_->addWidget(browseLabel, 0);
    reTranslateUi();
}

// The suffix label is left out, as its patterns are the same in every language.
void FileDropFrame::reTranslateUi() {
    label->setText(QCoreApplication::translate("MainFrame", "Drag and Drop File Here"));
    browseLabel->setText(QCoreApplication::translate("MainFrame", "Browse File"));
}

// Compares what follows the last dot, case included: "a.tar.gz" counts as "gz", and "A.PNG" does
// not match "png". An empty path, which toLocalFile gives for a URL that is not a local file, is
// refused.
bool FileDropFrame::suffix_listed(const QString& local_path) const {
    if (local_path.isEmpty()) return false;
    const qsizetype dot = local_path.lastIndexOf(QLatin1Char('.'));
    const QString ending = dot < 0 ? local_path : local_path.mid(dot + 1);
    return supportedSuffixes.contains(ending, Qt::CaseSensitive);
}

// Takes exactly one file; a drag of several is not accepted even if each suffix is listed.
bool FileDropFrame::accepts(const QMimeData* data) const {
    if (data == nullptr || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && suffix_listed(urls.front().toLocalFile());
}

void FileDropFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    if (accepts(event->mimeData())) event->acceptProposedAction();
}

void FileDropFrame::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) return;
    // The first URL is enough, since dragEnterEvent accepts only drags that carry one.
    const QString path = data->urls().front().toLocalFile();
    if (!suffix_listed(path)) return;
    // Taken: the source of the drag learns that its file was used.
    event->acceptProposedAction();
    Q_EMIT fileDropped(path);
}

bool FileDropFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == browseLabel && event->type() == QEvent::MouseButtonRelease) {
        // The dialog runs its own event loop inside this call, so the filter returns only after it
        // is closed.
        browseFile(event);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void FileDropFrame::browseFile(QEvent*) {
    // Made in the window, above the themed form: the form's sheet would style
    // half of the dialog (its controls, not its frame), and the program's
    // other file dialogs are the plain ones.
    QFileDialog dialog(window());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(name_filter);
    localise_file_dialog(dialog);
    // Cancelling emits nothing, so receivers hear only of a file that was chosen.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        Q_EMIT fileDropped(dialog.selectedFiles().front());
    }
}

}  // namespace tarvix::ui
