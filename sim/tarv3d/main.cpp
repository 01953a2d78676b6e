// tarv3d: the stand-in for the outside 3D preview program. Run from its own
// folder (data/tarv3d/, as Tarvix3D); the argument "light" starts it in the
// light theme. It shows its window at once and connects to Tarvix's pipe.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "preview_link.h"
#include "preview_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool light = app.arguments().contains(QStringLiteral("light"));

    tarv3d::PreviewWindow window(light);
    window.show();
    std::fprintf(stdout, "tarv3d: window %s shown\n", tarv3d::kWindowTitle);
    std::fflush(stdout);

    tarv3d::PreviewLink link(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("pipe_port")));
    QObject::connect(&link, &tarv3d::PreviewLink::connection_changed, &window, &tarv3d::PreviewWindow::set_connection);
    QObject::connect(&link, &tarv3d::PreviewLink::settings, &window, &tarv3d::PreviewWindow::set_settings);
    QObject::connect(&link, &tarv3d::PreviewLink::theme, &window, &tarv3d::PreviewWindow::set_theme);
    QObject::connect(&link, &tarv3d::PreviewLink::skeleton, &window, &tarv3d::PreviewWindow::set_skeleton);
    QObject::connect(&link, &tarv3d::PreviewLink::engine_frame, &window, [&](const zelvo_sim::SimFrame& frame) {
        window.show_frame(frame);
        link.set_frames_drawn(window.frames_drawn());
    });
    link.start();
    return app.exec();
}
