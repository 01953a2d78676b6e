/*
 * Tests the hub through which code on any thread updates a form's widgets by name and shows
 * toasts. An update emitted on a worker is queued and reaches the widget when the GUI thread
 * delivers its posted events; one emitted on the GUI thread applies before the call returns. The
 * tests therefore emit through from_worker(), check that nothing has changed yet, then send the
 * posted events and look at the widget. Names are resolved in a table collected once from the
 * form, and an update that can't be applied goes to a failure reporter. Toasts end in a presenter,
 * or in a real Toast when none is set.
 */
#include "ui/manager/qt_utils.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <gmock/gmock.h>

#include <thread>

#include "core/common/languages.h"
#include "core/common/my_logger.h"
#include "ui/common/toast/toast.h"

namespace tarvix::ui {
namespace {

// A small form: named widgets of the classes the hub addresses.
struct Form {
    Form() {
        root.setObjectName("MainFrame");
        auto* layout = new QVBoxLayout(&root);
        // The object name is the key the hub finds the widget by, so it must be set before
        // collect_form_objects() runs below.
        const auto add = [&](QWidget* w, const char* name) {
            w->setObjectName(name);
            layout->addWidget(w);
        };
        add(label = new QLabel(&root), "label_7");
        add(button = new QPushButton(&root), "pushButton_9");
        add(edit = new QLineEdit(&root), "lineEdit");
        add(check = new QCheckBox(&root), "SwitchButton_8");
        add(spin = new QSpinBox(&root), "CompactSpinBox");
        add(slider = new QSlider(&root), "horizontalSlider");
        add(dspin = new QDoubleSpinBox(&root), "doubleSpinBox");
        add(bar = new QProgressBar(&root), "progressBar");
        add(track = new QFrame(&root), "frame_34");
        // Adding the frame to the root's layout makes it a child of root, so in this form fill and
        // track are siblings. The resize test further down builds its own bar with the fill really
        // inside the track.
        add(fill = new QFrame(track), "frame_38");
        // An odd width, so that half of it is not a whole number and the rounding shows.
        track->setFixedWidth(301);
        spin->setRange(0, 1000);
        slider->setRange(0, 1000);
        // Collected once all widgets have their names. A widget added to the form afterwards is
        // unknown to this hub.
        hub = std::make_unique<MySignals>(&root, collect_form_objects(&root));
        hub->set_failure_reporter([this](const QString& m) { failures.push_back(m); });
    }
    // Owns the widgets below through Qt's parent links. It is declared before hub, so the hub is
    // destroyed first, while its widgets still exist.
    QWidget root;
    QLabel* label;
    QPushButton* button;
    QLineEdit* edit;
    QCheckBox* check;
    QSpinBox* spin;
    QSlider* slider;
    QDoubleSpinBox* dspin;
    QProgressBar* bar;
    QFrame* track;
    QFrame* fill;
    std::unique_ptr<MySignals> hub;
    std::vector<QString> failures;
};

// Joins before returning, so the emit has finished but its update is still waiting in the GUI
// thread's queue. The caller can check the state before delivery without a race. An emit that
// waited for the GUI thread would hang here.
void from_worker(const std::function<void()>& emit) {
    std::thread worker(emit);
    worker.join();
}

TEST(MySignals, UpdatesFromAWorkerApplyOnTheGuiThread) {
    Form f;
    // Each case pairs an update with a check of its effect. The target must differ from the
    // widget's starting state, because the loop first requires the check to fail.
    struct Case {
        const char* name;
        std::function<void(MySignals&)> emit;
        std::function<bool(const Form&)> applied;
    } cases[] = {
        {"label text", [](MySignals& h) { h.update_text("label_7", "42%"); },
         [](const Form& f) { return f.label->text() == "42%"; }},
        {"button text", [](MySignals& h) { h.update_text("pushButton_9", "Go"); },
         [](const Form& f) { return f.button->text() == "Go"; }},
        {"line edit text", [](MySignals& h) { h.update_text("lineEdit", "x"); },
         [](const Form& f) { return f.edit->text() == "x"; }},
        {"enable", [](MySignals& h) { h.update_enable("pushButton_9", false); },
         [](const Form& f) { return !f.button->isEnabled(); }},
        {"checked", [](MySignals& h) { h.update_checked("SwitchButton_8", true); },
         [](const Form& f) { return f.check->isChecked(); }},
        {"spin box value", [](MySignals& h) { h.update_value("CompactSpinBox", 12); },
         [](const Form& f) { return f.spin->value() == 12; }},
        {"slider value", [](MySignals& h) { h.update_value("horizontalSlider", 57); },
         [](const Form& f) { return f.slider->value() == 57; }},
        {"progress value", [](MySignals& h) { h.update_value("progressBar", 33); },
         [](const Form& f) { return f.bar->value() == 33; }},
        {"real value", [](MySignals& h) { h.update_value_double("doubleSpinBox", 2.5); },
         [](const Form& f) { return f.dspin->value() == 2.5; }},
        {"style", [](MySignals& h) { h.update_stylesheet("frame_34", "background:gray;"); },
         [](const Form& f) { return f.track->styleSheet() == "background:gray;"; }},
        {"width", [](MySignals& h) { h.update_width("label_7", 120); },
         [](const Form& f) { return f.label->minimumWidth() == 120 && f.label->maximumWidth() == 120; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        from_worker([&] { c.emit(*f.hub); });
        EXPECT_FALSE(c.applied(f)) << "applied before the event loop ran";
        // Delivers the queued updates on this thread without running a full event loop.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(c.applied(f));
    }
    EXPECT_TRUE(f.failures.empty());

    // On the GUI thread the update is there when the emitter returns.
    f.hub->update_text("label_7", "now");
    EXPECT_EQ(f.label->text(), "now");
}

TEST(MySignals, LaterUpdateOfOneThreadWins) {
    Form f;
    // Both updates wait in the queue together. They have to be applied in the order they were
    // emitted, or the label would end up with the first text.
    from_worker([&] {
        f.hub->update_text("label_7", "first");
        f.hub->update_text("label_7", "second");
    });
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(f.label->text(), "second");
}

TEST(MySignals, WidthFromAReferenceMeasuredWhenApplied) {
    Form f;
    struct Case {
        double ratio;
        int width;
    } cases[] = {{0.5, 150}, {0, 0}, {1, 301}, {1.5, 451}};
    for (const Case& c : cases) {
        from_worker([&] { f.hub->update_width_with_ref("frame_38", "frame_34", c.ratio); });
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(f.fill->minimumWidth(), c.width) << c.ratio;
        EXPECT_EQ(f.fill->maximumWidth(), c.width) << c.ratio;
    }
    from_worker([&] { f.hub->update_width_with_ref("frame_38", "frame_34", 0.5); });
    f.track->setFixedWidth(200);  // resized after the emit
    QCoreApplication::sendPostedEvents();
    // 200 * 0.5 = 100. Had the track been measured at the emit, when it was 301 wide, the result
    // would be 150.
    EXPECT_EQ(f.fill->maximumWidth(), 100);
}

// A bar as the form builds it: the track in a row, the fill in the track's
// layout; the fill keeps its fraction of the track while the window is
// resized either way, and never holds the track at a width it once had.
TEST(MySignals, AFillFollowsItsTrackThroughResizes) {
    QWidget root;
    auto* row = new QHBoxLayout(&root);
    auto* track = new QFrame(&root);
    track->setObjectName("frame_34");
    track->setMinimumHeight(20);
    row->addWidget(track, 100);
    auto* bar = new QHBoxLayout(track);
    // With no margins or spacing the fill can take the track's whole width at fraction 1.
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(0);
    auto* fill = new QFrame(track);
    fill->setObjectName("frame_38");
    fill->setFixedWidth(30);
    bar->addWidget(fill);
    // A second frame takes the part of the track that the fill leaves free.
    bar->addWidget(new QFrame(track));
    MySignals hub(&root, collect_form_objects(&root));
    std::vector<QString> failures;
    hub.set_failure_reporter([&](const QString& m) { failures.push_back(m); });
    root.resize(400, 40);
    root.show();
    // The first delivery handles what the resize posted, activate() then lays out the row at once,
    // and the second delivery handles what that layout posted. Only then are the widths final and
    // worth comparing.
    const auto lay_out = [&](int width) {
        root.resize(width, 40);
        QCoreApplication::sendPostedEvents();
        row->activate();
        QCoreApplication::sendPostedEvents();
    };
    lay_out(400);
    struct Step {
        double ratio;  // < 0: no new fraction, only the width
        // Going from 900 to 300 is the hard step: a fill fixed at its old width would give the
        // track a minimum near 900 and keep the window from shrinking. The steps without a new
        // fraction show that the hub reapplies the last one by itself.
        int window;
    } steps[] = {{1.0, 400}, {-1, 900}, {-1, 300}, {0.5, 300}, {-1, 700}, {0, 500}};
    double ratio = 0;
    for (const Step& s : steps) {
        // The fraction is applied at the old window width and the resize comes after it. ratio
        // keeps the last value given, for the steps that bring none.
        if (s.ratio >= 0) hub.update_width_with_ref("frame_38", "frame_34", ratio = s.ratio);
        lay_out(s.window);
        SCOPED_TRACE(::testing::Message() << "window " << s.window << ", fraction " << ratio);
        EXPECT_EQ(root.width(), s.window) << "nothing holds the window wider";
        EXPECT_GT(track->width(), s.window / 2) << "the track takes the row, whatever the fill had";
        // Cut to a whole number in the same way as the hub does it, so the comparison can be
        // exact.
        EXPECT_EQ(fill->width(), static_cast<int>(track->width() * ratio));
        EXPECT_EQ(fill->maximumWidth(), fill->minimumWidth());
    }
    EXPECT_TRUE(failures.empty());
}

TEST(MySignals, UnknownNamesAndWrongClassesAreReportedAndSkipped) {
    Form f;
    // Added after the table was taken: not a form object.
    auto* later = new QLabel(f.track);
    later->setObjectName("panel_label");
    struct Case {
        const char* name;
        std::function<void(MySignals&)> emit;
    } cases[] = {
        {"unknown name", [](MySignals& h) { h.update_text("no_such_label", "x"); }},
        {"text on a frame", [](MySignals& h) { h.update_text("frame_34", "x"); }},
        {"value on a label", [](MySignals& h) { h.update_value("label_7", 3); }},
        {"checked on a spin box", [](MySignals& h) { h.update_checked("CompactSpinBox", true); }},
        {"real value on a whole-number box", [](MySignals& h) { h.update_value_double("CompactSpinBox", 1.5); }},
        {"a widget a panel added later", [](MySignals& h) { h.update_text("panel_label", "x"); }},
        {"unknown reference", [](MySignals& h) { h.update_width_with_ref("frame_38", "nothing", 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the count of 1 below means one report for that update, neither
        // missed nor repeated.
        f.failures.clear();
        from_worker([&] { c.emit(*f.hub); });
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(f.failures.size(), 1u);
    }
    EXPECT_TRUE(later->text().isEmpty());
    EXPECT_EQ(f.spin->value(), 0);
    // The hub carries on.
    f.hub->update_text("label_7", "still works");
    EXPECT_EQ(f.label->text(), "still works");
}

// toast_request() is called directly, with no hub. Unknown levels fall back to the information
// preset. The help address is the base address, a language folder and the link: zh_CN becomes
// zh_cn, zh_TW and ja_JP stay as they are, and de_DE becomes en_US. An empty link gives no address
// at all.
TEST(MySignals, ToastPresetsTitleAndHelpAddress) {
    struct Case {
        const char* name;
        int level;
        QString link;
        QString language;
        ToastPreset preset;
        std::optional<QString> folder;  // of the help address; nullopt: no address
    } cases[] = {
        {"success, no link", 1, "", "zh_CN", ToastPreset::SUCCESS_DARK, std::nullopt},
        {"warning", 2, "", "zh_CN", ToastPreset::WARNING_DARK, std::nullopt},
        {"error", 3, "", "zh_CN", ToastPreset::ERROR_DARK, std::nullopt},
        {"info", 0, "", "zh_CN", ToastPreset::INFORMATION_DARK, std::nullopt},
        {"unknown level 4", 4, "", "zh_CN", ToastPreset::INFORMATION_DARK, std::nullopt},
        {"unknown level -1", -1, "", "zh_CN", ToastPreset::INFORMATION_DARK, std::nullopt},
        {"mainland Chinese folder", 3, "/QA/#vr_height", "zh_CN", ToastPreset::ERROR_DARK, "zh_cn"},
        {"Taiwan folder is the code", 0, "/QA/", "zh_TW", ToastPreset::INFORMATION_DARK, "zh_TW"},
        {"Japanese folder is the code", 0, "/QA/", "ja_JP", ToastPreset::INFORMATION_DARK, "ja_JP"},
        {"German reads English", 0, "/QA/", "de_DE", ToastPreset::INFORMATION_DARK, "en_US"},
        {"auto is the system language", 0, "/QA/", "auto", ToastPreset::INFORMATION_DARK, "zh_TW"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument is the system language. It counts only when the chosen language is
        // "auto", which is why that case ends in the zh_TW folder.
        const ToastRequest r = toast_request(c.level, "connect", "text", c.link, 2000, c.language, "zh_TW");
        EXPECT_EQ(r.preset, c.preset);
        EXPECT_EQ(r.title, "Tarvix:[connect]");
        EXPECT_EQ(r.duration, 2000);
        if (c.folder) {
            ASSERT_TRUE(r.help_address.has_value());
            EXPECT_EQ(*r.help_address, documentation_base_url() + *c.folder + c.link);
        } else {
            EXPECT_FALSE(r.help_address.has_value());
        }
    }
    // An empty category still leaves its brackets in the title.
    EXPECT_EQ(toast_request(0, "", "m", "", 0, "en_US", "en_US").title, "Tarvix:[]");
}

TEST(MySignals, ToastFromAWorkerReachesThePresenterOnTheGuiThread) {
    Form f;
    std::vector<ToastRequest> shown;
    std::thread::id shown_on;
    // The hub asks this function for the language, which picks the zh_cn folder of the help
    // address checked at the end.
    f.hub->set_language_source([] { return QString("zh_CN"); });
    f.hub->set_toast_presenter([&](const ToastRequest& r) {
        shown.push_back(r);
        // Records which thread runs the presenter. It must be the one that delivers the events,
        // not the worker that emitted the toast.
        shown_on = std::this_thread::get_id();
    });
    from_worker([&] { f.hub->show_toast(1, "calibrate", "校准成功", "/QA/#vr_height", 3000); });
    EXPECT_TRUE(shown.empty());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown_on, std::this_thread::get_id());
    EXPECT_EQ(shown[0].preset, ToastPreset::SUCCESS_DARK);
    EXPECT_EQ(shown[0].text, "校准成功");
    EXPECT_EQ(shown[0].duration, 3000);
    EXPECT_EQ(shown[0].help_address, documentation_base_url() + "zh_cn/QA/#vr_height");
}

TEST(MySignals, HotKeyFailureIsAWarningToastNamingTheCombination) {
    Form f;
    std::vector<ToastRequest> shown;
    f.hub->set_language_source([] { return QString("zh_CN"); });
    f.hub->set_toast_presenter([&](const ToastRequest& r) { shown.push_back(r); });
    // Called on the GUI thread, so the toast is there without sending posted events.
    report_hotkey_failure(*f.hub, {"control", "shift", "Banana"}, "no key is named Banana");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].preset, ToastPreset::WARNING_DARK);
    // The keys are joined with " + ". The comparison is for the whole text, so the reason passed
    // as the last argument must not appear in it. The prefix goes through the translator here as
    // well, so the check does not depend on the language installed.
    EXPECT_EQ(shown[0].text, QCoreApplication::translate("log", "快捷键注册失败：") + "control + shift + Banana");
}

TEST(MySignals, ToastIsShownOverTheMainWindow) {
    Form f;
    f.hub->set_language_source([] { return QString("en_US"); });
    from_worker([&] { f.hub->show_toast(2, "export", "no file", {}, 2000); });
    QCoreApplication::sendPostedEvents();
    // No presenter was set, so the hub makes a real Toast. Finding it among the root's descendants
    // shows that it belongs to the window the hub was given.
    const auto toasts = f.root.findChildren<Toast*>();
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts[0]->getTitle(), "Tarvix:[export]");
    EXPECT_TRUE(f.failures.empty());
}

}  // namespace
}  // namespace tarvix::ui
