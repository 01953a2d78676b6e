// Takes the place of the desktop's browser for one URL scheme while it
// lives: QDesktopServices::openUrl hands it every address of that scheme.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace tarvix::ui::testing {

class UrlRecorder : public QObject {
    Q_OBJECT

public:
    explicit UrlRecorder(QString scheme = QStringLiteral("https")) : scheme_(std::move(scheme)) {
        QDesktopServices::setUrlHandler(scheme_, this, "open");
    }
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(scheme_); }

    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl& url) { opened << url; }

private:
    QString scheme_;
};

}  // namespace tarvix::ui::testing
