// tarvix_resource_tool: build-time generator of the resource bundle's artwork
// and style sheets.
//
//   tarvix_resource_tool png <in.svg> <out.png> <width> <height>
//   tarvix_resource_tool ico <in.svg> <out.ico>
//   tarvix_resource_tool style <rules> <base.qss> <form.qss> <form_sheet.h>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>
#include <optional>

#include "ico_writer.h"
#include "style_rules.h"

#include "common/tool_options.h"

namespace {

int fail(const QString& message) {
    std::fprintf(stderr, "tarvix_resource_tool: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool write_file(const QString& path, const QByteArray& bytes) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.write(bytes);
    return out.commit();
}

std::optional<QImage> render(const QString& svg_path, int width, int height) {
    QSvgRenderer renderer(svg_path);
    if (!renderer.isValid()) return std::nullopt;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

int png(const QStringList& a) {
    const auto image = render(a[0], a[2].toInt(), a[3].toInt());
    if (!image) return fail(QStringLiteral("cannot read %1").arg(a[0]));
    if (!image->save(a[1], "PNG")) return fail(QStringLiteral("cannot write %1").arg(a[1]));
    return 0;
}

int ico(const QStringList& a) {
    std::vector<QImage> images;
    for (int size : {16, 24, 32, 48, 64, 72, 80, 96, 128, 256}) {
        auto image = render(a[0], size, size);
        if (!image) return fail(QStringLiteral("cannot read %1").arg(a[0]));
        images.push_back(*image);
    }
    if (!write_file(a[1], tarvix::art::write_ico(images))) return fail(QStringLiteral("cannot write %1").arg(a[1]));
    return 0;
}

QByteArray raw_string_header(const QString& sheet) {
    QByteArray out = "// Generated from resources/style/main_style.rules; do not edit.\n#pragma once\n\n"
                     "namespace tarvix::generated {\n"
                     "inline constexpr char main_style_sheet_utf8[] = R\"qss(";
    out += sheet.toUtf8();
    out += ")qss\";\n}  // namespace tarvix::generated\n";
    return out;
}

int style(const QStringList& a) {
    QFile in(a[0]);
    if (!in.open(QIODevice::ReadOnly)) return fail(QStringLiteral("cannot read %1").arg(a[0]));
    QString error;
    const auto rules = tarvix::style::parse_rules(QString::fromUtf8(in.readAll()), &error);
    if (!rules) return fail(QStringLiteral("%1: %2").arg(a[0], error));
    if (rules->rules.size() != 127) return fail(QStringLiteral("%1 holds %2 rules, not 127").arg(a[0]).arg(rules->rules.size()));
    if (!write_file(a[1], rules->base_sheet().toUtf8()) || !write_file(a[2], rules->form_sheet().toUtf8()) ||
        !write_file(a[3], raw_string_header(rules->form_sheet())))
        return fail(QStringLiteral("cannot write the sheets"));
    return 0;
}

}  // namespace

// Qt's own notes (no runtime folder and the like) are not the tool's business.
void quiet_handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv, "png <svg> <png> <w> <h> | ico <svg> <ico> | style <rules> <base> <form> <header>", {}))
        return *done;
    qInstallMessageHandler(quiet_handler);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) return fail(QStringLiteral("no command"));
    const QString command = args.takeFirst();
    if (command == QLatin1String("png") && args.size() == 4) return png(args);
    if (command == QLatin1String("ico") && args.size() == 2) return ico(args);
    if (command == QLatin1String("style") && args.size() == 4) return style(args);
    return fail(QStringLiteral("usage: png <svg> <png> <w> <h> | ico <svg> <ico> | style <rules> <base> <form> <header>"));
}
