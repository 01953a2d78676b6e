/*
 * Builds a Qt file dialog, puts a proxy model between its file model and its views, and runs it
 * modally. The proxy rewrites display text, while a helper owned by the dialog remeasures columns
 * and side bar when the dialog shows and when a directory has loaded. Both public pickers go
 * through one function and differ only in the flag they hand it.
 */
#include "ui/common/file_dialog.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

#include "core/common/config.h"
#include "core/common/languages.h"

namespace tarvix::ui {

LocalisedFileList::LocalisedFileList(const QLocale& locale, QObject* parent) : QIdentityProxyModel(parent), locale_(locale) {}

QVariant LocalisedFileList::data(const QModelIndex& index, int role) const {
    // Looked up at each call, since the source model is set only after construction; with none, or
    // one of another type, the base class answers.
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || index.column() == 0) return QIdentityProxyModel::data(index, role);
    // fileInfo belongs to the source model, so the proxy's index has to be mapped back first.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case 1:
        // Qt's list leaves a folder's size empty.
        if (info.isDir()) break;
        return locale_.formattedDataSize(info.size());
    case 2:
        if (info.isDir()) return QCoreApplication::translate("code", "文件夹");
        // What is neither folder nor regular file, such as a device or a broken link, keeps Qt's
        // own text.
        if (!info.isFile()) break;
        if (info.suffix().isEmpty()) return QCoreApplication::translate("code", "文件");
        // suffix() is what follows the last dot, so "a.tar.gz" fills %1 with "gz".
        return QCoreApplication::translate("code", "%1 文件").arg(info.suffix());
    case 3: return locale_.toString(info.lastModified(), QLocale::ShortFormat);
    default: break;
    }
    return QIdentityProxyModel::data(index, role);
}

QLocale language_locale(const QString& language_code) { return QLocale(language_code); }

namespace {

// Widens the list's columns after the name to what their header and their
// rows need; Qt sizes them for English texts ("10/29/81 02:02PM").
void fit_columns(QTreeView& tree) {
    QHeaderView* header = tree.header();
    // QTreeView makes sizeHintForColumn protected; through the base class it is public.
    const QAbstractItemView& rows = tree;
    for (int column = 1; column < header->count(); ++column) {
        const int wanted = std::max(header->sectionSizeHint(column), rows.sizeHintForColumn(column));
        // Columns only grow: one at 120 that wants 90 stays at 120, so a width the user has
        // dragged out survives the next fit.
        if (wanted > header->sectionSize(column)) header->resizeSection(column, wanted);
    }
}

// The side bar as wide as its longest place name ("Ordinateur").
void fit_side_bar(QListView& side_bar) {
    const QAbstractItemView& places = side_bar;
    // The scroll bar's width is counted whether or not it shows, so its appearance cuts no name.
    const int wanted = places.sizeHintForColumn(0) + 2 * side_bar.frameWidth() + side_bar.verticalScrollBar()->sizeHint().width();
    side_bar.setMinimumWidth(std::max(side_bar.minimumWidth(), wanted));
}

// Fits the dialog's columns and side bar to their texts when it shows and
// whenever a folder's rows come in from Qt's file thread, and widens the
// dialog where the columns need more than its list has.
class DialogFit : public QObject {
public:
    // A child of the dialog, so it is deleted with the dialog and tree its references point to.
    DialogFit(QFileDialog& dialog, QTreeView& tree) : QObject(&dialog), dialog_(dialog), tree_(tree) {
        dialog.installEventFilter(this);
    }
    void fit() {
        fit_columns(tree_);
        if (auto* side_bar = dialog_.findChild<QListView*>(QStringLiteral("sidebar"))) fit_side_bar(*side_bar);
        // Before the dialog is shown its viewport has no final width to compare with; the Show
        // event brings the fit back here.
        if (!dialog_.isVisible()) return;
        // Columns 640 wide in a viewport of 600 make the dialog 40 wider; a negative result means
        // spare room and changes nothing.
        const int short_by = tree_.header()->length() - tree_.viewport()->width();
        if (short_by > 0) dialog_.resize(dialog_.width() + short_by, dialog_.height());
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &dialog_ && event->type() == QEvent::Show) fit();
        return false;
    }

private:
    QFileDialog& dialog_;
    QTreeView& tree_;
};

}  // namespace

void localise_file_dialog(QFileDialog& dialog, const QString& language_code) {
    const QLocale locale = language_locale(language_code);
    dialog.setLocale(locale);
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    // A platform's own dialog has none of Qt's widgets.
    if (tree == nullptr) return;
    auto* list = new LocalisedFileList(locale, &dialog);
    // This also gives the proxy its source model, so sourceModel() below is of use only after this
    // line.
    dialog.setProxyModel(list);
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) view->setLocale(locale);
    auto* fit = new DialogFit(dialog, *tree);
    fit->fit();
    if (auto* files = qobject_cast<QFileSystemModel*>(list->sourceModel()))
        QObject::connect(files, &QFileSystemModel::directoryLoaded, fit, [fit] { fit->fit(); });
}

void localise_file_dialog(QFileDialog& dialog) {
    // The setting is read for each dialog, so a changed language takes effect at the next one.
    localise_file_dialog(dialog, resolve_lang(QString::fromStdString(setting().get(setting().language).text())));
}

namespace {

QString chosen_file(QWidget* parent, const QString& caption, const QString& folder, const QString& filter, bool save) {
    QFileDialog dialog(parent, caption, folder, filter);
    // Saving leaves the file mode at Qt's default, which accepts a name that does not exist yet;
    // opening insists on an existing file.
    if (save) dialog.setAcceptMode(QFileDialog::AcceptSave);
    else dialog.setFileMode(QFileDialog::ExistingFile);
    localise_file_dialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
}

}  // namespace

QString open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return chosen_file(parent, caption, folder, filter, false);
}

QString save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter) {
    return chosen_file(parent, caption, folder, filter, true);
}

}  // namespace tarvix::ui
