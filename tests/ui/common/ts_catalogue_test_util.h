// Reading the .ts catalogues in tests: the messages of one language by
// context and source, and the test for Han characters.
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <map>
#include <utility>

namespace tarvix::i18n {

inline const QString catalogue_dir = QStringLiteral(TARVIX_SOURCE_DIR "/resources/i18n");

inline const QStringList languages = {"en_US", "zh_CN", "zh_TW", "ja_JP", "es_ES", "fr_FR",
                                      "de_DE", "ko_KR", "ru_RU", "pt_BR", "it_IT", "ar_SA"};

using Key = std::pair<QString, QString>;  // context, source

struct Translation {
    QString text;
    bool finished = false;
};

inline QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The messages of a .ts document (vanished and obsolete ones left out).
inline std::map<Key, Translation> read_catalogue(const QByteArray& ts) {
    std::map<Key, Translation> out;
    QXmlStreamReader xml(ts);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement()) continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation") {
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            Translation t;
            t.finished = type.isEmpty();
            t.text = xml.readElementText();
            if (type != u"vanished" && type != u"obsolete") out[{context, source}] = t;
        }
    }
    return out;
}

inline std::map<Key, Translation> catalogue_of(const QString& code) {
    return read_catalogue(read_all(catalogue_dir + QLatin1Char('/') + code + QStringLiteral(".ts")));
}

// Han ideographs only: the CJK brackets and punctuation ("「", "，") that
// \p{Han} also takes in (by the characters' script extensions) are shared
// with other scripts.
inline bool has_han(const QString& text) {
    static const QRegularExpression han(
        QStringLiteral("[\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{F900}-\\x{FAFF}\\x{20000}-\\x{3134F}]"));
    return text.contains(han);
}

// The first few lines of a list of faults, and how many there are.
inline std::string summary(const QStringList& faults) {
    QStringList shown = faults.mid(0, 8);
    if (faults.size() > shown.size()) shown << QStringLiteral("... %1 in all").arg(faults.size());
    return shown.join(QLatin1Char('\n')).toStdString();
}

}  // namespace tarvix::i18n
