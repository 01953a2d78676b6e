// svg_render: draws an SVG picture of ours into a PNG of a given size, for
// the artwork the build renders (transparent where the picture draws nothing).
//
//   svg_render in.svg out.png WIDTH HEIGHT [FROM=TO ...]
//
// Each FROM=TO pair replaces a text of the SVG before drawing (a colour, for
// a second tint of one drawing).
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 5) {
        std::fprintf(stderr, "usage: svg_render in.svg out.png WIDTH HEIGHT [FROM=TO ...]\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "svg_render: cannot read %s\n", argv[1]);
        return 1;
    }
    QByteArray svg = in.readAll();
    for (int i = 5; i < argc; ++i) {
        const QByteArray pair(argv[i]);
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0) {
            std::fprintf(stderr, "svg_render: %s is not FROM=TO\n", argv[i]);
            return 2;
        }
        svg.replace(pair.left(eq), pair.mid(eq + 1));
    }
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "svg_render: %s is not a valid SVG\n", argv[1]);
        return 1;
    }
    QImage image(atoi(argv[3]), atoi(argv[4]), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "svg_render: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
