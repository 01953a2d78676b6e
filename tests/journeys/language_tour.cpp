// The program in each of its twelve languages, one process a language and
// screen (1280 x 1024 and 1920 x 1080, the window at its start size on
// both): every page and panel that shows text, in each of the four themes,
// first as the program starts in the language, then as users get it after
// choosing it in the running program; each text inside the part of its
// widget that is on screen, none over another's and none cut short:
// the four pages with the advanced settings shown, the detail panel of a live
// tracker, the VR panel, the firmware rows during an update, the calibration
// guide during a step, and a toast of each level; no panel scrolls sideways.
// The pictures stay in artefacts/languages of the build tree.
#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <tuple>

#include "core/common/config.h"
#include "journeys/inproc_journey_util.h"
#include "ui/common/toast/toast.h"
#include "ui/manager/ui_manager.h"
#include "ui/text_fit_test_util.h"

namespace tarvix::journey {
namespace {

const QString artefacts = QStringLiteral(TARVIX_BINARY_DIR "/artefacts/languages");

// Where the form's fixed sizes cannot hold its own English or Chinese text at
// 1280 x 850 (listed in the README too): the fault's key (its kind and
// widget) and the languages it is allowed in, every language where the place
// itself is cut off. A translation that does not fit is shortened instead.
struct FormOwn {
    const char* key;
    const char* languages;  // null: every language
};
const FormOwn form_own[] = {
    {"clipped QLabel 0 in hfr_cp_13", nullptr},  // tracker rows 13 and 14 below the list's frame
    {"clipped QLabel 1 in hfr_cp_13", nullptr},
    {"clipped QLabel 2 in hfr_cp_13", nullptr},
    {"clipped QLabel 3 in hfr_cp_13", nullptr},
};

// "clipped <widget>", "elided <widget>" or "overlaps <widget> / <widget>",
// without the texts.
QString fault_key(const QString& fault) {
    static const QRegularExpression widget(QStringLiteral("(?:^clipped |^elided |^overlaps | / )(.*?) \""));
    QStringList names;
    for (auto it = widget.globalMatch(fault); it.hasNext();) names << it.next().captured(1);
    return fault.section(u' ', 0, 0) + u' ' + names.join(QStringLiteral(" / "));
}

// The panels that scroll sideways at 1280 x 850, their bar showing (listed
// in the README too). Every other panel fits its rows' width; a page as a
// whole may scroll sideways, its bar showing (the Motion Params page's third
// panel is a scroll away).
const FormOwn sideways_own[] = {
    {"scrollArea_5", "en_US fr_FR de_DE es_ES it_IT pt_BR ru_RU ar_SA"},  // the manual skeleton column
};

template <std::size_t n>
bool listed(const FormOwn (&list)[n], const QString& code, const QString& key) {
    for (const FormOwn& own : list)
        if (key == QLatin1String(own.key) &&
            (own.languages == nullptr || QString::fromLatin1(own.languages).split(u' ').contains(code)))
            return true;
    return false;
}

bool form_owns(const QString& code, const QString& fault) { return listed(form_own, code, fault_key(fault)); }

// Every theme the program offers, two dark and two light.
const char* const themes[] = {"dark", "dark_bluegreen", "light", "light_pink"};

using TourParam = std::tuple<const char*, const char*>;  // language, screen

class LanguageTour : public InProcJourney, public ::testing::WithParamInterface<TourParam> {
protected:
    LanguageTour() { screen = QString::fromLatin1(std::get<1>(GetParam())); }
    QString code() const { return QString::fromLatin1(std::get<0>(GetParam())); }

    // Pictures the window (and the toasts shown) in every theme as `state`
    // and keeps the faults found.
    void look(const QString& state) {
        for (const char* theme : themes) {
            auto& s = setting();
            EXPECT_TRUE(s.set(s.user_them, theme));
            pump(150ms);
            lay_out_posted();
            const QString name = code() + u'_' + screen + u'_' + state + u'_' + QLatin1String(theme);
            window()->grab().save(artefacts + u'/' + name + QStringLiteral(".png"));
            note(state, window());
            int n = 0;
            for (Toast* w : window()->findChildren<Toast*>()) {
                if (!w->isVisible()) continue;
                w->grab().save(artefacts + u'/' + name + QStringLiteral("_toast%1.png").arg(n++));
                note(state + QStringLiteral(" toast"), w);
            }
        }
    }
    void note(const QString& where, QWidget* root) {
        for (const QString& fault : testing::text_fit_faults(root))
            if (!form_owns(code(), fault)) faults_[fault] << where;
        // No panel scrolls sideways: what each holds fits its width (the
        // firmware rows, the System Settings rows), advanced rows shown too.
        for (QScrollArea* panel : root->findChildren<QScrollArea*>()) {
            if (!panel->isVisible() || panel->widget() == nullptr) continue;
            if (panel->accessibleName() == QLatin1String("control_page")) continue;  // a page, not a panel
            const QScrollBar* bar = panel->horizontalScrollBar();
            if (bar->maximum() <= 0) continue;
            if (listed(sideways_own, code(), panel->objectName())) {
                if (!bar->isVisible()) faults_[QStringLiteral("scrolls sideways %1 without its bar").arg(panel->objectName())] << where;
                continue;
            }
            // The widest parts inside it, with the width each asks for.
            QList<QWidget*> parts = panel->widget()->findChildren<QWidget*>();
            parts.removeIf([](const QWidget* w) { return !w->isVisible() || w->objectName().isEmpty(); });
            std::sort(parts.begin(), parts.end(), [](const QWidget* a, const QWidget* b) {
                return a->minimumSizeHint().width() > b->minimumSizeHint().width();
            });
            QStringList wide;
            for (const QWidget* part : parts.mid(0, 6))
                wide << QStringLiteral("%1 %2").arg(part->objectName()).arg(part->minimumSizeHint().width());
            faults_[QStringLiteral("scrolls sideways %1: view %2 px, contents %3 px, widest %4")
                        .arg(panel->objectName())
                        .arg(panel->viewport()->width())
                        .arg(panel->widget()->minimumSizeHint().width())
                        .arg(wide.join(QStringLiteral(", ")))] << where;
        }
    }
    QString report() const {
        QStringList lines;
        for (const auto& [fault, where] : faults_) {
            QStringList w = where;
            w.removeDuplicates();
            lines << fault + QStringLiteral("  [") + w.join(QStringLiteral(", ")) + u']';
        }
        return lines.join(u'\n');
    }
    std::size_t fault_count() const { return faults_.size(); }

private:
    std::map<QString, QStringList> faults_;
};

TEST_P(LanguageTour, EveryPanelFitsItsTextsInEveryTheme) {
    ASSERT_TRUE(QDir().mkpath(artefacts));
    options.settings = ConfigMap{{"MainWindow", ConfigValue(ConfigMap{{"Language", code().toStdString()}})}};
    const int result = run_program([&] {
        ASSERT_TRUE(wait_connected(15)) << "the program connects to the receiver it finds";

        // The detail panel of a live tracker stays shown on every page.
        auto* list = find<QListWidget>(QStringLiteral("hardware_list"));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(wait_for([&] {
            for (auto* b : window()->findChildren<QAbstractButton*>())
                if (b->accessibleName() == QLatin1String("round_btn_small") && b->isVisible() && b->isEnabled()) return true;
            return false;
        }, 10s)) << "the detail panel of the live tracker";

        // The four pages as they first show, then with the advanced
        // settings shown: their rows widen some panels and push lower
        // rows out of view.
        const auto look_at_pages = [&](const QString& state) {
            const char* const pages[] = {"pushButton", "pushButton_3", "pushButton_4", "pushButton_5"};
            for (const bool advanced : {false, true}) {
                auto* shown = find<QAbstractButton>(QStringLiteral("SwitchButton_35"));
                ASSERT_NE(shown, nullptr);
                if (shown->isChecked() != advanced) {
                    ASSERT_TRUE(click(shown));
                }
                for (int page = 0; page < 4; ++page) {
                    ASSERT_TRUE(click(QString::fromLatin1(pages[page])));
                    look(QStringLiteral("%1%2page%3").arg(state, advanced ? "advanced_" : "").arg(page));
                }
                ASSERT_TRUE(click(QString::fromLatin1(pages[0])));
            }
        };

        // The Connect page as it starts, and every page as users first see
        // them, before any language switch.
        look(QStringLiteral("start"));
        // Scrolled to its end, the Connect page shows the PC panel's
        // recording, export and playback rows.
        auto* connect_page = find<QScrollArea>(QStringLiteral("control_scroll"));
        ASSERT_NE(connect_page, nullptr);
        ASSERT_GT(connect_page->verticalScrollBar()->maximum(), 0) << "the Connect page's panels are taller than its view";
        ASSERT_TRUE(connect_page->verticalScrollBar()->isVisible()) << "a bar shows that more lies below";
        connect_page->verticalScrollBar()->setValue(connect_page->verticalScrollBar()->maximum());
        look(QStringLiteral("start_scrolled"));
        connect_page->verticalScrollBar()->setValue(0);
        look_at_pages(QStringLiteral("start_"));

        // The rest is the window users get after choosing their language in
        // the running program: away to another language and back, at the
        // start size.
        const QString other = code() == QLatin1String("zh_CN") ? QStringLiteral("en_US") : QStringLiteral("zh_CN");
        for (const QString& language : {other, code()}) switch_language(language);
        look(QStringLiteral("switched"));
        look_at_pages(QString());

        // The VR panel.
        ASSERT_TRUE(click("pushButton"));
        ASSERT_TRUE(click("radio_VR"));
        look(QStringLiteral("vr"));
        ASSERT_TRUE(click("radio_PC"));

        // The firmware rows during an update, held after the second segment.
        ASSERT_TRUE(click("pushButton_5"));
        ASSERT_TRUE(wait_for([&] { return widget("pushButton_6")->isEnabled(); }, 20s));
        world->hold_when([&] { return radio.zelvo_sim_radio_verified_segments(0) >= 2; });
        ASSERT_TRUE(click("pushButton_6"));
        ASSERT_TRUE(wait_for([&] { return world->held(); }, 60s));
        pump(200ms);
        look(QStringLiteral("firmware"));
        // The two firmware blocks whole, also where the panel scrolls sideways.
        for (const char* block : {"frame_31", "frame_239"})
            widget(QLatin1String(block))->grab().save(artefacts + u'/' + code() + u'_' + screen + u'_' + QLatin1String(block) +
                                                      QStringLiteral(".png"));
        ASSERT_TRUE(click("pushButton_13")) << "Cancel";
        world->release();
        ASSERT_TRUE(wait_for([&] { return !controller().is_updating_firmware.load(); }, 60s));

        // The calibration guide during its first step.
        ASSERT_TRUE(click("pushButton"));
        follow_guide();
        world->hold_when([&] { return !guide_steps().empty(); });
        ASSERT_TRUE(wait_for([&] {
            if (!guide_steps().empty()) return true;
            click("pushButton_27");
            return poll_for([&] { return !guide_steps().empty(); }, 1s);
        }, 20s)) << "the calibration starts";
        ASSERT_TRUE(wait_for([&] { return world->held(); }, 10s));
        pump(300ms);
        look(QStringLiteral("guide"));
        world->release();
        ASSERT_TRUE(wait_for([&] { return !guide_steps().empty() && guide_steps().back() == -1; }, 90s)) << "the guide closes";
        world->before_step(nullptr);

        // A toast of each level, raised the ways the program raises them.
        controller().show_3d_render_toast(true);
        controller().show_alert_for_ai(true);
        controller().change_advanced_setting(true);
        controller().show_toast_and_log(QStringLiteral("error"), QCoreApplication::translate("log", "未知错误"), MsgLevel::Error);
        pump(300ms);
        look(QStringLiteral("toasts"));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fault_count(), 0U) << code().toStdString() << ": texts clipped or over another (see " << artefacts.toStdString()
                                 << ")\n" << report().toStdString();
}

const auto languages = ::testing::Values("zh_CN", "en_US", "zh_TW", "ja_JP", "ko_KR", "de_DE", "fr_FR", "es_ES", "it_IT",
                                         "pt_BR", "ru_RU", "ar_SA");
std::string tour_name(const ::testing::TestParamInfo<TourParam>& info) {
    return std::string(std::get<0>(info.param)) + '_' + std::get<1>(info.param);
}

INSTANTIATE_TEST_SUITE_P(Languages, LanguageTour, ::testing::Combine(languages, ::testing::Values("1280x1024")),
                         tour_name);
INSTANTIATE_TEST_SUITE_P(LargeScreen, LanguageTour, ::testing::Combine(languages, ::testing::Values("1920x1080")),
                         tour_name);

}  // namespace
}  // namespace tarvix::journey
