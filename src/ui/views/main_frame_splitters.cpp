/*
 * Picks a parent by object name, with the caller's two pointers as the only state kept between
 * calls.
 */
#include "ui/views/main_frame_splitters.h"

#include <QLayout>
#include <QSplitter>
#include <QString>

namespace tarvix::ui {

QWidget* splitter_host(const QString& name, QWidget* form_parent, QSplitter*& left, QSplitter*& right) {
    const auto splitter_in = [form_parent](QSplitter*& splitter) {
        // Both pointers must start null: if frame_2 comes first it makes the left splitter, and
        // frame_3 then reuses it.
        if (splitter == nullptr) {
            splitter = new QSplitter(Qt::Vertical, form_parent);
            form_parent->layout()->addWidget(splitter);
        }
        return splitter;
    };
    if (name == QLatin1String("control_panel")) return splitter_in(right);
    if (name == QLatin1String("frame_2") || name == QLatin1String("frame_3")) return splitter_in(left);
    return form_parent;
}

}  // namespace tarvix::ui
