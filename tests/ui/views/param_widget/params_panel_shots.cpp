// params_panel_shots FOLDER: the capture-parameter page (page 1) and the
// manual skeleton page (page 2) of the main window's form with the
// parameter panel built into them, at 1280 x 850 on a real X server (run it
// under Xvfb), in the dark and the light theme, in Chinese and in English.
// Writes params_<theme>_<language>_page<n>.png, the Shoulder & IK column
// whole as params_<theme>_<language>_shoulder_ik.png, and clipped.txt, the panel's
// captions that need more room than they have. Fails when the window is not
// shown or a page does not render.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <memory>
#include <optional>

#include "support/test_folders.h"
#include "core/common/config.h"
#include "ui/common/resource.h"
#include "ui/common/theme.h"
#include "ui/screenshot_test_util.h"
#include "ui/views/param_widget/english_test_util.h"
#include "ui/views/param_widget/skeleton_paren_panel.h"
#include "ui/views/ui/ui_main_frame.h"

namespace {

using tarvix::testing::drawn;
using tarvix::testing::settle;
using tarvix::testing::wait_exposed;

// Captions of the page shown now that need more room than they have.
QStringList clipped(QWidget& page) {
    QStringList out;
    for (QLabel* l : page.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&page) || l->text().trimmed().isEmpty() || l->text().startsWith(QLatin1String("<a"))) continue;
        const bool short_of_room = l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                                                 : l->sizeHint().width() > l->width();
        if (short_of_room)
            out << QStringLiteral("\"%1\": needs %2 x %3, has %4 x %5")
                       .arg(l->text())
                       .arg(l->sizeHint().width())
                       .arg(l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height())
                       .arg(l->width())
                       .arg(l->height());
    }
    out.sort();
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (!tarvix::testing::make_test_folders()) return 1;
    tarvix::init_resources();
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: params_panel_shots FOLDER\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);
    QFontDatabase::addApplicationFont(QStringLiteral(":/tarvix/font/JetBrainsMono-Light.ttf"));

    tarvix::Config cfg;
    tarvix::DynamicSettingResult dy;
    (void)cfg.set(cfg.language, "zh_CN");
    QWidget root;
    Ui_MainFrame ui;
    ui.setupUi(&root);
    tarvix::ui::SkeletonParenPanel panel(ui, {.config = &cfg, .dy = &dy});
    // The main window binds the switch; here it only shows the setting.
    panel.vr_auto_scale_btn->setChecked(cfg.get(cfg.cal_vr_auto_height).to_bool());
    panel.reTranslateUi();
    root.resize(1280, 850);
    root.show();
    if (!wait_exposed(root)) {
        std::fputs("params_panel_shots: the window was not shown (is there an X server?)\n", stderr);
        return 1;
    }

    QString report;
    QTextStream log(&report);
    int failures = 0;
    const QString base = tarvix::theme::read_text(QString::fromLatin1(tarvix::theme::base_sheet_path));
    std::optional<tarvix::ui::testing::ScopedEnglish> english;
    for (const QString& lang : {QStringLiteral("zh"), QStringLiteral("en")}) {
        if (lang == u"en") {
            english.emplace();
            if (!english->loaded()) {
                std::fputs("params_panel_shots: the English catalogue did not load\n", stderr);
                ++failures;
            }
            (void)cfg.set(cfg.language, "en_US");
            ui.retranslateUi(&root);
            panel.reTranslateUi();
        }
        for (const QString& theme : {QStringLiteral("dark"), QStringLiteral("light")}) {
            const auto colors =
                tarvix::theme::extract_background_colors(tarvix::theme::read_text(tarvix::theme::table_path(theme)));
            root.setStyleSheet(tarvix::theme::themed_sheet(base, colors, theme));
            // VR mode shows the auto-height switch on the skeleton page.
            panel.auto_height_f->setVisible(theme == u"light");
            for (int page : {1, 2}) {
                ui.all_control_pages->setCurrentIndex(page);
                (page == 1 ? ui.pushButton_3 : ui.pushButton_4)->setChecked(true);
                settle();
                const QString name = QStringLiteral("params_%1_%2_page%3.png").arg(theme, lang).arg(page);
                const QImage image = root.grab().toImage();
                if (!drawn(image) || !image.save(folder + u'/' + name)) {
                    std::fprintf(stderr, "params_panel_shots: %s did not render\n", name.toLocal8Bit().constData());
                    ++failures;
                }
                // The Shoulder & IK column stands partly beyond the window's right edge.
                if (page == 1) {
                    const QString column = QStringLiteral("params_%1_%2_shoulder_ik.png").arg(theme, lang);
                    if (!ui.scrollAreaWidgetContents_2->grab().toImage().save(folder + u'/' + column)) ++failures;
                }
                if (theme == u"dark") {
                    log << name << ":\n";
                    for (const QString& line : clipped(*ui.all_control_pages->currentWidget())) log << "  " << line << "\n";
                }
            }
        }
    }
    QFile out(folder + QStringLiteral("/clipped.txt"));
    if (!out.open(QIODevice::WriteOnly) || out.write(report.toUtf8()) < 0) ++failures;
    std::fputs(report.toLocal8Bit().constData(), stdout);
    return failures == 0 ? 0 : 1;
}
