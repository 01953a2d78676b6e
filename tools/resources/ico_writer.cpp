/*
 * Builds a whole icon file in memory: a header, a directory of fixed-size entries, then the image
 * data. The images are encoded first because each directory entry states the size and position of
 * its data. Images and encoded blobs share one index, so both loops must keep the same order.
 */
#include "ico_writer.h"

#include <QBuffer>
#include <QtEndian>

namespace tarvix::art {

namespace {

void put16(QByteArray& out, quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}
void put32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

QByteArray png_of(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// BITMAPINFOHEADER, bottom-up BGRA rows, then the 1-bit AND mask (set where
// the pixel is fully transparent), rows padded to 4 bytes.
QByteArray dib_of(const QImage& source) {
    // One fixed format lets the loops below read each row as `QRgb`, with colours not
    // premultiplied by alpha.
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int n = image.width();
    QByteArray out;
    put32(out, 40);
    put32(out, static_cast<quint32>(n));
    put32(out, static_cast<quint32>(2 * n));  // colour rows plus mask rows
    put16(out, 1);
    put16(out, 32);
    put32(out, 0);
    // One bit per pixel, rounded up to whole 32-bit words: 48 pixels need 6 bytes but take 8.
    const int mask_stride = ((n + 31) / 32) * 4;
    // For n = 48 this is 9216 colour bytes plus 384 mask bytes, 9600 in all.
    put32(out, static_cast<quint32>(n * n * 4 + mask_stride * n));
    for (int i = 0; i < 4; ++i) put32(out, 0);
    for (int y = n - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < n; ++x) put32(out, row[x]);  // ARGB32 is BGRA in memory order
    }
    for (int y = n - 1; y >= 0; --y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QByteArray mask(mask_stride, '\0');
        for (int x = 0; x < n; ++x) {
            // The leftmost pixel is the high bit: x = 10 sets 0x20 in byte 1. Partly transparent
            // pixels leave their bit clear.
            if (qAlpha(row[x]) == 0) mask[x / 8] = static_cast<char>(mask[x / 8] | (0x80 >> (x % 8)));
        }
        out += mask;
    }
    return out;
}

}  // namespace

QByteArray write_ico(const std::vector<QImage>& images) {
    std::vector<QByteArray> blobs;
    for (const QImage& image : images) blobs.push_back(image.width() >= 256 ? png_of(image) : dib_of(image));
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, static_cast<quint16>(images.size()));
    // Data starts after the 6-byte header and 16 bytes per entry, so at 54 for three images. Each
    // later offset adds the size before it, which holds only while the blobs follow without gaps.
    quint32 offset = 6 + 16 * static_cast<quint32>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int n = images[i].width();
        // Width and height have one byte each, and 256 does not fit, so the format uses 0 for it.
        out.append(static_cast<char>(n >= 256 ? 0 : n));
        out.append(static_cast<char>(n >= 256 ? 0 : n));
        out.append('\0');  // no palette
        out.append('\0');
        put16(out, 1);
        put16(out, 32);
        put32(out, static_cast<quint32>(blobs[i].size()));
        put32(out, offset);
        offset += static_cast<quint32>(blobs[i].size());
    }
    for (const QByteArray& blob : blobs) out += blob;
    return out;
}

}  // namespace tarvix::art
