// Stand-ins for the media host (tarvix_media_host) as far as its start goes:
// small shell scripts that say they are ready, or end as a host that cannot
// start may on a user's machine, for a MediaLibrary to start in its place.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include "support/wait_limit.h"
#include "ui/common/media_library.h"

namespace tarvix::testing {

class FakeMediaCheck {
public:
    // A script whose body is `body` (sh), written under a folder of its own,
    // which the body finds as $DIR.
    explicit FakeMediaCheck(const QString& body) : path_(dir_.filePath(QStringLiteral("media_check"))) {
        QFile script(path_);
        if (script.open(QIODevice::WriteOnly)) {
            script.write("#!/bin/sh\nDIR='" + dir_.path().toUtf8() + "'\n" + body.toUtf8() + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
    }
    // Says it is ready, with an audio output, and stays until its input ends.
    static QString ready() { return QStringLiteral("echo 'ready 1'\nexec cat > /dev/null"); }
    // Once let_go() was called: ready (code 0), or ends with `code`.
    static QString gated(int code) {
        return QStringLiteral("while [ ! -e \"$DIR/go\" ]; do sleep 0.01; done\n") +
               (code == 0 ? ready() : QStringLiteral("exit %1").arg(code));
    }

    const QString& path() const { return path_; }
    // A file of the script's folder (a flag, a list of its processes).
    QString file(const QString& name) const { return dir_.filePath(name); }
    // Lets a gated check end (its flag is file("go")).
    void let_go() const {
        QFile flag(file(QStringLiteral("go")));
        (void)flag.open(QIODevice::WriteOnly);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The program's media host, beside the test binary.
inline QString media_host_path() { return QCoreApplication::applicationDirPath() + QStringLiteral("/tarvix_media_host"); }

// The program's media module and host (both beside the test binary), the
// host ready: a guide or a voice player made on it drives the host at once.
inline ui::MediaLibrary& checked_media_library() {
    ui::MediaLibrary& media = ui::media_library();
    media.check_in_background();
    (void)QTest::qWaitFor([&media] { return media.ready(); }, wait_limit_ms(30000));
    return media;
}

}  // namespace tarvix::testing
