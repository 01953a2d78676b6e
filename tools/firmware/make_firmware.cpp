// tarvix_make_firmware: writes one firmware container.
//
//   tarvix_make_firmware --out FILE --version N [--pieces N]
//                        (--in IMAGE | --synthetic BYTES [--seed S])
//                        [--key-file FILE] [--form container|frame]
//
// The image is a file, or BYTES of deterministic pseudo-random data from the
// seed (an image the simulated trackers accept as firmware). The form
// "frame" writes the image as one sealed and compressed frame, without the
// container's header and pieces (the version and piece count go unused). The container is
// written under the base password in force (data/data/firmware_key below the
// working folder, or --key-file, else the built-in default); the password is
// never printed.
#include <QCoreApplication>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "core/drive/firmware_key.h"
#include "formats/ddm.h"

#include "common/tool_options.h"

namespace {

int usage() {
    std::fputs("usage: tarvix_make_firmware --out FILE --version N [--pieces N] "
               "(--in IMAGE | --synthetic BYTES [--seed S]) [--key-file FILE] [--form container|frame]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(
            argc, argv, "--out FILE --version N [--pieces N] (--in IMAGE | --synthetic BYTES [--seed S]) [--key-file FILE] "
            "[--form container|frame]",
            {{"--out", 1}, {"--in", 1}, {"--key-file", 1}, {"--version", 1}, {"--pieces", 1}, {"--synthetic", 1}, {"--seed", 1},
             {"--form", 1}}))
        return *done;
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QString out, in, key_file = QString::fromLatin1(tarvix::kFirmwareKeyFile), form = QStringLiteral("container");
    std::optional<unsigned long> version, synthetic;
    unsigned long pieces = 3, seed = 1;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (i + 1 >= args.size()) return usage();
        const QString v = args[++i];
        bool ok = true;
        if (a == "--out") out = v;
        else if (a == "--in") in = v;
        else if (a == "--key-file") key_file = v;
        else if (a == "--version") version = v.toULong(&ok);
        else if (a == "--pieces") pieces = v.toULong(&ok);
        else if (a == "--synthetic") synthetic = v.toULong(&ok);
        else if (a == "--seed") seed = v.toULong(&ok);
        else if (a == "--form") form = v;
        else return usage();
        if (!ok) return usage();
    }
    const bool frame = form == QLatin1String("frame");
    if (out.isEmpty() || (!frame && form != QLatin1String("container")) || (!frame && !version) ||
        (version && *version > 0xFFFFFFFFul) || pieces == 0 || pieces > 64 || (in.isEmpty() == !synthetic))
        return usage();

    tarvix::Bytes image;
    if (synthetic) {
        std::mt19937 gen(static_cast<std::uint32_t>(seed));
        image.resize(*synthetic);
        for (auto& b : image) b = static_cast<std::uint8_t>(gen() & 0xFF);
    } else {
        std::ifstream f(in.toStdString(), std::ios::binary);
        if (!f) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(in));
            return 1;
        }
        image.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }

    const std::string password = tarvix::firmware_keys(key_file).base;
    const tarvix::DDM writer(password, static_cast<int>(pieces), "", "firmware", "data/data");
    auto container = frame ? tarvix::DDM::encode_bytes_v0(tarvix::ByteView(image), password)
                           : writer.encode_file_to_one(static_cast<std::uint32_t>(version.value_or(0)), tarvix::ByteView(image));
    if (!container) {
        std::fprintf(stderr, "cannot build the container: %s\n", container.error().describe().c_str());
        return 1;
    }
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(container->data()), static_cast<qint64>(container->size())) !=
            static_cast<qint64>(container->size()) ||
        !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    return 0;
}
