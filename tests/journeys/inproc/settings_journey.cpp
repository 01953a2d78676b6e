// Settings as a user handles them: capture parameters and the manual skeleton
// edited on their pages and reaching the engine; the settings exported, a
// change undone by importing that file, a damaged file refused, the factory
// defaults restored; every interface language and every theme picked in the
// configuration page, the window and the 3D preview following; saves that
// fail, told and tried again.
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>
#include <set>
#include <system_error>

#include "core/common/config.h"
#include "core/common/global_thread.h"
#include "core/zelvo_worker/sim_test_util.h"
#include "journeys/inproc/user_journey.h"
#include "journeys/settings_file.h"
#include "support/wait_limit.h"

namespace tarvix::journey {
namespace {

// The capture-parameter block the engine received last; empty when none.
std::vector<std::uint8_t> engine_params() {
    const auto args = testing::last_call("zelvo_update_mocap_params");
    if (args.empty()) return {};
    const auto* block = std::get_if<std::vector<std::uint8_t>>(&args[0]);
    return block != nullptr ? *block : std::vector<std::uint8_t>{};
}

// The block's first field, the upper legs' sideways compensation (int32, little-endian).
std::optional<std::int32_t> engine_up_leg_slide() {
    const auto block = engine_params();
    if (block.size() < 4) return std::nullopt;
    std::int32_t v = 0;
    for (int i = 3; i >= 0; --i) v = static_cast<std::int32_t>((static_cast<std::uint32_t>(v) << 8) | block[static_cast<std::size_t>(i)]);
    return v;
}

// The settings map of an export file: MD5 of the map's bytes, then the bytes reversed.
std::optional<ConfigValue> read_export(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = f.readAll();
    if (bytes.size() <= 16) return std::nullopt;
    QByteArray payload = bytes.mid(16);
    std::reverse(payload.begin(), payload.end());
    if (QCryptographicHash::hash(payload, QCryptographicHash::Md5) != bytes.left(16)) return std::nullopt;
    auto read = pickle::read({reinterpret_cast<const std::uint8_t*>(payload.constData()), static_cast<std::size_t>(payload.size())});
    if (!read) return std::nullopt;
    return *read;
}

// A returning user in PC mode; the interface in the language of its source
// texts unless `language` says otherwise.
void prepare_pc_user(const QString& work, const char* language = "zh_CN") {
    ASSERT_TRUE(write_settings(work, ConfigValue::Map{{"MainWindow", ConfigValue::Map{{"mode", "PC"}, {"Language", language}}}}));
    QFile marker(work + "/data/__inited__");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
}

class SettingsJourney : public UserJourney {
protected:
    // Clicks one of a row's step buttons `times` times.
    bool step_row(ui::ValueSettingWidget* row, QToolButton* ui::ValueSettingWidget::*button, int times) {
        if (row == nullptr || !show_page_of(row)) return false;
        for (int i = 0; i < times; ++i)
            if (!click(row->*button)) return false;
        return true;
    }
    int setting_int(const ConfigItem& item) const { return static_cast<int>(item.value().to_int()); }
    // Steps the configuration page's theme list to `theme` with the arrow keys.
    bool pick_theme(const QString& theme) {
        auto* themes = find<QComboBox>("ComboBox_3");
        if (themes == nullptr || !show_page_of(themes)) return false;
        const int index = themes->findText(theme);
        if (index < 0) return false;
        themes->setFocus(Qt::TabFocusReason);
        while (themes->currentIndex() != index) {
            const int before = themes->currentIndex();
            key("ComboBox_3", index > before ? Qt::Key_Down : Qt::Key_Up);
            if (themes->currentIndex() == before) return false;
        }
        return true;
    }
    // The theme in the settings file; empty while the file cannot be read.
    QString saved_theme() const {
        const auto saved = read_settings(work);
        const ConfigValue* theme = saved ? setting_in(*saved, "com", "user_them0") : nullptr;
        return theme != nullptr && theme->is_text() ? QString::fromStdString(theme->text()) : QString();
    }
};

TEST_F(SettingsJourney, EditsReachTheEngineAndSettingsAreExportedImportedAndRestored) {
    options.prepare = [](const QString& work) { prepare_pc_user(work); };
    QTemporaryDir files;
    const QString exported = files.filePath("mine.tarv_setting");
    const QString damaged = files.filePath("damaged.tarv_setting");
    const int code = run_program([&] {
        Config& s = setting();
        ASSERT_TRUE(connect_and_calibrate()) << toasts.join('\n').toStdString();

        // A capture parameter, two steps up on its row.
        ui::ValueSettingWidget* slide = row_of(s.up_leg_compensate_slide);
        const int slide_before = setting_int(s.up_leg_compensate_slide);
        ASSERT_TRUE(step_row(slide, &ui::ValueSettingWidget::btn_reduce_rs, 2));
        EXPECT_EQ(setting_int(s.up_leg_compensate_slide), slide_before + 2);
        EXPECT_TRUE(wait_for([&] { return engine_up_leg_slide() == slide_before + 2; }, 5s))
            << "the engine's parameter block: " << engine_up_leg_slide().value_or(-999);
        EXPECT_EQ(slide->label->text().trimmed(), QString::number(slide_before + 2));
        screenshot("settings_capture_parameter");

        // A bone of the manual skeleton, ten steps longer: the body model reaches the engine.
        ui::ValueSettingWidget* leg = row_of(s.skeleton_upper_leg_len);
        const auto body_before = testing::last_call("zelvo_update_setting");
        const std::int64_t uploads = testing::call_count("zelvo_update_setting");
        const double leg_before = s.skeleton_upper_leg_len.value().to_double();
        ASSERT_TRUE(step_row(leg, &ui::ValueSettingWidget::btn_reduce_rl, 1));
        EXPECT_GT(s.skeleton_upper_leg_len.value().to_double(), leg_before);
        EXPECT_TRUE(wait_for([&] { return testing::call_count("zelvo_update_setting") > uploads; }, 5s));
        EXPECT_NE(testing::last_call("zelvo_update_setting"), body_before) << "the engine has the longer leg";
        const double leg_edited = s.skeleton_upper_leg_len.value().to_double();
        screenshot("settings_manual_skeleton");

        // The settings buttons belong to the advanced settings, which the user turns on.
        ASSERT_TRUE(show_page_of(widget("SwitchButton_35")));
        EXPECT_FALSE(widget("pushButton_34")->isVisible());
        EXPECT_TRUE(wait_for([&] { return widget("SwitchButton_35")->isEnabled(); }, 5s)) << "unlocked after the calibration";
        ASSERT_TRUE(click("SwitchButton_35"));
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_34")->isVisible(); }, 5s));

        // Exported; then a change; the export imported undoes it.
        answer_save(exported);
        ASSERT_TRUE(click("pushButton_34"));
        EXPECT_TRUE(wait_for([&] { return toasted("导出设置成功：\n" + exported); }, 5s)) << toasts.join('\n').toStdString();
        ASSERT_TRUE(step_row(slide, &ui::ValueSettingWidget::btn_reduce_rs, 3));
        EXPECT_TRUE(wait_for([&] { return engine_up_leg_slide() == slide_before + 5; }, 5s));
        answer_open(exported);
        ASSERT_TRUE(clear_toasts());
        ASSERT_TRUE(show_page_of(widget("pushButton_30")));
        ASSERT_TRUE(click("pushButton_30"));
        EXPECT_TRUE(wait_for([&] { return toasted("加载设置成功：\n" + exported); }, 5s)) << toasts.join('\n').toStdString();
        EXPECT_EQ(setting_int(s.up_leg_compensate_slide), slide_before + 2);
        EXPECT_EQ(slide->label->text().trimmed(), QString::number(slide_before + 2)) << "the row follows the import";
        EXPECT_DOUBLE_EQ(s.skeleton_upper_leg_len.value().to_double(), leg_edited);

        // A damaged copy is refused and changes nothing.
        QFile in(exported);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        in.close();
        bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x5A);
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        out.close();
        ASSERT_TRUE(step_row(slide, &ui::ValueSettingWidget::btn_reduce_rs, 1));
        answer_open(damaged);
        ASSERT_TRUE(clear_toasts());
        ASSERT_TRUE(show_page_of(widget("pushButton_30")));
        ASSERT_TRUE(click("pushButton_30"));
        EXPECT_TRUE(wait_for([&] { return toasted("导入设置错误：\nnot valid tarvix config setting"); }, 5s))
            << toasts.join('\n').toStdString();
        EXPECT_EQ(setting_int(s.up_leg_compensate_slide), slide_before + 3) << "the damaged file changed nothing";

        // The factory defaults.
        ASSERT_TRUE(clear_toasts());
        ASSERT_TRUE(show_page_of(widget("pushButton_35")));
        ASSERT_TRUE(click("pushButton_35"));
        // (The default language is the system's: the notice comes in it.)
        EXPECT_TRUE(wait_for([&] { return toasted(QCoreApplication::translate("log", "已恢复默认设置")); }, 5s))
            << toasts.join('\n').toStdString();
        EXPECT_EQ(s.language.value(), ConfigValue("auto"));
        EXPECT_EQ(setting_int(s.up_leg_compensate_slide), 0);
        EXPECT_EQ(slide->label->text().trimmed(), "0");
        EXPECT_NE(s.skeleton_upper_leg_len.value().to_double(), leg_edited);
        EXPECT_EQ(s.import_setting_path.value(), ConfigValue(""));
        screenshot("settings_defaults_restored");
    });
    EXPECT_EQ(code, 0);

    // The export holds the settings as they stood then.
    const auto file = read_export(exported);
    ASSERT_TRUE(file) << "an export file whose digest holds";
    const ConfigValue* slide = setting_in(*file, "capP_u", "up_leg_compensate_slide");
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->to_int(), 2);
}

// The preview's window inside the main window, as it stands on the screen.
QImage preview_on_screen(QWidget* main) {
    for (QWidget* w : main->findChildren<QWidget*>()) {
        if (qstrcmp(w->metaObject()->className(), "QWindowContainer") != 0 || !w->isVisible()) continue;
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), w->width(), w->height()).toImage();
    }
    return {};
}

// The share of a grid of the picture's points that have `colour`.
double share_of(const QImage& image, QRgb colour) {
    int total = 0, matching = 0;
    for (int y = 2; y < image.height() - 2; y += 6)
        for (int x = 2; x < image.width() - 2; x += 6) {
            ++total;
            matching += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        }
    return total > 0 ? static_cast<double>(matching) / total : 0.0;
}

// The stand-in preview's backgrounds.
constexpr QRgb kPreviewLight = 0xF2F2F2;
constexpr QRgb kPreviewDark = 0x1E1F22;

TEST_F(SettingsJourney, EveryLanguageAndEveryThemeReachTheWindowAndThePreview) {
    options.prepare = [](const QString& work) { prepare_pc_user(work, "auto"); };
    const int code = run_program([&] {
        Config& s = setting();
        auto* languages = find<QComboBox>("ComboBox_2");
        ASSERT_TRUE(languages);
        ASSERT_TRUE(show_page_of(languages));
        ASSERT_EQ(languages->count(), 13) << "auto and twelve languages";
        ASSERT_EQ(languages->currentIndex(), 0);

        // Each language in turn, as a user steps down the list.
        std::set<std::string> codes;
        for (int i = 1; i < languages->count(); ++i) {
            ASSERT_TRUE(clear_toasts());
            languages->setFocus(Qt::TabFocusReason);
            key("ComboBox_2", Qt::Key_Down);
            ASSERT_EQ(languages->currentIndex(), i);
            const QString code_i = languages->itemData(i).toString();
            EXPECT_EQ(s.language.value(), ConfigValue(code_i.toStdString()));
            codes.insert(code_i.toStdString());
            EXPECT_TRUE(wait_for([&] { return toasted("Tarvix:[translate]"); }, 5s)) << code_i.toStdString();
            // The window is translated anew with the catalogue now installed.
            EXPECT_EQ(text("label_30"), QCoreApplication::translate("MainFrame", "选择语言")) << code_i.toStdString();
            EXPECT_EQ(text("label_37"), QCoreApplication::translate("MainFrame", "选择主题")) << code_i.toStdString();
            if (code_i == "en_US") {
                EXPECT_EQ(text("label_30"), "Select Language");
                screenshot("language_en_US");
            }
            if (code_i == "zh_CN") {
                EXPECT_EQ(text("label_30"), "选择语言");
            }
        }
        EXPECT_EQ(codes.size(), 12U);
        screenshot("language_last");

        // Each theme; the window's style and the preview's background follow.
        auto* themes = find<QComboBox>("ComboBox_3");
        ASSERT_TRUE(themes);
        auto* main = qobject_cast<QMainWindow*>(window());
        ASSERT_TRUE(main);
        QWidget* body = main->centralWidget();  // the theme's style sheet is set on it
        ASSERT_TRUE(body);
        ASSERT_TRUE(wait_for([&] { return !preview_on_screen(window()).isNull(); }, 30s)) << "the preview is embedded";
        std::set<QString> sheets;
        for (const char* theme : {"light", "light_pink", "dark_bluegreen", "dark"}) {
            ASSERT_TRUE(pick_theme(QString::fromLatin1(theme))) << theme;
            EXPECT_EQ(s.user_them.value(), ConfigValue(theme));
            sheets.insert(body->styleSheet());
            const bool light = QString(theme).startsWith("light");
            EXPECT_TRUE(wait_for([&] { return share_of(preview_on_screen(window()), light ? kPreviewLight : kPreviewDark) > 0.6; }, 10s))
                << "the preview in the " << theme << " theme";
            screenshot(QStringLiteral("theme_%1").arg(theme));
        }
        EXPECT_EQ(sheets.size(), 4U) << "each theme its own style";
    });
    EXPECT_EQ(code, 0);
    const auto saved = read_settings(work);
    ASSERT_TRUE(saved);
    const ConfigValue* theme = setting_in(*saved, "com", "user_them0");
    ASSERT_TRUE(theme);
    EXPECT_EQ(*theme, ConfigValue("dark"));
    const ConfigValue* language = setting_in(*saved, "MainWindow", "Language");
    ASSERT_TRUE(language);
    EXPECT_EQ(*language, ConfigValue("ar_SA"));
}

// The settings file cannot be written (a folder stands where it should be,
// refusing every save as a full disk or a read-only folder would): the user
// is told once, with the reason, and again only after a save has succeeded
// and another fails; once the file can be written, the change reaches it
// without a further change; a close whose last save fails says so once the
// window has gone, in a box of its own in front, and the program ends with 1.
TEST_F(SettingsJourney, AFailedSaveIsToldOnceTriedAgainAndAtTheCloseSaidToBeLost) {
    options.prepare = [](const QString& work) { prepare_pc_user(work); };
    const QString told = QCoreApplication::translate("log", "保存设置失败，将自动重试：");
    const QString lost = QCoreApplication::translate("log", "最近的设置更改未能保存，已经丢失：");
    // The system's reason, in the language of the process.
    const QString reason = QString::fromStdString(std::generic_category().message(EISDIR));
    QString box_text;
    bool box_on_its_own = false;
    bool box_in_front = false;
    bool window_gone = false;
    const int code = run_program([&] {
        const QString file = work + "/data/config.data";
        const auto block = [&] { return QFile::remove(file) && QDir().mkpath(file); };
        const auto notices = [&] { return toasts.filter(told).size(); };
        // Three themes other than the one in use, each a change.
        QStringList themes = {"light", "light_pink", "dark_bluegreen", "dark"};
        themes.removeAll(QString::fromStdString(setting().user_them.value().text()));
        ASSERT_GE(themes.size(), 3);

        ASSERT_TRUE(block());
        ASSERT_TRUE(pick_theme(themes[0]));
        ASSERT_TRUE(wait_for([&] { return notices() == 1; }, 10s)) << toasts.join('\n').toStdString();
        EXPECT_TRUE(toasted(reason)) << "with the system's reason";
        ASSERT_TRUE(pick_theme(themes[1]));
        pump(testing::quiet_window(2s));  // its save fails as well, and the first failure was told
        EXPECT_EQ(notices(), 1) << toasts.join('\n').toStdString();

        ASSERT_TRUE(QDir().rmdir(file));
        EXPECT_TRUE(wait_for([&] { return saved_theme() == themes[1]; }, 10s)) << "tried again until it is saved";

        ASSERT_TRUE(block());
        ASSERT_TRUE(pick_theme(themes[2]));
        EXPECT_TRUE(wait_for([&] { return notices() == 2; }, 10s)) << toasts.join('\n').toStdString();

        // The close's last save fails too.
        on_modal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (box == nullptr) return;  // left to on_modal's own failure
            box_text = box->text();
            box_on_its_own = box->isWindow() && box->parentWidget() == nullptr;
            box_in_front = box->isVisible() && box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            window_gone = window() != nullptr && !window()->isVisible();
            box->button(QMessageBox::Ok)->click();
        });
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(box_text.startsWith(lost)) << box_text.toStdString();
    EXPECT_TRUE(box_text.contains(QStringLiteral("data/config.data: ") + reason)) << "the settings file and the reason: "
                                                                                << box_text.toStdString();
    EXPECT_TRUE(window_gone) << "the last save comes after the close: the window has gone";
    EXPECT_TRUE(box_on_its_own) << "a box of its own, not one of the hidden window's";
    EXPECT_TRUE(box_in_front);
}

// A job of the controller's pool (a skeleton import, say) that is still at
// work when the window closes and changes a setting after the close: the
// change is in the file after the program has ended.
TEST_F(SettingsJourney, AJobFinishingAfterTheCloseHasItsChangeSaved) {
    options.prepare = [](const QString& work) { prepare_pc_user(work); };
    std::atomic<bool> changed{false};
    QElapsedTimer closed;
    const int code = run_program([&] {
        controller().submit([&] {
            while (app_status.app_running.load()) std::this_thread::sleep_for(tarvix::testing::poll_step(10ms));
            closed.start();
            // Well after the close: the settings thread has long seen the run flag fall.
            std::this_thread::sleep_for(tarvix::testing::quiet_window(500ms));
            Config& s = setting();
            changed = s.set(s.ws_port, 8133, true, false).has_value();
        });
    });
    EXPECT_EQ(code, 0);
    std::printf("a job changing a setting after the close: the program ended %.1f s after the close\n",
                closed.elapsed() / 1000.0);
    ASSERT_TRUE(changed);
    const auto saved = read_settings(work);
    ASSERT_TRUE(saved) << "the settings file is whole";
    const ConfigValue* port = setting_in(*saved, "ws", "ws_port");
    ASSERT_TRUE(port);
    EXPECT_EQ(*port, ConfigValue(8133));
}

}  // namespace
}  // namespace tarvix::journey
