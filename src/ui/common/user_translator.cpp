#include "ui/common/user_translator.h"

#include <QApplication>

#include <stdexcept>

#include "core/common/config.h"
#include "core/common/languages.h"

namespace tarvix {

QStringList UserTranslator::lang() { return support_lang(); }
QStringList UserTranslator::lang_name() { return support_lang_names(); }
QString UserTranslator::get_default_lang() { return tarvix::get_default_lang(); }

UserTranslator::UserTranslator(QApplication& application, TranslatorOptions options) : QWidget(nullptr), app(application) {
    for (const QString& code : lang()) {
        auto* t = new QTranslator(this);
        // A catalogue that does not load leaves its translator empty.
        (void)t->load(options.qm_folder + code + QStringLiteral(".qm"));
        user_Trans.insert(code, t);
    }
    const QString value = options.language ? *options.language : QString::fromStdString(setting().get(setting().language).text());
    install_trans(value);
}

UserTranslator::~UserTranslator() {
    for (QTranslator* t : std::as_const(user_Trans)) QCoreApplication::removeTranslator(t);
}

void UserTranslator::install_trans(const QString& k, RetranslatableWindow* root_widget) {
    const QString code = k == QLatin1String("auto") ? get_default_lang() : k;
    const auto it = user_Trans.constFind(code);
    if (it == user_Trans.constEnd()) throw std::invalid_argument("install_trans: no such language: " + k.toStdString());
    app.installTranslator(*it);
    if (!root_widget) return;
    root_widget->reTranslateUi();
    if (notice_) {
        notice_(this, QStringLiteral("Tarvix:[translate]"),
                QCoreApplication::translate("log", "切换语言，部分UI需要重启软件后生效！"), 3000);
    }
    Q_EMIT sig_translate();
}

const QTranslator* UserTranslator::translator(const QString& code) const { return user_Trans.value(code, nullptr); }

}  // namespace tarvix
