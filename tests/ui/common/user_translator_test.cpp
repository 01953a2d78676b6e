/*
 * Checks how a UserTranslator switches the running application's language: what it installs when
 * built, what a switch does and in which order, and what a bad code or a bad catalogue leaves
 * behind. The tests see the language through one probe string, looked up anew on each use, so its
 * result shows which translators are installed at that moment. A recording window, a signal
 * counter and a notice callback observe each switch. The application object is shared by the
 * tests, while each test builds its own translator on it.
 */
#include "ui/common/user_translator.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace tarvix {
namespace {

// The source text is itself Chinese, and translate() returns the source when no installed
// translator has an entry. The Chinese result therefore appears under zh_CN and also when the
// chosen catalogue is empty.
QString switch_text() { return QCoreApplication::translate("log", "切换语言，部分UI需要重启软件后生效！"); }

// A window that records what it showed at each re-translation.
class RecordingWindow : public RetranslatableWindow {
public:
    // Looks the text up during the call, so each entry keeps the language in force at that
    // re-translation, and the list's size counts the re-translations.
    void reTranslateUi() override { shown << switch_text(); }
    QStringList shown;
};

// Counts the emissions of sig_translate.
struct SignalCount {
    // Counting starts here, so earlier switches are left out. `context` is the receiver: when the
    // struct goes, the connection goes with it, and the lambda can't run on a dead `this`.
    explicit SignalCount(UserTranslator& t) { QObject::connect(&t, &UserTranslator::sig_translate, &context, [this] { ++n; }); }
    int count() const { return n; }
    QObject context;
    int n = 0;
};

// One call of the switch notice, kept so that its arguments can be checked after install_trans has
// returned.
struct Notice {
    QWidget* parent;
    QString title;
    QString text;
    int duration;
};

class UserTranslatorTest : public ::testing::Test {
protected:
    // Needs a QApplication created before the test runs, since qApp is dereferenced without a
    // check.
    QApplication& app() { return *qApp; }
};

TEST_F(UserTranslatorTest, ConstructionInstallsTheConfiguredLanguageQuietly) {
    UserTranslator trans(app(), {.language = QStringLiteral("en_US")});
    SignalCount translated(trans);
    int notices = 0;
    trans.set_switch_notice([&](QWidget*, const QString&, const QString&, int) { ++notices; });
    EXPECT_EQ(switch_text(), QStringLiteral("Switch language, some UI needs software restart to take effect!"));
    EXPECT_EQ(translated.count(), 0);
    EXPECT_EQ(notices, 0);
    // The codes and the display names must stay equal in number; adding a language changes both
    // figures.
    EXPECT_EQ(UserTranslator::lang().size(), 12);
    EXPECT_EQ(UserTranslator::lang_name().size(), 12);
}

TEST_F(UserTranslatorTest, SwitchRetranslatesThenNotifiesThenSignals) {
    UserTranslator trans(app(), {.language = QStringLiteral("zh_CN")});
    RecordingWindow window;
    QStringList order;
    std::vector<Notice> notices;
    trans.set_switch_notice([&](QWidget* parent, const QString& title, const QString& text, int duration) {
        notices.push_back({parent, title, text, duration});
        order << QStringLiteral("notice");
    });
    // Records the probe text at emission too: the entry "signal:" plus the English text proves
    // that the new language is already in force when listeners hear of the switch.
    QObject::connect(&trans, &UserTranslator::sig_translate, [&] { order << QStringLiteral("signal:") + switch_text(); });

    trans.install_trans(QStringLiteral("en_US"), &window);
    // Stops the test here on a wrong count, because the next lines index the first entry.
    ASSERT_EQ(window.shown.size(), 1);
    EXPECT_EQ(window.shown[0], QStringLiteral("Switch language, some UI needs software restart to take effect!"));
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].parent, &trans);
    EXPECT_EQ(notices[0].title, QStringLiteral("Tarvix:[translate]"));
    EXPECT_EQ(notices[0].text, window.shown[0]) << "the notice is in the new language";
    EXPECT_EQ(notices[0].duration, 3000);
    EXPECT_EQ(order, (QStringList{QStringLiteral("notice"), QStringLiteral("signal:") + window.shown[0]}));

    trans.install_trans(QStringLiteral("zh_CN"), &window);
    EXPECT_EQ(window.shown.last(), QStringLiteral("切换语言，部分UI需要重启软件后生效！")) << "back to the first language";
    trans.install_trans(QStringLiteral("en_US"), &window);
    EXPECT_EQ(window.shown.last(), QStringLiteral("Switch language, some UI needs software restart to take effect!"));
}

TEST_F(UserTranslatorTest, AutoInstallsTheSystemLanguageAndStillRunsAFullSwitch) {
    const QString system = UserTranslator::get_default_lang();
    ASSERT_TRUE(UserTranslator::lang().contains(system));
    UserTranslator trans(app(), {.language = QStringLiteral("zh_CN")});
    RecordingWindow window;
    trans.install_trans(system, &window);
    // Puts Chinese between the two installs, so that on a system with another language "auto" has
    // to bring the text back rather than merely leave it.
    trans.install_trans(QStringLiteral("zh_CN"), &window);
    trans.install_trans(QStringLiteral("auto"), &window);
    EXPECT_EQ(window.shown[2], window.shown[0]) << "auto shows what the system language shows";

    SignalCount translated(trans);
    trans.install_trans(system, &window);
    trans.install_trans(QStringLiteral("auto"), &window);
    // Three switches before the counter was made and two after it: the window has five entries,
    // the counter only two.
    EXPECT_EQ(window.shown.size(), 5);
    EXPECT_EQ(translated.count(), 2) << "no text changes, yet the switch runs";
}

TEST_F(UserTranslatorTest, AnUnknownCodeFailsBeforeAnythingIsInstalled) {
    UserTranslator trans(app(), {.language = QStringLiteral("zh_CN")});
    RecordingWindow window;
    SignalCount translated(trans);
    EXPECT_THROW(trans.install_trans(QStringLiteral("xx_XX"), &window), std::invalid_argument);
    // Differs from the valid en_US only in case, and must be refused just like a code that doesn't
    // exist.
    EXPECT_THROW(trans.install_trans(QStringLiteral("en_us"), &window), std::invalid_argument) << "codes are case-sensitive";
    EXPECT_TRUE(window.shown.isEmpty());
    EXPECT_EQ(translated.count(), 0);
    EXPECT_EQ(switch_text(), QStringLiteral("切换语言，部分UI需要重启软件后生效！"));
}

TEST_F(UserTranslatorTest, AnUnloadableCatalogueLeavesItsTranslatorEmpty) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Every catalogue but the English one; en_US.qm is not a catalogue at all.
    for (const QString& code : UserTranslator::lang()) {
        const QString target = dir.filePath(code + QStringLiteral(".qm"));
        if (code == QLatin1String("en_US")) {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The file exists and can be read, so the load fails on its content and not on a
            // missing path.
            f.write("not a catalogue");
        } else {
            ASSERT_TRUE(QFile::copy(QStringLiteral(":/tarvix/i18n/qm_files/") + code + QStringLiteral(".qm"), target));
        }
    }
    UserTranslator trans(app(), {.qm_folder = dir.path() + QLatin1Char('/'), .language = QStringLiteral("zh_CN")});
    // A failed load still leaves a translator object for the code, one without messages, so the
    // pointer can be used.
    EXPECT_TRUE(trans.translator(QStringLiteral("en_US"))->isEmpty());
    EXPECT_FALSE(trans.translator(QStringLiteral("zh_CN"))->isEmpty());
    RecordingWindow window;
    SignalCount translated(trans);
    trans.install_trans(QStringLiteral("en_US"), &window);
    // With no English entry the lookup falls back to the Chinese source. value(0) gives an empty
    // string if the window was never re-translated, so the check fails instead of reading out of
    // range.
    EXPECT_EQ(window.shown.value(0), QStringLiteral("切换语言，部分UI需要重启软件后生效！")) << "the text stays as it was";
    EXPECT_EQ(translated.count(), 1) << "the switch still runs";
}

TEST_F(UserTranslatorTest, EveryCatalogueOfTheBundleLoads) {
    for (const QString& code : UserTranslator::lang()) {
        QTranslator t;
        // Loads each file directly, apart from UserTranslator, so that a failure names the broken
        // catalogue.
        EXPECT_TRUE(t.load(QStringLiteral(":/tarvix/i18n/qm_files/") + code + QStringLiteral(".qm"))) << code.toStdString();
    }
    UserTranslator trans(app(), {.language = QStringLiteral("zh_CN")});
    for (const char* code : {"en_US", "zh_CN"}) EXPECT_FALSE(trans.translator(QString::fromLatin1(code))->isEmpty()) << code;
}

// Qt's own Arabic catalogue asks for a right-to-left layout; the window
// stays left to right in every language, also after a switch there and back.
TEST_F(UserTranslatorTest, QtsRightToLeftCatalogueLeavesTheLayoutLeftToRight) {
    UserTranslator trans(app(), {.language = QStringLiteral("ar_SA")});
    QCoreApplication::processEvents();  // the language change is an event
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    RecordingWindow window;
    // Starting from Arabic, this leaves it for English and then returns, checking the direction
    // after each step once the posted language events have been handled.
    for (const char* code : {"en_US", "ar_SA"}) {
        trans.install_trans(QString::fromLatin1(code), &window);
        QCoreApplication::processEvents();
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << code;
    }
    trans.install_trans(QStringLiteral("zh_CN"), &window);
}

}  // namespace
}  // namespace tarvix
