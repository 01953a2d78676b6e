// The node detail panel: the live state of the selected tracker slot (name,
// status dot, Shutdown button, battery, link quality, the two radio signal
// strengths, the relative magnetic field with its scale, and the averaged
// accelerometer and gyroscope readings).
//
// GUI thread only; the hardware panel hands it each refresh pass's record
// through update_value and switches its visibility. The controller connects
// l_shutdown's clicked signal.
#pragma once

#include <QFrame>
#include <QList>
#include <QString>

#include <array>
#include <utility>
#include <vector>

#include "core/common/hardware_view.h"

class QBoxLayout;
class QLabel;
class QLayout;
class QPushButton;

namespace tarvix::ui {

class HardwarePanel;

class HardwareDetailInfoPanel : public QFrame {
    Q_OBJECT

public:
    // Adds itself to `parent_lay` and hides. `hardware_panel` names the slot
    // (get_node_name); may be null in tests, which then see the slot number.
    HardwareDetailInfoPanel(QWidget* parent, QBoxLayout* parent_lay, HardwarePanel* hardware_panel);

    // (layout, frame): a frame with a horizontal or vertical box layout.
    static std::pair<QBoxLayout*, QFrame*> gen_Box(QWidget* p, bool h_box = true, const QString& acc_name = {},
                                                   int space = 6, int margin_left_right = 6, int margin_top = 0,
                                                   int margin_bottom = 0);
    static void hBox_add_widgets(QBoxLayout* lay, const QList<QWidget*>& widgets_list, const QList<int>& factor_list);
    static void add_row_with_one_attr(QBoxLayout* lay, QWidget* q, QLabel* name, QLabel* value);
    static void add_row_with_two_attr(QBoxLayout* row, QWidget* p, QLabel* left_n, QLabel* left_v, QLabel* right_n,
                                      QWidget* right_v);
    static QString get_list_str(const std::vector<double>& v, int perception = 2) {
        return hardware_view::get_list_str(v, perception);
    }

    void update_value(int node_id, bool alive, double battery, double signal, int sig_recv, int sig_usb, double magnet,
                      double magnet_ratio, const std::array<double, 3>& acc, const std::array<double, 3>& gyro);
    void update_value(const hardware_view::PanelInfo& info);
    void reTranslateUi();
    // The dot of a reporting tracker in the light or the dark themes' green.
    void change_them(bool light_theme);

    QLabel* l_node_name = nullptr;
    QLabel* l_node_id = nullptr;
    QLabel* l_node_status = nullptr;
    QPushButton* l_shutdown = nullptr;
    QLabel* l_battery = nullptr;
    QLabel* l_battery_v = nullptr;
    QLabel* l_signal = nullptr;
    QLabel* l_signal_v = nullptr;
    QLabel* l_sig_tracker = nullptr;
    QLabel* l_sig_tracker_v = nullptr;
    QLabel* l_sig_usb = nullptr;
    QLabel* l_sig_usb_v = nullptr;
    QLabel* l_magnet = nullptr;
    QLabel* magnet_v = nullptr;
    QLabel* l_acc = nullptr;
    QLabel* acc_v = nullptr;
    QLabel* l_gyro = nullptr;
    QLabel* gyro_v = nullptr;
    std::array<QLabel*, 8> ensure_same_w{};

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The signal card's two rows of two pairs: side by side where they fit the
    // parent's width, else one pair above the other.
    void arrange_pairs();
    void style_status_dot(bool alive);

    HardwarePanel* hardware_panel_;
    bool light_theme_ = false;
    std::vector<QBoxLayout*> pair_rows_;
};

}  // namespace tarvix::ui
