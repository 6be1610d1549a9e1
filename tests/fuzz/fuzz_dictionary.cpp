// Dictionary bytes: encoding detection, the line parser and both word tables.
#include "dictionaryreader.h"
#include "environment.h"
#include "form.h"
#include "fuzzsupport.h"
#include "moduletable.h"
#include "myfunctions.h"
#include "word.h"
#include "words.h"

namespace {
Words *words = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startApplication();
    static Environment environment;
    static Environment *environmentPointer = &environment;
    static ModuleTable table;
    static ModuleTable *tablePointer = &table;
    static Form dialog(&environmentPointer, &tablePointer);
    words = new Words(&dialog, &environmentPointer, &dialog);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    DictionaryReader reader(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    MyFunctions functions;
    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
    QString word1;
    QString word2;
    QString error;
    while (!reader.atEnd()) {
        if (!functions.lineParse(reader, word1, word2, error))
            break;
        if (word1.size() > 100 || word2.size() > 100)
            abort(); // the parser's limits must hold
        words->wordAdd(forward, forwardByName, word1, word2);
        words->wordAdd(back, backByName, word2, word1);
    }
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
