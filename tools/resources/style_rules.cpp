/*
 * Parses a numbered rule file line by line and joins the stored rules into two style sheets. A
 * marker line closes the rule before it and opens the next, while other lines gather in a shared
 * body until that close. Parsing stops at the first error, and both sheets are built afresh from
 * the stored rules on each call.
 */
#include "style_rules.h"

#include <QRegularExpression>

namespace tarvix::style {

namespace {

// Keeps file order and ends each rule with a newline; no rules give an empty string.
QString join(const std::vector<Rule>& rules, bool with_form_only) {
    QString out;
    for (const Rule& r : rules) {
        if (r.form_only && !with_form_only) continue;
        out += r.text;
        out += QLatin1Char('\n');
    }
    return out;
}

}  // namespace

QString RuleFile::form_sheet() const { return join(rules, true); }
QString RuleFile::base_sheet() const { return join(rules, false); }

// `error` must not be null: it is written through on failure and left untouched on success.
std::optional<RuleFile> parse_rules(const QString& text, QString* error) {
    static const QRegularExpression marker(QStringLiteral("^@rule\\s+(\\d+)(?:\\s+(\\S+))?\\s*$"));
    RuleFile file;
    Rule* current = nullptr;
    QStringList body;
    // Stores the gathered body in the open rule and empties it for the next one. Before the first
    // marker there is no open rule, so it succeeds without doing anything.
    auto close_rule = [&]() -> bool {
        if (!current) return true;
        while (!body.isEmpty() && body.last().trimmed().isEmpty()) body.removeLast();
        if (body.isEmpty()) {
            *error = QStringLiteral("rule %1 has no text").arg(current->number);
            return false;
        }
        current->text = body.join(QLatin1Char('\n'));
        body.clear();
        return true;
    };
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const auto m = marker.match(line);
        if (m.hasMatch()) {
            if (!close_rule()) return std::nullopt;
            Rule rule;
            // A number too large for `int` reads as 0 and so fails the order check below.
            rule.number = m.captured(1).toInt();
            const QString word = m.captured(2);
            if (!word.isEmpty() && word != QLatin1String("form-only")) {
                *error = QStringLiteral("line %1: unknown marker word \"%2\"").arg(i + 1).arg(word);
                return std::nullopt;
            }
            rule.form_only = !word.isEmpty();
            // Numbering starts at 1 without gaps or repeats: after two stored rules only 3 is
            // accepted.
            const int expected = static_cast<int>(file.rules.size()) + 1;
            if (rule.number != expected) {
                *error = QStringLiteral("line %1: rule %2 where rule %3 was due").arg(i + 1).arg(rule.number).arg(expected);
                return std::nullopt;
            }
            file.rules.push_back(rule);
            // Growing the vector can move its elements, so the pointer is taken again after each
            // push.
            current = &file.rules.back();
        } else if (current) {
            // Drops blank lines ahead of a rule's text but keeps those inside it.
            if (!body.isEmpty() || !line.trimmed().isEmpty()) body << line;
        } else if (line.startsWith(QLatin1Char('@'))) {
            *error = QStringLiteral("line %1: malformed marker").arg(i + 1);
            return std::nullopt;
        }
    }
    // No marker follows the last rule, so it is closed here.
    if (!close_rule()) return std::nullopt;
    return file;
}

}  // namespace tarvix::style
