/*
 * Runs a private session bus and reads a program's widget tree through it over AT-SPI.
 * Construction starts dbus-daemon, collects its address and opens the accessibility bus; attach()
 * then passes that address to a program before it starts. A snapshot finds the program's bus name
 * by process id and walks down from its root with blocking calls, filling a flat list linked by
 * parent indices. Failed calls give empty values instead of errors, so a program that has not
 * joined yet yields an empty snapshot.
 */
#include "journeys/a11y_test_util.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QProcessEnvironment>
#include <QThread>
#include <QUuid>

#include <chrono>
#include <cstdio>

#include "journeys/journey_test_util.h"
#include "support/wait_limit.h"

namespace tarvix::journey {

namespace {

constexpr char kAccessible[] = "org.a11y.atspi.Accessible";
constexpr char kComponent[] = "org.a11y.atspi.Component";
constexpr char kRoot[] = "/org/a11y/atspi/accessible/root";
// AT-SPI state bits (the first word of GetState).
constexpr quint32 kStateEnabled = 1u << 8;
constexpr quint32 kStateShowing = 1u << 25;

// An accessible object is addressed by bus name and object path together; the path alone is not
// unique across programs.
struct Ref {
    QString service;
    QString path;
};

// Blocks until the reply or the time limit. An error, a timeout and a reply without arguments all
// give nullopt, so callers may read arguments().at(0) unchecked.
std::optional<QDBusMessage> call(const QDBusConnection& bus, const Ref& at, const char* interface, const char* method,
                                 const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(at.service, at.path, QString::fromLatin1(interface),
                                                    QString::fromLatin1(method));
    m.setArguments(args);
    const QDBusMessage reply = bus.call(m, QDBus::Block, testing::wait_limit_ms(10000));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
    return reply;
}

// The reply is an array of (bus name, object path) structures. A failed call looks the same as an
// object without children.
std::vector<Ref> children(const QDBusConnection& bus, const Ref& at) {
    std::vector<Ref> out;
    const auto reply = call(bus, at, kAccessible, "GetChildren");
    if (!reply) return out;
    const QDBusArgument arg = reply->arguments().at(0).value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        Ref r;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> r.service >> path;
        arg.endStructure();
        r.path = path.path();
        out.push_back(r);
    }
    arg.endArray();
    return out;
}

// The state set arrives as 32-bit words, and both bits used here are in the first. A failed call
// gives 0, which walk() takes as not showing.
quint32 state_word(const QDBusConnection& bus, const Ref& at) {
    const auto reply = call(bus, at, kAccessible, "GetState");
    if (!reply) return 0;
    const QDBusArgument arg = reply->arguments().at(0).value<QDBusArgument>();
    QList<quint32> words;
    arg >> words;
    return words.isEmpty() ? 0 : words.front();
}

QString text_of(const std::optional<QDBusMessage>& reply) {
    return reply ? reply->arguments().at(0).toString() : QString();
}

// Name is a property, not a method, so it is read through Properties.Get, whose reply wraps the
// value in a variant.
QString name_of(const QDBusConnection& bus, const Ref& at) {
    const auto reply = call(bus, {at.service, at.path}, "org.freedesktop.DBus.Properties", "Get",
                            {QString::fromLatin1(kAccessible), QStringLiteral("Name")});
    if (!reply) return {};
    return reply->arguments().at(0).value<QDBusVariant>().variant().toString();
}

// A failed call gives a null rectangle, which intersects nothing: such a widget stays in a full
// walk but drops out of one limited to a region.
QRect extents_of(const QDBusConnection& bus, const Ref& at) {
    const auto reply = call(bus, at, kComponent, "GetExtents", {QVariant::fromValue(quint32{0})});  // screen
    if (!reply) return {};
    const QDBusArgument arg = reply->arguments().at(0).value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return {x, y, w, h};
}

// Each widget is appended before its children, so a parent's index is always lower than its
// child's. The depth limit ends the recursion on very deep or cyclic trees.
void walk(const QDBusConnection& bus, const Ref& at, const QRect& region, int depth, int parent, Widgets& out) {
    if (depth > 60) return;
    for (const Ref& child : children(bus, at)) {
        const quint32 state = state_word(bus, child);
        // Hidden pages and panels are left out with all they hold.
        if ((state & kStateShowing) == 0) continue;
        Widget w;
        w.rect = extents_of(bus, child);
        // Tested before role and name are asked for, which saves two calls per skipped widget. Its
        // whole subtree is skipped too, even a descendant that reaches into the region.
        if (!region.isNull() && !region.intersects(w.rect)) continue;
        w.role = text_of(call(bus, child, kAccessible, "GetRoleName"));
        w.name = name_of(bus, child);
        w.enabled = (state & kStateEnabled) != 0;
        w.depth = depth;
        w.parent = parent;
        out.push_back(w);
        // The parent is passed as an index because the recursion grows the vector, which can move
        // its elements.
        walk(bus, child, region, depth + 1, static_cast<int>(out.size()) - 1, out);
    }
}

}  // namespace

AccessBus::AccessBus(const Desktop& desktop) : display_(desktop.display()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    // The accessibility bus the session starts puts its socket here.
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    // Keeps the address of the surrounding session from being inherited by what this daemon
    // starts.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    daemon_.setProcessEnvironment(env);
    // Without forking, the daemon stays this QProcess's own child, so the destructor can stop it.
    // It prints its address to standard output.
    daemon_.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(testing::wait_limit_ms(5000))) return;
    // The address may arrive in pieces; the newline marks it complete.
    wait_until(
        [&] {
            daemon_.waitForReadyRead(testing::poll_step(100));
            address_ += QString::fromUtf8(daemon_.readAllStandardOutput());
            return address_.contains('\n');
        },
        std::chrono::seconds(10));
    address_ = address_.trimmed();
    // Set before a11y_bus() is called, because that returns nullopt while ok_ is false.
    ok_ = !address_.isEmpty();
    // Qt does not start the accessibility bus itself, it waits for it: asking
    // for its address starts it now, before the program.
    ok_ = ok_ && a11y_bus().has_value();
}

// Qt keeps named connections open until they are disconnected by name, so both are closed before
// the daemon is stopped.
AccessBus::~AccessBus() {
    if (a11y_connected_) QDBusConnection::disconnectFromBus(connection_name_ + "-a11y");
    if (!connection_name_.isEmpty()) QDBusConnection::disconnectFromBus(connection_name_);
    // The session's bus launcher and registry leave with their session.
    daemon_.terminate();
    if (!daemon_.waitForFinished(testing::wait_limit_ms(3000))) {
        daemon_.kill();
        daemon_.waitForFinished(testing::wait_limit_ms(30000));
    }
}

void AccessBus::attach(ProgramRun& run) const {
    run.set_env(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address_);
    run.set_env(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
}

// Connects on first use in two steps: the session bus is asked for the accessibility bus's
// address, then that bus is joined. Later calls get the same connection by its name.
std::optional<QDBusConnection> AccessBus::a11y_bus() {
    if (!ok_) return std::nullopt;
    if (a11y_connected_) return QDBusConnection(connection_name_ + "-a11y");
    // The random part keeps several instances in one process from sharing a connection; the name
    // is kept for retries.
    if (connection_name_.isEmpty()) connection_name_ = QStringLiteral("journey-") + QUuid::createUuid().toString(QUuid::Id128);
    QDBusConnection session = QDBusConnection::connectToBus(address_, connection_name_);
    if (!session.isConnected()) return std::nullopt;
    const auto reply = call(session, {QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")}, "org.a11y.Bus",
                            "GetAddress");
    if (!reply) return std::nullopt;
    QDBusConnection a11y = QDBusConnection::connectToBus(reply->arguments().at(0).toString(), connection_name_ + "-a11y");
    if (!a11y.isConnected()) return std::nullopt;
    a11y_connected_ = true;
    return a11y;
}

// Asks the bus daemon for the process id behind each registered application. Only a match is
// remembered, so a program that has not joined yet is looked up again next time.
QString AccessBus::app_service(const QDBusConnection& bus, qint64 pid) {
    if (pid == app_pid_ && !app_service_.isEmpty()) return app_service_;
    const Ref registry{QStringLiteral("org.a11y.atspi.Registry"), QString::fromLatin1(kRoot)};
    for (const Ref& app : children(bus, registry)) {
        const auto owner = call(bus, {"org.freedesktop.DBus", "/org/freedesktop/DBus"}, "org.freedesktop.DBus",
                                "GetConnectionUnixProcessID", {app.service});
        if (!owner || owner->arguments().at(0).toLongLong() != pid) continue;
        app_pid_ = pid;
        app_service_ = app.service;
        return app.service;
    }
    return {};
}

Widgets AccessBus::snapshot(qint64 pid, const QRect& region) {
    Widgets out;
    const auto bus = a11y_bus();
    if (!bus) return out;
    const QString service = app_service(*bus, pid);
    if (service.isEmpty()) return out;
    // The root itself is not listed: its children, the windows, get depth 0 and parent -1.
    walk(*bus, {service, QString::fromLatin1(kRoot)}, region, 0, -1, out);
    return out;
}

std::optional<double> AccessBus::ping_ms(qint64 pid) {
    const auto bus = a11y_bus();
    if (!bus) return std::nullopt;
    const QString service = app_service(*bus, pid);
    if (service.isEmpty()) return std::nullopt;
    // The clock starts after the bus and service lookups, so only the one round trip is measured.
    const auto start = std::chrono::steady_clock::now();
    if (!call(*bus, {service, QString::fromLatin1(kRoot)}, kAccessible, "GetRoleName")) return std::nullopt;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The result points into `all` and is valid only while that vector lives unchanged.
const Widget* find_widget(const Widgets& all, const std::function<bool(const Widget&)>& match) {
    for (const Widget& w : all)
        if (match(w)) return &w;
    return nullptr;
}

// Climbs the parent indices until -1. With parents -1, 0, 1, the widget at index 2 visits 1, then
// 0, so it lies inside 0. A widget is not inside itself, and `w` must come from the same snapshot
// as `all`.
bool is_inside(const Widgets& all, const Widget& w, int ancestor) {
    for (int p = w.parent; p >= 0; p = all[static_cast<std::size_t>(p)].parent)
        if (p == ancestor) return true;
    return false;
}

}  // namespace tarvix::journey
