// main_frame_shots FOLDER: the bare main window form at 1280 x 850 on a real
// X server (run it under Xvfb), themed dark and light with the themes of the
// resource bundle. Writes one picture per theme and page
// (main_frame_<theme>_page<n>.png, plus the dark pages in English as
// main_frame_dark_en_page<n>.png) and clipped.txt, the captions that do not
// fit their widget with the program's fonts (the form's substitutes). Fails
// when the window is not shown or a page does not render.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextStream>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>

#include "support/test_folders.h"
#include "ui/common/form_fonts.h"
#include "ui/common/resource.h"
#include "ui/common/theme.h"
#include "ui/screenshot_test_util.h"
#include "ui/views/ui/ui_main_frame.h"

namespace {

using tarvix::testing::drawn;
using tarvix::testing::settle;
using tarvix::testing::wait_exposed;

// Captions (labels, push and radio buttons) shown on screen now whose text
// needs more room than the widget has.
QStringList clipped(QWidget& root) {
    QStringList out;
    for (QWidget* w : root.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&root) || w->objectName().isEmpty() || w->objectName().startsWith(QStringLiteral("qt_")))
            continue;
        QString text;
        bool short_of_room = false;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            short_of_room = label->wordWrap() ? label->heightForWidth(label->width()) > label->height()
                                              : label->sizeHint().width() > label->width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<QCheckBox*>(w)) {
            text = button->text();
            short_of_room = button->sizeHint().width() > button->width();
        }
        if (!text.isEmpty() && short_of_room)
            out << QStringLiteral("%1 \"%2\": needs %3 x %4, has %5 x %6")
                       .arg(w->objectName(), text)
                       .arg(w->sizeHint().width())
                       .arg(w->sizeHint().height())
                       .arg(w->width())
                       .arg(w->height());
    }
    out.sort();
    return out;
}

// The bundle's English catalogue, as the program loads it.
std::unique_ptr<QTranslator> english() {
    auto catalogue = std::make_unique<QTranslator>();
    if (!catalogue->load(QStringLiteral(":/tarvix/i18n/qm_files/en_US.qm"))) return nullptr;
    return catalogue;
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    tarvix::init_resources();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: main_frame_shots FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QFontDatabase::addApplicationFont(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));
    tarvix::ui::substitute_form_fonts();

    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    root.resize(1280, 850);
    root.show();
    if (!wait_exposed(root)) {
        std::fputs("main_frame_shots: the window was not shown (is there an X server?)\n", stderr);
        return 1;
    }

    QAbstractButton* const page_buttons[] = {ui.pushButton, ui.pushButton_3, ui.pushButton_4, ui.pushButton_5};
    QString report;
    QTextStream log(&report);
    int failures = 0;
    const auto shoot = [&](const QString& name, int page, bool list_clipped) {
        ui.all_control_pages->setCurrentIndex(page);
        page_buttons[page]->setChecked(true);
        settle();
        const QImage image = root.grab().toImage();
        const QString path = folder + u'/' + name;
        if (!drawn(image) || !image.save(path)) {
            std::fprintf(stderr, "main_frame_shots: %s did not render\n", path.toLocal8Bit().constData());
            ++failures;
        }
        if (list_clipped) {
            log << name << ":\n";
            for (const QString& line : clipped(root)) log << "  " << line << "\n";
        }
    };

    const QString base = tarvix::theme::read_text(QString::fromLatin1(tarvix::theme::base_sheet_path));
    for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
        const auto colors =
            tarvix::theme::extract_background_colors(tarvix::theme::read_text(tarvix::theme::table_path(theme)));
        root.setStyleSheet(tarvix::theme::themed_sheet(base, colors, theme));
        for (int page = 0; page < 4; ++page)
            shoot(QStringLiteral("main_frame_%1_page%2.png").arg(theme).arg(page), page, theme == u"dark");
    }

    const std::unique_ptr<QTranslator> translator = english();
    if (!translator) {
        std::fputs("the bundle has no English catalogue\n", stderr);
        return 1;
    }
    QApplication::installTranslator(translator.get());
    ui.retranslateUi(&root);
    root.setStyleSheet(tarvix::theme::themed_sheet(
        base, tarvix::theme::extract_background_colors(tarvix::theme::read_text(tarvix::theme::table_path("dark"))),
        QStringLiteral("dark")));
    for (int page = 0; page < 4; ++page) shoot(QStringLiteral("main_frame_dark_en_page%1.png").arg(page), page, true);

    QFile out(folder + QStringLiteral("/clipped.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(report.toUtf8()) < 0) ++failures;
    std::fputs(report.toLocal8Bit().constData(), stdout);
    return failures == 0 ? 0 : 1;
}
