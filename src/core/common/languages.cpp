/*
 * Maps a language code to its documentation folder and voice suffix, and picks a code from the
 * system locale, all from one table. The lookups go through find, and a miss falls back to English
 * instead of failing. A setting of "auto" has to pass through resolve_lang first if the system's
 * language is wanted, since the table has no such entry.
 */
#include "core/common/languages.h"

#include <QLocale>

namespace tarvix {

const std::array<LanguageEntry, 12> language_table = {{
    {"en_US", "English", "en_US", ".en"},
    {"zh_CN", "简体中文", "zh_cn", ""},
    {"zh_TW", "繁體中文", "zh_TW", ""},
    {"ja_JP", "日本語", "ja_JP", ".jp"},
    {"es_ES", "Español", "en_US", ".en"},
    {"fr_FR", "Français", "en_US", ".en"},
    {"de_DE", "Deutsch", "en_US", ".en"},
    {"ko_KR", "한국어", "en_US", ".en"},
    {"ru_RU", "Русский", "en_US", ".en"},
    {"pt_BR", "Português", "en_US", ".en"},
    {"it_IT", "Italiano", "en_US", ".en"},
    {"ar_SA", "العربية", "en_US", ".en"},
}};

namespace {
const LanguageEntry* find(const QString& code) {
    for (const LanguageEntry& e : language_table) {
        if (code == QLatin1String(e.code)) return &e;
    }
    return nullptr;
}
}  // namespace

QStringList support_lang() {
    QStringList out;
    for (const LanguageEntry& e : language_table) out << QString::fromLatin1(e.code);
    return out;
}

QStringList support_lang_names() {
    QStringList out;
    // The names hold text outside Latin-1, so they are decoded as UTF-8. Index i here belongs to
    // index i of support_lang, as both walk the same table.
    for (const LanguageEntry& e : language_table) out << QString::fromUtf8(e.display_name);
    return out;
}

QString doc_lang(const QString& code) {
    const LanguageEntry* e = find(code);
    return QString::fromLatin1(e ? e->doc_folder : "en_US");
}

QString voice_lang(const QString& code) {
    const LanguageEntry* e = find(code);
    return QString::fromLatin1(e ? e->voice_suffix : ".en");
}

// "en_GB" becomes en_US and "zh_HK" becomes zh_TW; other names must equal a code exactly, so "C"
// ends as en_US.
QString default_lang_for_locale(const QString& locale_name) {
    QString lang = locale_name;
    if (lang.startsWith(QLatin1String("en"))) lang = QStringLiteral("en_US");
    else if (lang.startsWith(QLatin1String("zh"))) lang = lang == QLatin1String("zh_CN") ? QStringLiteral("zh_CN") : QStringLiteral("zh_TW");
    if (find(lang) == nullptr) lang = QStringLiteral("en_US");
    return lang;
}

QString get_default_lang() { return default_lang_for_locale(QLocale::system().name()); }

QString resolve_lang(const QString& setting_value) {
    return setting_value == QLatin1String("auto") ? get_default_lang() : setting_value;
}

}  // namespace tarvix
