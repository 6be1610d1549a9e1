#ifndef MEMORANT_TESTS_TEXTREADERFUZZING_H
#define MEMORANT_TESTS_TEXTREADERFUZZING_H

#include "vocabulary/dictionaryformat.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/word.h"
#include "vocabulary/wordpairs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

// Reads bytes with read, checks what every reader of another program's file promises, then loads
// them as the file name in a temporary folder and compares the tables with those of the pairs
// read as TAB lines (unless the loader takes the file for another kind). Aborts on any
// difference.
inline void checkTextReader(const QByteArray &bytes, const char *name,
                            const std::function<void(DictionaryReader &, WordPairs &)> &read,
                            bool compareWithLoader = true)
{
    WordPairs pairs;
    {
        DictionaryReader text(bytes);
        read(text, pairs);
    }
    if (pairs.failed() && (pairs.failMessage().isEmpty() || pairs.failPlace() < 0))
        abort();
    const DictionaryChunk &chunk = pairs.all();
    // With a BOM of their own, so that a first word starting with U+FEFF keeps it.
    QByteArray lines = "\xEF\xBB\xBF";
    qsizetype at = 0;
    for (size_t i = 0; i + 1 < chunk.counts.size(); i += 2) {
        for (int side = 0; side < 2; ++side) {
            QStringList variants;
            for (int v = 0; v < chunk.counts[i + side]; ++v) {
                const QString &variant = chunk.variants.at(at++);
                if (variant.isEmpty() || variant.size() > 100 || variant != variant.trimmed())
                    abort();
                for (const QChar c : variant)
                    if (c.category() == QChar::Other_Control)
                        abort();
                variants << variant;
            }
            lines += variants.join(u';').toUtf8() + (side == 0 ? '\t' : '\n');
        }
    }

    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    DictionaryLoader reference(forward, forwardByName, back, backByName);
    DictionaryReader tabLines(lines);
    reference.read(tabLines);
    if (!reference.stops().isEmpty())
        abort();
    if (!compareWithLoader) {
        qDeleteAll(forward);
        qDeleteAll(back);
        return;
    }

    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            abort();
    }
    QHash<int, Word *> forward2;
    QHash<QString, int> forwardByName2;
    QHash<int, Word *> back2;
    QHash<QString, int> backByName2;
    DictionaryLoader loader(forward2, forwardByName2, back2, backByName2);
    loader.load({path});
    const auto same = [](const QHash<int, Word *> &a, const QHash<int, Word *> &b) {
        if (a.size() != b.size())
            return false;
        for (int key = 0; key < a.size(); ++key)
            if (a.value(key)->word != b.value(key)->word ||
                a.value(key)->translations() != b.value(key)->translations())
                return false;
        return true;
    };
    if (!same(forward, forward2) || !same(back, back2))
        abort();
    qDeleteAll(forward);
    qDeleteAll(back);
    qDeleteAll(forward2);
    qDeleteAll(back2);
}

#endif
