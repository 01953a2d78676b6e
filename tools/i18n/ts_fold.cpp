/*
 * Reads pending translation lines, writes their texts into the DOM of a .ts catalogue and works
 * out which lines are still pending. Parsing and the later trimming of a pending file both read a
 * line through text_of, so they agree on its key, the unescaped context and source. fold reports
 * the keys a catalogue holds, and the caller builds from them the set that unfolded_rest takes
 * out. No function here touches a file; all work on text handed in.
 */
#include "i18n/ts_fold.h"

#include <QDomDocument>

#include <map>

namespace tarvix::i18n {

namespace {

// Works in one pass, so an escaped backslash followed by t stays a backslash and a letter and does
// not become a tab. An unknown escape loses its backslash; a single one at the very end is kept.
QString unescape(const QString& field) {
    QString out;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field[i];
        if (c == QLatin1Char('\\') && i + 1 < field.size()) {
            const QChar n = field[++i];
            if (n == QLatin1Char('t')) {
                out += QLatin1Char('\t');
            } else if (n == QLatin1Char('n')) {
                out += QLatin1Char('\n');
            } else {
                out += n;
            }
        } else {
            out += c;
        }
    }
    return out;
}

bool is_comment_or_blank(QString line) {
    // The line is a copy, so the caller's keeps its carriage return. The # counts only in the
    // first column; after a space the line is read as a text.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'));
}

// The text of a pending line, if it is one: context, source and English.
std::optional<PendingText> text_of(QString line) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    const QStringList fields = line.split(QLatin1Char('\t'));
    // Split before unescaping, so an escaped tab inside a text does not separate fields. Context
    // and source must not be empty, but the English may be.
    if (fields.size() != 3 || fields[0].isEmpty() || fields[1].isEmpty()) return std::nullopt;
    return PendingText{unescape(fields[0]), unescape(fields[1]), unescape(fields[2])};
}

}  // namespace

std::vector<PendingText> parse_pending(const QString& text, const QString& file_name, QStringList* errors) {
    std::vector<PendingText> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (is_comment_or_blank(lines[i])) continue;
        if (auto t = text_of(lines[i])) {
            out.push_back(std::move(*t));
        } else {
            *errors << QStringLiteral("%1:%2: not context, Chinese and English separated by tabs").arg(file_name).arg(i + 1);
        }
    }
    return out;
}

std::optional<QString> unfolded_rest(const QString& text, const std::set<TextKey>& folded) {
    QStringList kept;
    bool any_text = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Lines are kept exactly as read, carriage returns included, so a text with nothing folded
        // comes back unchanged if it still holds a pending line, and the caller can compare the
        // two.
        if (is_comment_or_blank(line)) {
            kept << line;
            continue;
        }
        const auto t = text_of(line);
        if (t && folded.count({t->context, t->source})) continue;
        kept << line;  // a text still to fold, or a line its author must mend
        any_text = true;
    }
    if (!any_text) return std::nullopt;
    return kept.join(QLatin1Char('\n'));
}

std::optional<FoldResult> fold(const QByteArray& ts, const std::vector<PendingText>& texts, Side side, QString* error) {
    QDomDocument doc;
    const auto parsed = doc.setContent(ts);
    if (!parsed) {
        *error = QStringLiteral("not a .ts catalogue");
        return std::nullopt;
    }
    std::map<std::pair<QString, QString>, QString> wanted;
    // When the same context and source come twice, the later line wins.
    for (const PendingText& t : texts) wanted[{t.context, t.source}] = side == Side::english ? t.english : t.source;
    std::map<std::pair<QString, QString>, bool> met;

    FoldResult result;
    const QDomNodeList contexts = doc.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement m = context.firstChildElement(QStringLiteral("message")); !m.isNull();
             m = m.nextSiblingElement(QStringLiteral("message"))) {
            const QString source = m.firstChildElement(QStringLiteral("source")).text();
            const auto it = wanted.find({name, source});
            if (it == wanted.end()) continue;
            // Noted before the test for finished messages, so a text whose translation is already
            // there still counts as held. Several messages may share one key, and each is handled.
            met[it->first] = true;
            QDomElement translation = m.firstChildElement(QStringLiteral("translation"));
            if (translation.isNull()) {
                translation = doc.createElement(QStringLiteral("translation"));
                m.appendChild(translation);
            }
            // Any type attribute, such as unfinished, or an empty translation makes the message
            // open for filling.
            const bool finished = !translation.hasAttribute(QStringLiteral("type")) && !translation.text().isEmpty();
            // A finished English translation that differs is replaced by the pending one.
            if (finished && (side == Side::chinese || translation.text() == it->second)) continue;
            while (translation.hasChildNodes()) translation.removeChild(translation.firstChild());
            // The old children are gone by now, so this text becomes the whole translation;
            // removing type then marks it finished.
            translation.appendChild(doc.createTextNode(it->second));
            translation.removeAttribute(QStringLiteral("type"));
            ++result.filled;
        }
    }
    // Walks the map, not the list, so a text given twice is reported once.
    for (const auto& [key, value] : wanted) {
        if (met.count(key)) {
            result.held.insert(key);
        } else {
            result.not_found << key.first + QStringLiteral(" / ") + key.second;
        }
    }
    result.ts = doc.toByteArray(4);
    return result;
}

}  // namespace tarvix::i18n
