// The English texts of the parameter pages: the bundle's compiled English
// catalogue, as the program loads it.
#pragma once

#include <QCoreApplication>
#include <QTranslator>

namespace tarvix::ui::testing {

class ScopedEnglish {
public:
    ScopedEnglish() {
        loaded_ = catalogue_.load(QStringLiteral(":/tarvix/i18n/qm_files/en_US.qm"));
        QCoreApplication::installTranslator(&catalogue_);
    }
    ~ScopedEnglish() { QCoreApplication::removeTranslator(&catalogue_); }
    // Whether the catalogue loaded.
    bool loaded() const { return loaded_; }
    ScopedEnglish(const ScopedEnglish&) = delete;
    ScopedEnglish& operator=(const ScopedEnglish&) = delete;

private:
    bool loaded_ = false;
    QTranslator catalogue_;
};

}  // namespace tarvix::ui::testing
