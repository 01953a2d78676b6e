/*
 * Loads the program's catalogues up front and Qt's own on demand, and switches language by
 * installing a pair of them on the application. The constructor and later switches both go through
 * install_trans, which checks the code, installs Qt's catalogue and then the program's. Only a
 * call with a root window goes on to refresh texts, show the notice and emit the signal.
 */
#include "ui/common/user_translator.h"

#include <QApplication>
#include <QLibraryInfo>

#include <stdexcept>

#include "core/common/config.h"
#include "core/common/languages.h"

namespace tarvix {

QStringList UserTranslator::lang() { return support_lang(); }
QStringList UserTranslator::lang_name() { return support_lang_names(); }
QString UserTranslator::get_default_lang() { return tarvix::get_default_lang(); }

QString UserTranslator::qt_catalogue_name(const QString& code) {
    // Qt names its catalogues by language, and by country only where it has several.
    static const QStringList by_country = {QStringLiteral("pt_BR"), QStringLiteral("zh_CN"), QStringLiteral("zh_TW")};
    // Codes outside the list lose everything from the first underscore: de_DE gives qtbase_de.
    return QStringLiteral("qtbase_") + (by_country.contains(code) ? code : code.section(QLatin1Char('_'), 0, 0));
}

UserTranslator::UserTranslator(QApplication& application, TranslatorOptions options)
    : QWidget(nullptr),
      app(application),
      qt_qm_folder_(options.qt_qm_folder ? *options.qt_qm_folder : QLibraryInfo::path(QLibraryInfo::TranslationsPath)) {
    for (const QString& code : lang()) {
        auto* t = new QTranslator(this);
        // A catalogue that does not load leaves its translator empty.
        (void)t->load(options.qm_folder + code + QStringLiteral(".qm"));
        user_Trans.insert(code, t);
    }
    // The window is laid out left to right in every language. Set once, the
    // direction is no longer taken from a catalogue: Qt's own Arabic one asks
    // for right to left.
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    const QString value = options.language ? *options.language : QString::fromStdString(setting().get(setting().language).text());
    // A configured value that is neither "auto" nor a known code throws out of the constructor, so
    // no object comes into being.
    install_trans(value);
}

UserTranslator::~UserTranslator() {
    // The translators are children of this widget and are deleted after this body, so they leave
    // the application first. Removing one that was never installed does nothing.
    for (QTranslator* t : std::as_const(user_Trans)) QCoreApplication::removeTranslator(t);
    if (qt_installed_ != nullptr) QCoreApplication::removeTranslator(qt_installed_);
}

void UserTranslator::install_qt_catalogue(const QString& code) {
    auto found = qt_trans_.find(code);
    if (found == qt_trans_.end()) {
        auto* t = new QTranslator(this);
        if (!t->load(qt_catalogue_name(code), qt_qm_folder_)) {
            delete t;
            t = nullptr;
        }
        // A failed load is stored as null too, so a later switch to this code does not try the
        // files again.
        found = qt_trans_.insert(code, t);
    }
    // Removing first also keeps a repeated install of the same language from entering this
    // catalogue twice.
    if (qt_installed_ != nullptr) QCoreApplication::removeTranslator(qt_installed_);
    qt_installed_ = *found;
    if (qt_installed_ != nullptr) app.installTranslator(qt_installed_);
}

void UserTranslator::install_trans(const QString& k, RetranslatableWindow* root_widget) {
    const QString code = k == QLatin1String("auto") ? get_default_lang() : k;
    const auto it = user_Trans.constFind(code);
    if (it == user_Trans.constEnd()) throw std::invalid_argument("install_trans: no such language: " + k.toStdString());
    // Qt's catalogue goes in before the program's, which is then searched first for a text both
    // contain.
    install_qt_catalogue(code);
    app.installTranslator(*it);
    if (!root_widget) return;
    root_widget->reTranslateUi();
    if (notice_) {
        // The text is looked up after the install, so the notice comes in the new language if its
        // catalogue has it.
        notice_(this, QStringLiteral("Tarvix:[translate]"),
                QCoreApplication::translate("log", "切换语言，部分UI需要重启软件后生效！"), 3000);
    }
    Q_EMIT sig_translate();
}

const QTranslator* UserTranslator::translator(const QString& code) const { return user_Trans.value(code, nullptr); }

}  // namespace tarvix
