#include "ui/manager/link_opener.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QUrl>

#include "core/common/my_logger.h"
#include "ui/common/toast/toast_enums.h"
#include "ui/manager/qt_utils.h"

namespace tarvix::ui {

namespace {

const QString web_schemes[] = {QStringLiteral("http"), QStringLiteral("https")};

}  // namespace

LinkOpener::LinkOpener(QWidget* window) : window_(window) {
    for (const QString& scheme : web_schemes) QDesktopServices::setUrlHandler(scheme, this, "open_or_tell");
}

LinkOpener::~LinkOpener() {
    for (const QString& scheme : web_schemes) QDesktopServices::unsetUrlHandler(scheme);
}

void LinkOpener::open_or_tell(const QUrl& url) {
    // Called from within a handler, openUrl skips the handlers and asks the
    // platform itself (xdg-open or the BROWSER variable here, the shell on
    // Windows): Qt's documented way for a handler to fall back to the desktop.
    if (QDesktopServices::openUrl(url)) return;
    ToastRequest r;
    r.preset = ToastPreset::WARNING_DARK;
    r.title = QStringLiteral("Tarvix:[help]");
    r.text = QCoreApplication::translate("log", "无法打开链接，请在浏览器中打开此地址") + QStringLiteral(":\n") + url.toString();
    r.duration = 10000;
    logger().warning(r.text);
    if (window_) present_toast(window_, r);
}

}  // namespace tarvix::ui
