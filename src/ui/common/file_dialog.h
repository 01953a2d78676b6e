// The program's file dialogs in the user's language, whole.
//
// Qt's own file dialog takes its texts from Qt's catalogue, but its list
// shows sizes and dates in the system's locale, and the kind of an entry
// ("Folder") from a context that Qt's catalogues of most languages lack; its
// columns and side bar keep widths made for English texts. localise_file_dialog
// gives one dialog a view of its list that shows sizes, dates and kinds in the
// language, and widens what would cut its texts. The application's default
// locale is left alone: number entry everywhere else keeps the locale it has.
// A platform's own dialog (where Qt uses one) is the platform's business and
// is left as it is.
//
// GUI thread only.
#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

class QFileDialog;

namespace tarvix::ui {

// The list of a file dialog as a language shows it: Qt's file list with the
// size (column 1), the kind (2) and the date of the last change (3) written
// in `locale`'s language; everything else as Qt's list gives it. The source
// model is the dialog's QFileSystemModel.
class LocalisedFileList : public QIdentityProxyModel {
    Q_OBJECT

public:
    explicit LocalisedFileList(const QLocale& locale, QObject* parent = nullptr);
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QLocale locale_;
};

// The locale of an interface language code ("fr_FR", "zh_TW", "ar_SA").
QLocale language_locale(const QString& language_code);

// Makes `dialog` (Qt's own, not yet shown) speak `language_code`: its list
// through a LocalisedFileList, the dialog's and its views' locale that
// language's, and its header's columns, side bar and size wide enough for
// their texts once it is laid out.
void localise_file_dialog(QFileDialog& dialog, const QString& language_code);
// The same in the language the settings choose now ("auto" resolved).
void localise_file_dialog(QFileDialog& dialog);

// QFileDialog::getOpenFileName and getSaveFileName with the dialog localised:
// the chosen path, or empty when the dialog was cancelled.
QString open_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);
QString save_file_name(QWidget* parent, const QString& caption, const QString& folder, const QString& filter);

}  // namespace tarvix::ui
