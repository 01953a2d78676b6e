// The window's number fields (ports, offsets, angles, frame numbers) in one
// fixed form under every system locale: digits, a '.' for the decimals, no
// group separators. The program shows its numbers that way everywhere, and
// a field whose validator followed the system would let "0,5" or "1.000"
// through to a reader that takes neither. GUI thread.
#pragma once

#include <QDoubleValidator>
#include <QLocale>

#include <optional>

class QLineEdit;
class QValidator;

namespace tarvix::ui {

// The C locale that refuses group separators.
QLocale number_field_locale();

// Gives `validator` that locale and puts it on `field` (the field does not
// take ownership; parent the validator as usual).
void set_number_validator(QLineEdit* field, QValidator* validator);

// A decimal field's validator in that form that takes a ',' typed for the
// decimal mark as the '.' itself, so "0,5" from a comma-decimal keyboard
// reads 0.5 rather than losing its comma to "05".
class DecimalValidator : public QDoubleValidator {
public:
    DecimalValidator(double bottom, double top, int decimals, QObject* parent);
    State validate(QString& input, int& pos) const override;
};

// The field's text as a whole number, read in its validator's locale (the
// fixed one when it has none); none for a text that is not one there.
std::optional<int> field_int(const QLineEdit* field);

}  // namespace tarvix::ui
