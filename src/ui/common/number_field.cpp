/*
 * Gives number fields a fixed C-based locale for checking and reading, whatever the system's, and
 * lets DecimalValidator take a comma as the decimal point.
 */
#include "ui/common/number_field.h"

#include <QLineEdit>
#include <QValidator>

namespace tarvix::ui {

QLocale number_field_locale() {
    QLocale c = QLocale::c();
    // Without the reject flag, "1,000" would parse as 1000.
    c.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return c;
}

void set_number_validator(QLineEdit* field, QValidator* validator) {
    validator->setLocale(number_field_locale());
    field->setValidator(validator);
}

DecimalValidator::DecimalValidator(double bottom, double top, int decimals, QObject* parent)
    : QDoubleValidator(bottom, top, decimals, parent) {
    setNotation(QDoubleValidator::StandardNotation);
    setLocale(number_field_locale());
}

QValidator::State DecimalValidator::validate(QString& input, int& pos) const {
    // One character replaces one, so pos stays right: "2,5" becomes "2.5".
    input.replace(QLatin1Char(','), QLatin1Char('.'));
    return QDoubleValidator::validate(input, pos);
}

std::optional<int> field_int(const QLineEdit* field) {
    const QLocale locale = field->validator() ? field->validator()->locale() : number_field_locale();
    bool ok = false;
    // Empty text, a fraction or a value beyond int leaves ok false, which gives nullopt.
    const int v = locale.toInt(field->text(), &ok);
    return ok ? std::optional(v) : std::nullopt;
}

}  // namespace tarvix::ui
