/*
 * Turns word tables into readable lists and checks that a forward and a back table mirror each
 * other. check runs one lambda twice with the tables swapped, so both directions get the same
 * tests.
 */
#include "wordtables.h"

#include "vocabulary/word.h"

#include <QTest>

QStringList WordTables::entries(const QHash<int, Word *> &table)
{
    QStringList result;
    for (int key = 0; key < table.size(); ++key) {
        const Word *word = table.value(key);
        // A gap in the keys shows as "<missing>" instead of ending the list.
        result << (word ? word->word + QStringLiteral(": ") + word->getWords()
                        : QStringLiteral("<missing>"));
    }
    return result;
}

void WordTables::check(const QHash<int, Word *> &forward, const QHash<QString, int> &forwardByName,
                       const QHash<int, Word *> &back, const QHash<QString, int> &backByName)
{
    // QCOMPARE and QVERIFY return from this lambda only, so after a failure in the first call the
    // second call still runs.
    const auto check = [](const QHash<int, Word *> &table, const QHash<QString, int> &byName,
                          const QHash<int, Word *> &other, const QHash<QString, int> &otherByName) {
        QCOMPARE(byName.size(), table.size());
        for (int key = 0; key < table.size(); ++key) {
            const Word *word = table.value(key);
            QVERIFY(word);
            QCOMPARE(byName.value(word->word, -1), key);
            QVERIFY(!word->translations().isEmpty());
            QCOMPARE(word->word, word->word.trimmed());
            // Every pair is there from the other side too.
            for (const QString &translation : word->translations()) {
                // An unknown translation looks up key -1, which finds no word, so QVERIFY2 names
                // that translation.
                const Word *back = other.value(otherByName.value(translation, -1));
                QVERIFY2(back, qPrintable(translation));
                QVERIFY(back->translations().contains(word->word));
            }
        }
    };
    check(forward, forwardByName, back, backByName);
    check(back, backByName, forward, forwardByName);
}
