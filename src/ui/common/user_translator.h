// UserTranslator: the twelve interface translations and the language switch.
//
// Built once at start-up, after the application, the resource bundle and the
// settings object exist and before any translated widget: it loads one
// QTranslator per language of support_lang from ":/tarvix/i18n/qm_files/"
// and installs the configured one. Translators stay loaded and installed for
// the whole run; the one installed last wins (Qt searches the most recent
// first), so a switch only installs again. A catalogue that does not load
// leaves its translator empty, and installing it changes no text.
//
// GUI thread only. The widget is never shown; it is the parent of the toast
// the switch shows.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QApplication;

namespace tarvix {

// A window that re-sets all its texts from the translation installed now.
class RetranslatableWindow {
public:
    virtual ~RetranslatableWindow() = default;
    virtual void reTranslateUi() = 0;
};

struct TranslatorOptions {
    // Folder of the compiled catalogues, <code>.qm each.
    QString qm_folder = QStringLiteral(":/tarvix/i18n/qm_files/");
    // The setting value to install at construction; unset: setting().language.
    std::optional<QString> language;
    // Folder of Qt's own catalogues (qtbase_<lang>.qm, the texts of Qt's
    // dialogs); unset: the folder of the Qt in use.
    std::optional<QString> qt_qm_folder = std::nullopt;
};

class UserTranslator : public QWidget {
    Q_OBJECT

public:
    // Shows the switch's notice: a toast with this parent, title and text,
    // for `duration_ms`, in the dark information look at the top middle of
    // the screen. The window wires it to the toasts.
    using SwitchNotice = std::function<void(QWidget* parent, const QString& title, const QString& text, int duration_ms)>;

    // support_lang and support_lang_names, in their fixed order.
    static QStringList lang();
    static QStringList lang_name();
    // The language of the system locale, one of lang(): stands in for "auto".
    static QString get_default_lang();

    explicit UserTranslator(QApplication& app, TranslatorOptions options = {});
    ~UserTranslator() override;

    // Installs language `k` ("auto" or a code of lang(); anything else throws
    // std::invalid_argument before anything is installed). With a root
    // window it then re-translates that window, shows the switch notice
    // ("Tarvix:[translate]", 3000 ms) and emits sig_translate, in this order.
    void install_trans(const QString& k, RetranslatableWindow* root_widget = nullptr);

    void set_switch_notice(SwitchNotice notice) { notice_ = std::move(notice); }

    // The translator of a code (for tests and diagnostics); null for others.
    const QTranslator* translator(const QString& code) const;
    // Qt's own catalogue installed with the language now; null before the
    // first install and where the Qt in use has none for it.
    const QTranslator* qt_translator() const { return qt_installed_; }

    // "qtbase_fr", "qtbase_pt_BR": the name of Qt's catalogue for a code of lang().
    static QString qt_catalogue_name(const QString& code);

Q_SIGNALS:
    void sig_translate();

private:
    QApplication& app;
    QMap<QString, QTranslator*> user_Trans;
    SwitchNotice notice_;
    // Qt's catalogues, loaded when their language is first installed; one is
    // installed at a time, since a catalogue that lacks a text must not let
    // the language before it show through.
    void install_qt_catalogue(const QString& code);
    QString qt_qm_folder_;
    QMap<QString, QTranslator*> qt_trans_;
    QTranslator* qt_installed_ = nullptr;
};

}  // namespace tarvix
