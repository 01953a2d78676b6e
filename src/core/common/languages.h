// The interface languages and what they map to.
//
// support_lang (the twelve codes, in the order of the language selector),
// their display names, the documentation folder of each code (doc_lang) and
// the suffix of its voice prompts (voice_lang); both maps know "auto" and
// give the English entry for any code they lack.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <string_view>

namespace tarvix {

struct LanguageEntry {
    const char* code;
    const char* display_name;  // UTF-8
    const char* doc_folder;
    const char* voice_suffix;
};

extern const std::array<LanguageEntry, 12> language_table;

QStringList support_lang();
QStringList support_lang_names();
// The documentation folder for a code ("zh_CN" gives "zh_cn"); "en_US" for
// "auto" and every code without documentation of its own.
QString doc_lang(const QString& code);
// The voice-prompt suffix (".en", ".jp" or empty for Chinese); ".en" for
// "auto" and unknown codes.
QString voice_lang(const QString& code);

// The language of a system locale name ("de_AT", "zh_HK", "C"): one of
// support_lang.
QString default_lang_for_locale(const QString& locale_name);
// The language of the system locale (QLocale::system()); stands in for the
// setting value "auto".
QString get_default_lang();
// The setting value with "auto" resolved.
QString resolve_lang(const QString& setting_value);

}  // namespace tarvix
