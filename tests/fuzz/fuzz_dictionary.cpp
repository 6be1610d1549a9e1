// Dictionary bytes: encoding detection, the line parser and both word tables, through the loader
// the trainer reads its folders with.
#include "dictionaryloader.h"
#include "dictionaryreader.h"
#include "myfunctions.h"
#include "word.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The parser's limits must hold on every line it accepts.
    {
        DictionaryReader reader(bytes);
        MyFunctions functions;
        QString word1;
        QString word2;
        QString error;
        while (!reader.atEnd() && functions.lineParse(reader, word1, word2, error)) {
            if (word1.size() > 100 || word2.size() > 100)
                abort();
        }
    }
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    DictionaryLoader loader(forward, forwardByName, back, backByName);
    DictionaryReader reader(bytes);
    loader.read(reader);
    if (loader.stops().size() > 1 || (!loader.stops().isEmpty() && loader.stops()[0].line < 1))
        abort();
    // Both tables hold every pair from both sides, under the keys 0 .. n-1.
    if (forward.size() != forwardByName.size() || back.size() != backByName.size())
        abort();
    for (int key = 0; key < forward.size(); ++key)
        if (!forward.value(key) || forward.value(key)->translations.isEmpty())
            abort();
    qDeleteAll(forward);
    qDeleteAll(back);
    return 0;
}
