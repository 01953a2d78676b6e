// The English texts of the parameter pages: the compiled English catalogue
// of the bundle, with the pending lines of the branches not yet folded into
// it on top (the skeleton page's own labels, the form's link text).
#pragma once

#include <QCoreApplication>
#include <QTranslator>

#include <memory>

#include "ui/views/ui/tsv_translator_test_util.h"

namespace tarvix::ui::testing {

class ScopedEnglish {
public:
    ScopedEnglish() {
        loaded_ = catalogue_.load(QStringLiteral(":/tarvix/i18n/qm_files/en_US.qm"));
        loaded_ = loaded_ && pending_.load_tsv(QStringLiteral(TARVIX_SOURCE_DIR "/resources/i18n/pending/ui-params.tsv"));
        loaded_ = loaded_ && form_.load_tsv(QStringLiteral(TARVIX_SOURCE_DIR "/resources/i18n/pending/ui-form.tsv"));
        for (QTranslator* t : {static_cast<QTranslator*>(&catalogue_), static_cast<QTranslator*>(&pending_),
                               static_cast<QTranslator*>(&form_)})
            QCoreApplication::installTranslator(t);
    }
    ~ScopedEnglish() {
        for (QTranslator* t : {static_cast<QTranslator*>(&form_), static_cast<QTranslator*>(&pending_),
                               static_cast<QTranslator*>(&catalogue_)})
            QCoreApplication::removeTranslator(t);
    }
    // Whether every catalogue loaded.
    bool loaded() const { return loaded_; }
    ScopedEnglish(const ScopedEnglish&) = delete;
    ScopedEnglish& operator=(const ScopedEnglish&) = delete;

private:
    bool loaded_ = true;
    QTranslator catalogue_;
    TsvTranslator pending_;
    TsvTranslator form_;
};

}  // namespace tarvix::ui::testing
