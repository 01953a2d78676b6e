// The rule file of the main style sheet: numbered rules in sheet order, each
// headed by "@rule N" (and "form-only" for a rule the theme base sheet leaves
// out). Text before the first marker is a comment and belongs to no sheet.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tarvix::style {

struct Rule {
    int number = 0;
    bool form_only = false;
    QString text;  // selectors and declaration block, as written
};

struct RuleFile {
    std::vector<Rule> rules;
    // The form's sheet (every rule) and the theme base sheet (the rest).
    QString form_sheet() const;
    QString base_sheet() const;
};

// Reads a rule file; on failure `error` says what is wrong (numbering out of
// order, a marker without a rule, an unknown marker word).
std::optional<RuleFile> parse_rules(const QString& text, QString* error);

}  // namespace tarvix::style
