#include "drill/wordpass.h"
#include "history/answerhistory.h"
#include "testmain.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

#include <QtTest>

#include <algorithm>
#include <utility>

namespace {

// Both tables of n words: w0 ... translated t0 ..., and back; one more translation "common" for
// the words sharing, so that going back it names one word of many, and one going forward only,
// x0 ..., for the words unpaired.
struct Tables
{
    explicit Tables(int n, const QList<int> &sharing = {}, const QList<int> &unpaired = {})
    {
        for (int i = 0; i < n; ++i) {
            const QString word = QStringLiteral("w%1").arg(i);
            const QString translation = QStringLiteral("t%1").arg(i);
            DictionaryLoader::wordAdd(forward, forwardByName, word, translation);
            DictionaryLoader::wordAdd(back, backByName, translation, word);
            if (sharing.contains(i)) {
                DictionaryLoader::wordAdd(forward, forwardByName, word, QStringLiteral("common"));
                DictionaryLoader::wordAdd(back, backByName, QStringLiteral("common"), word);
            }
            if (unpaired.contains(i))
                DictionaryLoader::wordAdd(forward, forwardByName, word,
                                          QStringLiteral("x%1").arg(i));
        }
    }
    ~Tables()
    {
        qDeleteAll(forward);
        qDeleteAll(back);
    }
    Tables(const Tables &) = delete;
    Tables &operator=(const Tables &) = delete;

    QHash<int, Word *> forward;
    QHash<QString, int> forwardByName;
    QHash<int, Word *> back;
    QHash<QString, int> backByName;
};

// The keys of the chosen words of table, ascending.
QList<int> chosenKeys(const QHash<int, Word *> &table)
{
    QList<int> keys;
    for (int key = 0; key < table.size(); ++key)
        if (table.value(key)->selected)
            keys << key;
    return keys;
}

// The word keys of the running pass by position; -1 for a position whose word is done.
QList<int> circleKeys(const WordPass &pass)
{
    QList<int> keys;
    for (int i = 0; i <= pass.lastPosition(); ++i) {
        const Word *word = pass.circle().value(i);
        keys << (word ? pass.passWords().key(const_cast<Word *>(word), -1) : -1);
    }
    return keys;
}

// The history of the learner, answered on the days before 2026-03-10 so that, by the recall
// predicted that day, w3 (55 %), w7 (66 %), w9 (71 %) and w1 (91 %) are due, w0 w2 w4 w6 are
// new and w5 (95 %) and w8 (100 %) come later; going back t4 is due and the rest are new.
struct History
{
    History()
    {
        history.setClock([this] { return clock; });
        history.open(data.filePath(QStringLiteral("history.sqlite")));
        const auto answer = [this](int daysAgo, const char *word, bool right,
                                   AnswerHistory::Direction direction = AnswerHistory::Forward) {
            clock = QDateTime(today.addDays(-daysAgo), QTime(12, 0));
            history.record(QString::fromLatin1(word), direction, AnswerHistory::Choice, right,
                           right);
        };
        answer(20, "w9", true);
        answer(10, "w3", false);
        answer(3, "w7", false);
        answer(2, "w1", true);
        answer(1, "w5", true);
        answer(0, "w8", true);
        // The same text in the other direction is another word.
        answer(30, "w0", false, AnswerHistory::Back);
        answer(30, "w2", true, AnswerHistory::Back);
        answer(10, "t4", false, AnswerHistory::Back);
        clock = QDateTime(today, QTime(9, 0));
    }

    const QDate today{2026, 3, 10};
    QDateTime clock;
    QTemporaryDir data;
    AnswerHistory history;
};

// The keys of n words in the order the generator seeded with seed sorts them: by its values, and
// of equal values the higher key first.
QList<int> randomOrder(quint32 seed, int n)
{
    quint32 state = seed;
    QList<std::pair<int, int>> keyed;
    for (int i = 0; i < n; ++i) {
        state = state * 214013u + 2531011u;
        keyed << std::pair{int((state >> 16) & 0x7FFF), -i};
    }
    std::sort(keyed.begin(), keyed.end());
    QList<int> keys;
    for (const auto &entry : keyed)
        keys << -entry.second;
    return keys;
}

// The new words of the due-first order from the generator at state: one draw per new word, by
// key; by the value drawn, and of equal values the lower key first. state moves past the draws.
QList<int> mixedNewWords(quint32 &state, const QList<int> &newKeys)
{
    QList<std::pair<int, int>> keyed;
    for (const int key : newKeys) {
        state = state * 214013u + 2531011u;
        keyed << std::pair{int((state >> 16) & 0x7FFF), key};
    }
    std::sort(keyed.begin(), keyed.end());
    QList<int> keys;
    for (const auto &entry : keyed)
        keys << entry.second;
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(WordPass::Order)
Q_DECLARE_METATYPE(AnswerHistory::Direction)

// The words an exercise asks and its passes over them, without a window: the vocabulary hands the
// size, the direction and the order as values.
class TestWordPass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void select_data();
    void select();
    void passes_data();
    void passes();
    void changeDirection_data();
    void changeDirection();
    void progressOf_data();
    void progressOf();
    void bothWays_data();
    void bothWays();
};

void TestWordPass::select_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<AnswerHistory::Direction>("direction");
    QTest::addColumn<WordPass::Order>("order");
    QTest::addColumn<QList<int>>("circle"); // the first pass, in asking order
    // Due first: the words of the circle above come first, then these new words mixed by the
    // generator, then the rest; the size cuts that order.
    QTest::addColumn<QList<int>>("newWords");
    QTest::addColumn<QList<int>>("rest");

    const auto forward = AnswerHistory::Forward;
    const QList<int> none;
    QTest::addRow("in order, 3") << 3 << forward << WordPass::InOrder << QList<int>{0, 1, 2} << none
                                 << none;
    QTest::addRow("reversed, 3") << 3 << forward << WordPass::Reversed << QList<int>{9, 8, 7}
                                 << none << none;
    QTest::addRow("in order, 0 takes all")
        << 0 << forward << WordPass::InOrder << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << none
        << none;
    QTest::addRow("in order, more than there are")
        << 25 << forward << WordPass::InOrder << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << none
        << none;
    QTest::addRow("in order, negative takes none")
        << -4 << forward << WordPass::InOrder << none << none << none;
    QTest::addRow("back, reversed, 2")
        << 2 << AnswerHistory::Back << WordPass::Reversed << QList<int>{9, 8} << none << none;
    // Chosen and asked by the generator: every pass draws again.
    QTest::addRow("random, 4") << 4 << forward << WordPass::Random << none << none << none;
    QTest::addRow("random, all") << 0 << forward << WordPass::Random << none << none << none;
    // Due first, the one most likely forgotten first, then the new ones mixed as "Вразброс"
    // mixes them, then the rest.
    const QList<int> newForward{0, 2, 4, 6};
    QTest::addRow("due first, all") << 0 << forward << WordPass::DueFirst << QList<int>{3, 7, 9, 1}
                                    << newForward << QList<int>{5, 8};
    QTest::addRow("due first, 6") << 6 << forward << WordPass::DueFirst << QList<int>{3, 7, 9, 1}
                                  << newForward << QList<int>{5, 8};
    QTest::addRow("due first, 2") << 2 << forward << WordPass::DueFirst << QList<int>{3, 7, 9, 1}
                                  << newForward << QList<int>{5, 8};
    // Going back t4 is due; w0 and w2 answered back are no words of that table.
    QTest::addRow("due first, back, 3")
        << 3 << AnswerHistory::Back << WordPass::DueFirst << QList<int>{4}
        << QList<int>{0, 1, 2, 3, 5, 6, 7, 8, 9} << none;
}

// The size chooses the words that come first in the order, of the table of the direction; the
// first pass asks them in that order.
void TestWordPass::select()
{
    QFETCH(int, size);
    QFETCH(AnswerHistory::Direction, direction);
    QFETCH(WordPass::Order, order);
    QFETCH(QList<int>, circle);
    QFETCH(QList<int>, newWords);
    QFETCH(QList<int>, rest);
    Tables tables(10);
    History states;
    QTRY_VERIFY_WITH_TIMEOUT(states.history.isLoaded(), windowTimeoutMs);
    WordPass pass(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    pass.setDirection(direction);
    QCOMPARE(pass.direction(), direction);
    const QHash<int, Word *> &table =
        direction == AnswerHistory::Back ? tables.back : tables.forward;
    QCOMPARE(&pass.table(), &table);

    constexpr quint32 seed = 2024;
    if (order == WordPass::Random) {
        MyFunctions::seedRand(seed);
        const QList<int> drawn = randomOrder(seed, 10);
        circle = drawn.mid(0, size == 0 ? 10 : size);
    }
    const QList<int> due = circle;
    quint32 dueState = seed;
    if (order == WordPass::DueFirst) {
        MyFunctions::seedRand(seed);
        const QList<int> mixed = mixedNewWords(dueState, newWords);
        // Not the order of the file: the generator's.
        QVERIFY(mixed != newWords);
        circle = (due + mixed + rest).mid(0, size == 0 ? 10 : size);
    }
    pass.select(size, order, states.history);
    QCOMPARE(pass.learnCount(), size == 0 ? 10 : size);
    QList<int> chosen = circle;
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(chosenKeys(table), chosen);

    pass.start();
    QCOMPARE(pass.passNumber(), 0);
    QCOMPARE(pass.currentWord(), nullptr);
    if (order == WordPass::Random) {
        // The pass draws the whole table again, with the values after those of the choice.
        quint32 state = seed;
        for (int i = 0; i < 10; ++i)
            state = state * 214013u + 2531011u;
        QList<int> asked;
        for (const int key : randomOrder(state, 10))
            if (chosen.contains(key))
                asked << key;
        circle = asked;
    }
    if (order == WordPass::DueFirst) {
        // The pass draws the new words again, with the values after those of the choice.
        QList<int> asked;
        for (const int key : due + mixedNewWords(dueState, newWords) + rest)
            if (chosen.contains(key))
                asked << key;
        circle = asked;
    }
    pass.build(order, states.history);
    QCOMPARE(pass.passNumber(), 1);
    QCOMPARE(circleKeys(pass), circle);
    QCOMPARE(pass.passDirection(), direction);
    QCOMPARE(pass.place().number, 1);
    QCOMPARE(pass.place().passSize, int(circle.size()));
    QCOMPARE(pass.place().pass, 1);
    QCOMPARE(pass.currentWord(), circle.isEmpty() ? nullptr : table.value(circle.first()));
}

void TestWordPass::passes_data()
{
    QTest::addColumn<int>("size");
    // Per pass the answers to its words in asking order: r right, m missed.
    QTest::addColumn<QStringList>("answers");
    // The circle of each pass, and of the one after them; -1 where a word is done.
    QTest::addColumn<QStringList>("circles");
    QTest::addColumn<QString>("statistics");

    QTest::addRow("all right at once")
        << 3 << QStringList{"rrr"} << QStringList{"0 1 2", ""}
        << "Общее количество изучаемых слов: 3\n"
           "Количество слов, верных с первого ответа за день: 3 (100 %)";
    // A miss keeps the word for two more right answers, one in each of the next passes.
    QTest::addRow("a miss: two more right answers")
        << 3 << QStringList{"rmr", "r", "r"} << QStringList{"0 1 2", "1", "1", ""}
        << "Общее количество изучаемых слов: 3\n"
           "Количество слов, верных с первого ответа за день: 2 (67 %)";
    // Missed again after a right answer: two more from then on.
    QTest::addRow("missed again") << 2 << QStringList{"mm", "rm", "rr", "r"}
                                  << QStringList{"0 1", "0 1", "0 1", "1", ""}
                                  << "Общее количество изучаемых слов: 2\n"
                                     "Количество слов, верных с первого ответа за день: 0 (0 %)";
    QTest::addRow("nothing chosen") << -1 << QStringList{} << QStringList{""}
                                    << "Общее количество изучаемых слов: 0\n"
                                       "Количество слов, верных с первого ответа за день: 0 (0 %)";
}

// A word answered right leaves the circle, a missed one stays for two more right answers; a
// done word's position stays empty while the pass goes on, and the last position ends it.
void TestWordPass::passes()
{
    QFETCH(int, size);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, circles);
    QFETCH(QString, statistics);
    Tables tables(5);
    AnswerHistory unread;
    // Never opened: today's answers are known as they are recorded.
    const QDateTime clock(QDate(2026, 3, 10), QTime(9, 0));
    unread.setClock([clock] { return clock; });
    WordPass pass(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    pass.select(size, WordPass::InOrder, unread);
    pass.start();
    for (qsizetype p = 0; p < circles.size(); ++p) {
        pass.build(WordPass::InOrder, unread);
        QCOMPARE(pass.passNumber(), int(p + 1));
        QList<int> expected;
        for (const QString &key : circles.at(p).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            expected << key.toInt();
        QCOMPARE(circleKeys(pass), expected);
        if (p == answers.size())
            break;
        const QString &passAnswers = answers.at(p);
        QCOMPARE(passAnswers.size(), expected.size());
        for (qsizetype i = 0; i < passAnswers.size(); ++i) {
            QCOMPARE(pass.position(), int(i));
            QCOMPARE(pass.place().number, int(i + 1));
            Word *word = pass.currentWord();
            QCOMPARE(word, tables.forward.value(expected.at(i)));
            const bool last = i + 1 == passAnswers.size();
            const bool missed = passAnswers.at(i) == QLatin1Char('m');
            unread.record(word->word, AnswerHistory::Forward, AnswerHistory::Choice, !missed,
                          !missed);
            QCOMPARE(pass.wordDone(word, missed), last);
        }
        // The last position stays where it was.
        QCOMPARE(pass.position(), pass.lastPosition());
    }
    QCOMPARE(pass.currentWord(), nullptr);
    QCOMPARE(pass.progress(), size > 0 ? 100 : 0);
    QCOMPARE(pass.statistics(unread), statistics);
}

void TestWordPass::changeDirection_data()
{
    QTest::addColumn<QList<int>>("sharing");  // forward words that share the translation "common"
    QTest::addColumn<QList<int>>("unpaired"); // forward words with a translation back lacks
    QTest::addColumn<QList<int>>("forward");  // chosen going forward: the last ones
    QTest::addColumn<QList<int>>("back");     // chosen going back then
    QTest::addColumn<QList<int>>("forwardAgain");
    QTest::addRow("one translation each") << QList<int>{} << QList<int>{} << QList<int>{2, 3, 4}
                                          << QList<int>{2, 3, 4} << QList<int>{2, 3, 4};
    // Back, the translations t3, t4 and "common" (key 2) are chosen; forward again, "common"
    // brings w1 with it.
    QTest::addRow("a shared translation") << QList<int>{1, 4} << QList<int>{} << QList<int>{3, 4}
                                          << QList<int>{2, 4, 5} << QList<int>{1, 3, 4};
    // A translation that is no word of the other table chooses nothing there.
    QTest::addRow("a translation the other table lacks")
        << QList<int>{} << QList<int>{4} << QList<int>{4} << QList<int>{4} << QList<int>{4};
}

// A change of direction chooses in the other table the translations of the words chosen; the
// running pass keeps its words and its direction until the next one.
void TestWordPass::changeDirection()
{
    QFETCH(QList<int>, sharing);
    QFETCH(QList<int>, unpaired);
    QFETCH(QList<int>, forward);
    QFETCH(QList<int>, back);
    QFETCH(QList<int>, forwardAgain);
    Tables tables(5, sharing, unpaired);
    AnswerHistory unread;
    WordPass pass(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    pass.select(int(forward.size()), WordPass::Reversed, unread);
    QCOMPARE(chosenKeys(tables.forward), forward);
    pass.start();
    pass.build(WordPass::InOrder, unread);
    const QList<int> circle = circleKeys(pass);

    QCOMPARE(pass.changeDirection(AnswerHistory::Back), int(back.size()));
    QCOMPARE(pass.direction(), AnswerHistory::Back);
    QCOMPARE(&pass.table(), &tables.back);
    QCOMPARE(chosenKeys(tables.back), back);
    QCOMPARE(pass.passDirection(), AnswerHistory::Forward);
    QCOMPARE(&pass.passWords(), &tables.forward);
    QCOMPARE(circleKeys(pass), circle);

    QCOMPARE(pass.changeDirection(AnswerHistory::Forward), int(forwardAgain.size()));
    QCOMPARE(chosenKeys(tables.forward), forwardAgain);
    pass.changeDirection(AnswerHistory::Back);
    pass.start();
    pass.build(WordPass::InOrder, unread);
    QCOMPARE(pass.passDirection(), AnswerHistory::Back);
    QCOMPARE(&pass.passWords(), &tables.back);
}

void TestWordPass::progressOf_data()
{
    QTest::addColumn<int>("learnCount");
    QTest::addColumn<int>("circle");
    QTest::addColumn<int>("percent");
    QTest::addRow("3 chosen, 1 learned") << 3 << 2 << 33;
    QTest::addRow("8 chosen, 3 learned") << 8 << 5 << 38;
    QTest::addRow("a half rounds up") << 200 << 199 << 1;
    QTest::addRow("none learned") << 4 << 4 << 0;
    QTest::addRow("all learned") << 5 << 0 << 100;
    QTest::addRow("more in the circle than chosen") << 2 << 5 << 0;
    QTest::addRow("size 0") << 0 << 0 << 0;
    QTest::addRow("size 0, words in the circle") << 0 << 3 << 0;
    QTest::addRow("negative size") << -5 << 1 << 0;
}

// The share of the chosen words learned, for the progress bars: within 0 to 100 whatever the
// circle holds.
void TestWordPass::progressOf()
{
    QFETCH(int, learnCount);
    QFETCH(int, circle);
    QFETCH(int, percent);
    QCOMPARE(WordPass::progressOf(learnCount, circle), percent);
}

void TestWordPass::bothWays_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<WordPass::Order>("order");
    QTest::addColumn<QStringList>("answeredToday"); // besides w8 forward: back, today
    QTest::addColumn<bool>("exact");                // false: chosen at random, checked by rule
    QTest::addColumn<QList<int>>("forward");        // the keys chosen going forward
    QTest::addColumn<QList<int>>("back");           // and going back

    // In turn w0 t0 w1 t1 ...: each t is the other way of the w just chosen.
    QTest::addRow("in turn, all") << 0 << WordPass::InOrder << QStringList{} << true
                                  << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9} << QList<int>{};
    // t9 w9 t8 w8 ...: t8 is skipped, w8 was answered forward today.
    QTest::addRow("reversed, all") << 0 << WordPass::Reversed << QStringList{} << true
                                   << QList<int>{8} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 9};
    QTest::addRow("reversed, 3") << 3 << WordPass::Reversed << QStringList{} << true
                                 << QList<int>{8} << QList<int>{7, 9};
    // t2 answered back today: w2 is not asked forward, t2 may be asked back again.
    QTest::addRow("in turn, 4, t2 answered back") << 4 << WordPass::InOrder << QStringList{"t2"}
                                                  << true << QList<int>{0, 1, 3} << QList<int>{2};
    // The due words of both tables first: w3 w7 w9 w1 forward, t4 back.
    QTest::addRow("due first, 5") << 5 << WordPass::DueFirst << QStringList{} << true
                                  << QList<int>{1, 3, 7, 9} << QList<int>{4};
    QTest::addRow("random, 8") << 8 << WordPass::Random << QStringList{"t5"} << false
                               << QList<int>{} << QList<int>{};
    QTest::addRow("random, all") << 0 << WordPass::Random << QStringList{} << false << QList<int>{}
                                 << QList<int>{};
    QTest::addRow("negative takes none")
        << -1 << WordPass::InOrder << QStringList{} << true << QList<int>{} << QList<int>{};
}

// Both directions at once: the words come from both tables, none of a pair is chosen both ways
// or the other way from an answer of today, and each word of the pass goes with its own table.
void TestWordPass::bothWays()
{
    QFETCH(int, size);
    QFETCH(WordPass::Order, order);
    QFETCH(QStringList, answeredToday);
    QFETCH(bool, exact);
    QFETCH(QList<int>, forward);
    QFETCH(QList<int>, back);
    Tables tables(10);
    History states;
    QTRY_VERIFY_WITH_TIMEOUT(states.history.isLoaded(), windowTimeoutMs);
    for (const QString &word : answeredToday)
        states.history.record(word, AnswerHistory::Back, AnswerHistory::Typing, true, true);
    WordPass pass(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    pass.setBothWays(true);
    MyFunctions::seedRand(7);
    pass.select(size, order, states.history);

    const QList<int> chosenForward = chosenKeys(tables.forward);
    const QList<int> chosenBack = chosenKeys(tables.back);
    if (exact) {
        QCOMPARE(chosenForward, forward);
        QCOMPARE(chosenBack, back);
    } else {
        QCOMPARE(chosenForward.size() + chosenBack.size(), size > 0 ? size : 10);
        QVERIFY(!chosenForward.isEmpty() && !chosenBack.isEmpty());
    }
    QCOMPARE(pass.learnCount(), int(chosenForward.size() + chosenBack.size()));
    // Never both ways, nor the other way of today's answers.
    for (const int key : chosenForward) {
        QVERIFY2(!chosenBack.contains(key), qPrintable(QString::number(key)));
        QVERIFY(!answeredToday.contains(QStringLiteral("t%1").arg(key)));
    }
    QVERIFY(!chosenBack.contains(8));

    // The pass holds the words of both tables, each asked in its table's direction.
    pass.start();
    pass.build(order, states.history);
    QList<int> circleForward;
    QList<int> circleBack;
    for (const Word *word : pass.circle()) {
        const bool isBack = tables.back.value(tables.backByName.value(word->word, -1)) == word;
        QCOMPARE(pass.directionOf(word), isBack ? AnswerHistory::Back : AnswerHistory::Forward);
        QCOMPARE(&pass.tableOf(word), isBack ? &tables.back : &tables.forward);
        (isBack ? circleBack : circleForward) << word->word.mid(1).toInt();
    }
    std::sort(circleForward.begin(), circleForward.end());
    std::sort(circleBack.begin(), circleBack.end());
    QCOMPARE(circleForward, chosenForward);
    QCOMPARE(circleBack, chosenBack);
    while (Word *word = pass.currentWord())
        if (pass.wordDone(word, false))
            pass.build(order, states.history);
    const int count = int(chosenForward.size() + chosenBack.size());
    QCOMPARE(pass.progress(), count > 0 ? 100 : 0);
    QVERIFY(pass.statistics(states.history)
                .startsWith(QStringLiteral("Общее количество изучаемых слов: %1\n").arg(count)));
}

MEMORANT_TEST_MAIN(TestWordPass)
#include "tst_wordpass.moc"
