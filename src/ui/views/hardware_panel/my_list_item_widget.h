// One row of the tracker list: the slot's name, its index, a battery icon
// whose bar follows the steadied charge, the link quality and the magnetic
// field in threshold colours. Greys out, with placeholders, while its tracker
// is not alive.
//
// GUI thread only. The hardware panel feeds it with update_info_sync on every
// refresh pass; ui_update_signal is the one entry another thread may emit
// (queued to slot_update_value).
#pragma once

#include <QFrame>
#include <QString>

#include <deque>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace tarvix::ui {

class HardwarePanel;

class MyListItemWidget : public QFrame {
    Q_OBJECT

public:
    // `name`: the slot's untranslated name (context "har"); `idx`: the slot.
    MyListItemWidget(QString name, int idx, QWidget* parent = nullptr, HardwarePanel* h_instance = nullptr);

    // Kinds of slot_update_value: battery, signal quality, magnetic field
    // (with the pass's reference), enable state of the widget.
    enum Kind { battery_kind = 0, signal_kind = 1, magnet_kind = 2, enable_kind = 3 };

    // Makes `frame` the cell of one text column holding `label`.
    static void gen_frame_label(QLabel* label, QFrame* frame, const QString& align = QStringLiteral("center"),
                                int m_width = 50);

    void slot_update_value(int enum_type, double value, double ref_value = 0);
    void update_info_sync(double signal, double battery, double magnet, double magnet_ref);
    void update_info(double signal, double battery, double magnet, double magnet_ref);
    void set_enable(bool enabled = false);
    void set_min_sizes(int min_name_w, int min_id_w, int min_battery_w, int min_signale_w, int min_magnet_w);
    void translateUi();

    bool enabled() const { return enabled_; }
    const QString& name_text() const { return name_text_; }
    int id_number() const { return id_number_; }
    const std::deque<double>& battery_cache() const { return battery_cache_; }

    QFrame* container_panel = nullptr;
    QFrame* name_frame = nullptr;
    QLabel* name = nullptr;
    QFrame* id_frame = nullptr;
    QLabel* id = nullptr;
    QFrame* battery_container = nullptr;
    QFrame* battery_outline = nullptr;
    QFrame* battery_bar = nullptr;
    QFrame* signal_frame = nullptr;
    QLabel* signal = nullptr;
    QFrame* magnet_frame = nullptr;
    QLabel* magnet = nullptr;

Q_SIGNALS:
    // (kind, value, reference)
    void ui_update_signal(int kind, int value, int reference);

protected:
    // A new theme's sheet: the figures take their levels' shades of that
    // theme (a reading that does not change is not sent again).
    void changeEvent(QEvent* event) override;

private:
    // Whether the row is drawn in a light theme (its captions are dark).
    bool on_light_theme() const;
    // The signal's and the field's level colours in the shade of the row's theme.
    void show_level_colours();
    HardwarePanel* h_instance_;
    QString name_text_;
    int id_number_;
    QVBoxLayout* v_boxlayout_ = nullptr;
    QHBoxLayout* h_boxlayout_ = nullptr;

    bool enabled_ = false;
    double last_signal_value_ = 0;
    double last_battery_value_ = 0;
    double last_mag_value_ = 0;
    QString last_color_signal_;
    QString last_color_mag_;
    QString signal_level_;  // "green", "yellow", "red"; empty before a reading
    QString mag_level_;
    int last_battery_st_ = -1;
    int last_battery_width_ = -1;
    std::deque<double> battery_cache_;
};

}  // namespace tarvix::ui
