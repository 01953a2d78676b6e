// MySwitchButton: an on/off switch, an ordinary check box that the main style
// sheet draws as a sliding toggle through its accessible name "r_swticth".
// Fixed at 40 x 22 px; its text "OOOO" is never visible. GUI thread only.
#pragma once

#include <QCheckBox>

namespace tarvix {

class MySwitchButton : public QCheckBox {
    Q_OBJECT

public:
    explicit MySwitchButton(QWidget* parent = nullptr);
};

}  // namespace tarvix
