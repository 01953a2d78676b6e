// tarvix_fold_pending <i18n folder> <tsv>...
//
// Folds pending texts (context, Chinese, English; see ts_fold.h) into
// en_US.ts and zh_CN.ts of the folder. Texts the catalogues do not hold yet
// are listed and left in their files for a later run. Run it through the
// build target i18n_fold, which extracts with lupdate before and after, so
// the catalogues end in lupdate's own form.
#include <QFile>
#include <QSaveFile>

#include <cstdio>

#include "i18n/ts_fold.h"

#include "common/tool_options.h"

int main(int argc, char** argv) {
    if (const auto done = tarvix::tools::check_options(argc, argv, "<i18n folder> <tsv>...", {})) return *done;
    if (argc < 2) {
        std::fprintf(stderr, "usage: tarvix_fold_pending <i18n folder> <tsv>...\n");
        return 1;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::vector<tarvix::i18n::PendingText> texts;
    QStringList errors;
    for (int i = 2; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            errors << QStringLiteral("cannot read %1").arg(f.fileName());
            continue;
        }
        const auto more = tarvix::i18n::parse_pending(QString::fromUtf8(f.readAll()), f.fileName(), &errors);
        texts.insert(texts.end(), more.begin(), more.end());
    }
    int status = errors.isEmpty() ? 0 : 1;
    for (const QString& e : errors) std::fprintf(stderr, "%s\n", e.toLocal8Bit().constData());
    for (const auto& [code, side] : {std::pair{"en_US", tarvix::i18n::Side::english}, std::pair{"zh_CN", tarvix::i18n::Side::chinese}}) {
        const QString path = folder + QStringLiteral("/") + QString::fromLatin1(code) + QStringLiteral(".ts");
        QFile in(path);
        if (!in.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", path.toLocal8Bit().constData());
            return 1;
        }
        QString error;
        const auto result = tarvix::i18n::fold(in.readAll(), texts, side, &error);
        if (!result) {
            std::fprintf(stderr, "%s: %s\n", path.toLocal8Bit().constData(), error.toLocal8Bit().constData());
            return 1;
        }
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(result->ts) != result->ts.size() || !out.commit()) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
        std::printf("%s: %d filled\n", code, result->filled);
        if (side == tarvix::i18n::Side::english) {
            for (const QString& n : result->not_found) std::printf("  not in the catalogue yet: %s\n", n.toLocal8Bit().constData());
        }
    }
    return status;
}
