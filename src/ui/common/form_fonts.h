// The main window's form and style sheet ask for Windows fonts ("Segoe UI",
// "Microsoft YaHei"), which this platform does not have; Qt would fall back
// to its widest common sans-serif and clip captions sized for them. Each is
// replaced, for this program alone, by the packaged font that fits the
// form's captions best (scripts/install brings them), with a second choice
// where the first may be missing.
#pragma once

#include <QString>
#include <QStringList>

#include <future>
#include <thread>
#include <vector>

namespace tarvix::ui {

// The families put in place of each Windows family, first choice first.
struct FontSubstitute {
    const char* family;
    QStringList substitutes;
};
const std::vector<FontSubstitute>& form_font_substitutes();

// The families of the style sheet's universal rule, in its order.
QStringList form_font_families();

// Registers the substitutes with QFont (the GUI application exists); once at
// start-up, before the main window is built.
void substitute_form_fonts();

// The font work of start-up on a thread of its own: fontconfig's own start
// (its configuration and caches read) once the application exists, then,
// once the splash has drawn, the application fonts'
// registration, the font database's population and the fallback families of
// the form's fonts for Latin and Han text. Done in the steps that need them,
// they held up the window's step; here they overlap the steps
// before the window (the splash, which draws through the font database, is
// not kept waiting for them). Every function of QFontDatabase may be called
// from any thread, and the population and the fallback lists serve every
// thread; only the font engines are each thread's own.
class FontWarmUp {
public:
    // `mono_font` is the resource path of the monospace font.
    explicit FontWarmUp(QString mono_font);
    ~FontWarmUp();  // waits for the thread; what was not begun is left
    FontWarmUp(const FontWarmUp&) = delete;
    FontWarmUp& operator=(const FontWarmUp&) = delete;

    // The GUI application exists (and nothing waits for the font database
    // now): puts the form's substitutes in place and lets the thread register
    // the fonts and populate the database.
    void begin_qt_work();
    // The monospace font's id (-1 when it could not be registered), once the
    // application fonts are registered; after begin_qt_work().
    int mono_font_id();

private:
    void run(const QString& mono_font);

    std::promise<bool> app_ready_;
    std::promise<int> registered_;
    std::shared_future<int> mono_font_id_;
    bool app_ready_set_ = false;
    std::thread thread_;
};

}  // namespace tarvix::ui
