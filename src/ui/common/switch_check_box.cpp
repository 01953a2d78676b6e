/*
 * Sets up a check box whose size and accessible name suit the style sheet's switch.
 */
#include "ui/common/switch_check_box.h"

namespace tarvix {

MySwitchButton::MySwitchButton(QWidget* parent) : QCheckBox(parent) {
    setMinimumSize(40, 22);
    setMaximumSize(40, 22);
    setAccessibleName(QStringLiteral("r_swticth"));
    setText(QStringLiteral("OOOO"));
}

}  // namespace tarvix
