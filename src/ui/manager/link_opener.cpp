#include "ui/manager/link_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <optional>
#include <string>
#include <vector>

#include "core/common/desktop_opener.h"
#include "core/common/my_logger.h"
#include "ui/common/toast/toast_enums.h"
#include "ui/manager/qt_utils.h"

namespace tarvix::ui {

namespace {

const QString web_schemes[] = {QStringLiteral("http"), QStringLiteral("https")};

std::vector<std::string> local_8bit(const QStringList& texts) {
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(texts.size()));
    for (const QString& t : texts) out.push_back(t.toLocal8Bit().toStdString());
    return out;
}

}  // namespace

bool starts_its_own_opener() {
#ifdef Q_OS_LINUX
    // Qt's own tests, read from the process as Qt reads them.
    if (QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return false;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return false;
    return platform::can_watch_children();
#else
    return false;
#endif
}

LinkOpener::LinkOpener(QWidget* window, std::function<QProcessEnvironment()> environment)
    : window_(window), environment_(std::move(environment)) {
    for (const QString& scheme : web_schemes) QDesktopServices::setUrlHandler(scheme, this, "open_or_tell");
}

LinkOpener::~LinkOpener() {
    for (const QString& scheme : web_schemes) QDesktopServices::unsetUrlHandler(scheme);
    for (Watch& w : watches_) {
        w.notifier.reset();
        platform::stop_watching(w.child);
    }
}

void LinkOpener::open_or_tell(const QUrl& url) {
    if (starts_its_own_opener()) {
        const QProcessEnvironment environment = environment_();
        const std::optional<QStringList> opener = desktop_opener::choose(environment);
        if (opener) start(desktop_opener::command(*opener, url), environment, url);
        else tell(url);
        return;
    }
    // Called from within a handler, openUrl skips the handlers and asks the
    // platform itself (the shell on Windows, the portal in a sandbox): Qt's
    // documented way for a handler to fall back to the desktop.
    if (!QDesktopServices::openUrl(url)) tell(url);
}

void LinkOpener::start(const QStringList& command, const QProcessEnvironment& environment, const QUrl& url) {
    platform::WatchedChild child = platform::start_watched(local_8bit(command), local_8bit(environment.toStringList()));
    if (child.pid < 0) {
        tell(url);
        return;
    }
    if (child.end_fd < 0) return;  // runs, unwatched: nothing more can be learnt
    Watch& w = watches_.emplace_back(Watch{url, child, nullptr});
    w.notifier = std::make_unique<QSocketNotifier>(static_cast<qintptr>(child.end_fd), QSocketNotifier::Read);
    Watch* watch = &w;
    connect(w.notifier.get(), &QSocketNotifier::activated, this, [this, watch] { ended(watch); });
}

void LinkOpener::ended(Watch* watch) {
    // Off before the reap closes its descriptor: no poll sees a closed one.
    watch->notifier->setEnabled(false);
    const std::optional<int> code = platform::reap_watched(watch->child);
    if (!code) {
        watch->notifier->setEnabled(true);
        return;
    }
    const QUrl url = watch->url;
    // The notifier's own signal is being delivered: delete it once it returns.
    watch->notifier.release()->deleteLater();
    watches_.remove_if([watch](const Watch& w) { return &w == watch; });
    if (*code > 0) tell(url);
}

void LinkOpener::tell(const QUrl& url) {
    ToastRequest r;
    r.preset = ToastPreset::WARNING_DARK;
    r.title = QStringLiteral("Tarvix:[help]");
    r.text = QCoreApplication::translate("log", "无法打开链接，请在浏览器中打开此地址") + QStringLiteral(":\n") + url.toString();
    r.duration = 10000;
    logger().warning(r.text);
    if (window_) present_toast(window_, r);
}

}  // namespace tarvix::ui
