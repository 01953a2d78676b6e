// Folding translations into Qt .ts catalogues.
//
// A pending line is "context<TAB>Chinese source<TAB>English", with "\t",
// "\n" and "\\" escapes inside the texts. Folding gives each message of that
// context and source its English in the English catalogue and its source in
// the simplified Chinese one (the source language maps onto itself), and
// marks them finished. Messages the catalogue does not hold yet (lupdate has
// not seen their code) are left for a later fold.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace tarvix::i18n {

struct PendingText {
    QString context;
    QString source;
    QString english;
};

// Parses pending lines; blank lines and lines starting with "#" are skipped.
// A line without exactly three fields is reported in `errors` ("file:line").
std::vector<PendingText> parse_pending(const QString& text, const QString& file_name, QStringList* errors);

using TextKey = std::pair<QString, QString>;  // context and source

struct FoldResult {
    QByteArray ts;          // the catalogue, rewritten
    int filled = 0;         // messages whose translation was set or changed
    QStringList not_found;  // "context / source" of texts the catalogue lacks
    std::set<TextKey> held;  // the texts it holds, now with their translation
};

// Sets the English text, or for the Chinese catalogue the source itself, on
// every matching message of a .ts document. The Chinese side fills only
// unfinished messages: a finished Chinese translation (of a text whose source
// is English) was written in the catalogue and is kept.
enum class Side { english, chinese };
std::optional<FoldResult> fold(const QByteArray& ts, const std::vector<PendingText>& texts, Side side, QString* error);

// What is left of a pending file once its texts are folded: its lines without
// those of the texts in `folded` (context and source). Nothing is left, and
// the file goes, once no text remains; until then its comments stay with it.
std::optional<QString> unfolded_rest(const QString& text, const std::set<TextKey>& folded);

}  // namespace tarvix::i18n
