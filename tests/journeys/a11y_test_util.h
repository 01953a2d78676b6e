// The real program's widgets as assistive technology sees them: a private
// D-Bus session for the run, on which the program's Qt joins the
// accessibility bus (AT-SPI), and a reader that walks the window's tree of
// shown widgets with their roles, names and places on the screen. Journeys
// use it to find where to click with XTEST input and to read what a label
// shows, without any hook in the program.
#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace tarvix::journey {

class Desktop;
class ProgramRun;

struct Widget {
    QString role;  // AT-SPI role name: "push button", "label", "list item" …
    QString name;  // the accessible name (a widget's text when it has none of its own)
    QRect rect;    // on the screen
    bool enabled = false;
    int depth = 0;
    int parent = -1;  // index in the snapshot, -1 for the top
    QPoint centre() const { return rect.center(); }
};

using Widgets = std::vector<Widget>;

class AccessBus {
public:
    explicit AccessBus(const Desktop& desktop);
    ~AccessBus();
    bool ok() const { return ok_; }
    // Makes the program join this session's accessibility bus (before start()).
    void attach(ProgramRun& run) const;
    // The shown widgets of the top-level windows of the program (process `pid`),
    // depth first; empty when it is not on the bus (yet). With a `region`,
    // only what lies in it (a faster walk).
    Widgets snapshot(qint64 pid, const QRect& region = {});
    // Milliseconds the program's GUI thread takes to answer one small
    // question on the bus; nullopt when it is not on the bus or gave no answer.
    std::optional<double> ping_ms(qint64 pid);

private:
    std::optional<QDBusConnection> a11y_bus();
    QString app_service(const QDBusConnection& bus, qint64 pid);
    QProcess daemon_;
    QTemporaryDir runtime_;
    QString display_;
    QString address_;
    QString connection_name_;
    bool ok_ = false;
    bool a11y_connected_ = false;
    qint64 app_pid_ = 0;
    QString app_service_;
};

// The first widget that satisfies `match`, nullptr when none does.
const Widget* find_widget(const Widgets& all, const std::function<bool(const Widget&)>& match);
// Whether `w` lies below the widget at index `ancestor`.
bool is_inside(const Widgets& all, const Widget& w, int ancestor);

}  // namespace tarvix::journey
