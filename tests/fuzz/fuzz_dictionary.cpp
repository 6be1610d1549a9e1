// Dictionary bytes: encoding detection, the line parser and both word tables, read line by line
// and through the loader the trainer reads its folders with, which cuts files into pieces for
// its threads: both must give the same tables.
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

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
        if (!forward.value(key) || forward.value(key)->translations().isEmpty())
            abort();

    // The threaded loader, with pieces of a size the input chooses.
    QHash<int, Word *> forward2;
    QHash<QString, int> forwardByName2;
    QHash<int, Word *> back2;
    QHash<QString, int> backByName2;
    DictionaryLoader spread(forward2, forwardByName2, back2, backByName2);
    DictionaryLoader::pieceBytes = size ? 1 + data[size - 1] % 97 : 1;
    spread.loadContents({bytes});
    const auto same = [](const QHash<int, Word *> &a, const QHash<int, Word *> &b) {
        if (a.size() != b.size())
            return false;
        for (int key = 0; key < a.size(); ++key)
            if (a.value(key)->word != b.value(key)->word ||
                a.value(key)->translations() != b.value(key)->translations())
                return false;
        return true;
    };
    if (!same(forward, forward2) || !same(back, back2) || forwardByName != forwardByName2 ||
        backByName != backByName2 || loader.stops().size() != spread.stops().size())
        abort();
    if (!loader.stops().isEmpty() && (loader.stops()[0].line != spread.stops()[0].line ||
                                      loader.stops()[0].message != spread.stops()[0].message))
        abort();
    qDeleteAll(forward);
    qDeleteAll(back);
    qDeleteAll(forward2);
    qDeleteAll(back2);
    return 0;
}
