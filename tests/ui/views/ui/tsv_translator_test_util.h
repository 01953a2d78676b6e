// A translator over pending catalogue lines (context, Chinese source,
// English, tab-separated; \t and \n written as escapes), for the form's
// English before those lines are folded into the compiled catalogues.
#pragma once

#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTranslator>

class TsvTranslator : public QTranslator {
public:
    bool load_tsv(const QString& path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            QStringList parts = line.split(u'\t');
            if (parts.size() != 3) return false;
            for (QString& p : parts)
                p.replace(QStringLiteral("\\t"), QStringLiteral("\t")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
            entries_.insert(parts[0] + u'\x04' + parts[1], parts[2]);
        }
        return !entries_.isEmpty();
    }
    bool isEmpty() const override { return entries_.isEmpty(); }
    QString translate(const char* context, const char* source, const char*, int) const override {
        return entries_.value(QString::fromUtf8(context) + u'\x04' + QString::fromUtf8(source));
    }
    qsizetype size() const { return entries_.size(); }

private:
    QHash<QString, QString> entries_;
};
