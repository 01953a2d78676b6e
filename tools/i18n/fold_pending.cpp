// tarvix_fold_pending <i18n folder> <tsv>...
//
// Folds pending texts (context, Chinese, English; see ts_fold.h) into
// en_US.ts and zh_CN.ts of the folder, then empties what it folded: each text
// both catalogues now hold leaves its file, and a file left without texts is
// removed. Texts the catalogues do not hold yet are listed and left in their
// files for a later run; with a malformed line no file is touched. Run it
// through the build target i18n_fold, which extracts with lupdate before and
// after, so the catalogues end in lupdate's own form.
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <map>
#include <set>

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
    std::map<QString, QString> files;  // each pending file's text
    QStringList errors;
    for (int i = 2; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            errors << QStringLiteral("cannot read %1").arg(f.fileName());
            continue;
        }
        const QString text = QString::fromUtf8(f.readAll());
        const auto more = tarvix::i18n::parse_pending(text, f.fileName(), &errors);
        texts.insert(texts.end(), more.begin(), more.end());
        files[f.fileName()] = text;
    }
    std::set<tarvix::i18n::TextKey> held_by_english;
    std::set<tarvix::i18n::TextKey> folded;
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
            held_by_english = result->held;
        } else {
            for (const auto& key : result->held)
                if (held_by_english.count(key)) folded.insert(key);
        }
    }
    if (status != 0) return status;  // a line to mend: its file and the others stay as they are
    for (const auto& [path, text] : files) {
        const auto rest = tarvix::i18n::unfolded_rest(text, folded);
        if (rest == text) continue;
        if (!rest) {
            if (!QFile::remove(path)) {
                std::fprintf(stderr, "cannot remove %s\n", path.toLocal8Bit().constData());
                status = 1;
            } else {
                std::printf("%s: folded, removed\n", path.toLocal8Bit().constData());
            }
            continue;
        }
        QSaveFile out(path);
        const QByteArray bytes = rest->toUtf8();
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
            status = 1;
        } else {
            std::printf("%s: the folded texts taken out\n", path.toLocal8Bit().constData());
        }
    }
    return status;
}
