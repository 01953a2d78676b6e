#include "ui/common/file_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QTest>
#include <QTemporaryDir>
#include <QTreeView>

#include "support/artefacts.h"
#include "support/wait_limit.h"
#include "ui/common/resource.h"
#include "ui/common/user_translator.h"

namespace tarvix::ui {
namespace {

// A folder of one sub-folder and one export, both last changed on a date
// whose month has a name of its own in every language.
struct Folder {
    Folder() {
        EXPECT_TRUE(dir.isValid());
        EXPECT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("takes")));
        QFile take(dir.filePath(QStringLiteral("take1.bvh")));
        EXPECT_TRUE(take.open(QIODevice::WriteOnly));
        take.write(QByteArray(3000, 'x'));
        // Written out first: the write would change the time again.
        EXPECT_TRUE(take.flush());
        EXPECT_TRUE(take.setFileTime(changed, QFileDevice::FileModificationTime));
        take.close();
    }
    QTemporaryDir dir{QString::fromLocal8Bit(qgetenv("TARVIX_TEST_TMP")) + "/file_dialog-XXXXXX"};
    const QDateTime changed{QDate(2026, 12, 19), QTime(16, 5)};
};

// The dialog's row of a name, in the view it shows.
QModelIndex row_of(const QTreeView& tree, const QString& name) {
    const QAbstractItemModel* model = tree.model();
    const QModelIndex root = tree.rootIndex();
    for (int r = 0; r < model->rowCount(root); ++r)
        if (model->index(r, 0, root).data().toString() == name) return model->index(r, 0, root);
    return {};
}

// The text of a view's item fits its column, and a header's label its section.
bool fits(const QTreeView& tree, const QModelIndex& index) {
    return tree.sizeHintForIndex(index).width() <= tree.header()->sectionSize(index.column());
}

// Browse File's dialog and the save dialogs in a language: Qt's own texts
// from Qt's catalogue, the kinds, sizes and dates of the list in the
// language (a French list said "Folder" and wrote the month as "Dec"), and
// nothing cut: not the header's labels ("Dernière modifica…"), not the rows,
// not the side bar's places ("Ordinat…"). The default locale, which number
// entry follows, is left as it was.
TEST(FileDialog, ShowsItsListInTheLanguageAndCutsNothing) {
    init_resources();
    Folder folder;
    const QLocale before;
    struct Case {
        const char* language;
        const char* folder_kind;
    };
    const QString pictures = testing::artefact_dir(QStringLiteral("test-artifacts/file_dialog"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    for (const Case& c : {Case{"fr_FR", "Dossier"}, Case{"de_DE", "Ordner"}, Case{"es_ES", "Carpeta"},
                          Case{"ru_RU", "Папка"}, Case{"ar_SA", "مجلد"}}) {
        SCOPED_TRACE(c.language);
        UserTranslator trans(*qApp, {.language = QString::fromLatin1(c.language)});
        const QLocale locale = language_locale(QString::fromLatin1(c.language));
        QFileDialog dialog(nullptr, QStringLiteral("Motion Export"), folder.dir.path(), QStringLiteral("save file (*.bvh)"));
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        localise_file_dialog(dialog, QString::fromLatin1(c.language));
        auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        dialog.setViewMode(QFileDialog::Detail);
        dialog.show();
        const auto listed = [&] { return row_of(*tree, QStringLiteral("take1.bvh")).isValid() && row_of(*tree, QStringLiteral("takes")).isValid(); };
        // The rows come from Qt's file thread.
        ASSERT_TRUE(QTest::qWaitFor(listed, testing::wait_limit_ms(5000))) << "the folder was not listed";
        // The widened dialog lays out again.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

        // Qt's own captions come from Qt's catalogue.
        auto* look_in = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        ASSERT_NE(look_in, nullptr);
        EXPECT_NE(look_in->text(), QStringLiteral("Look in:"));
        const QModelIndex sub = row_of(*tree, QStringLiteral("takes"));
        const QModelIndex take = row_of(*tree, QStringLiteral("take1.bvh"));
        EXPECT_EQ(sub.siblingAtColumn(2).data().toString(), QString::fromUtf8(c.folder_kind));
        EXPECT_EQ(take.siblingAtColumn(1).data().toString(), locale.formattedDataSize(3000));
        const QString date = take.siblingAtColumn(3).data().toString();
        EXPECT_EQ(date, locale.toString(folder.changed, QLocale::ShortFormat));
        EXPECT_FALSE(date.contains(QLatin1String("Dec"))) << date.toStdString();
        EXPECT_NE(take.siblingAtColumn(2).data().toString(), QStringLiteral("bvh File"));

        QHeaderView* header = tree->header();
        for (int column = 0; column < header->count(); ++column) {
            EXPECT_LE(header->sectionSizeHint(column), header->sectionSize(column))
                << "header " << header->model()->headerData(column, Qt::Horizontal).toString().toStdString();
        }
        for (const QModelIndex& row : {sub, take})
            for (int column = 1; column < header->count(); ++column)
                EXPECT_TRUE(fits(*tree, row.siblingAtColumn(column))) << row.siblingAtColumn(column).data().toString().toStdString();
        auto* side_bar = dialog.findChild<QListView*>(QStringLiteral("sidebar"));
        ASSERT_NE(side_bar, nullptr);
        for (int r = 0; r < side_bar->model()->rowCount(); ++r) {
            const QModelIndex place = side_bar->model()->index(r, 0);
            EXPECT_LE(side_bar->sizeHintForIndex(place).width(), side_bar->viewport()->width())
                << place.data().toString().toStdString();
        }
        EXPECT_LE(header->length(), tree->viewport()->width()) << "the list needs no sideways scroll";
        EXPECT_EQ(QLocale(), before) << "number entry keeps its locale";
        EXPECT_TRUE(dialog.grab().save(pictures + QLatin1Char('/') + QLatin1String(c.language) + QStringLiteral(".png")));
        dialog.close();
    }
}

}  // namespace
}  // namespace tarvix::ui
