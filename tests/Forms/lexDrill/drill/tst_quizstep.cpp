/*
 * Checks QuizStep, the decisions an exercise makes without its widgets: the captions of a multiple
 * choice and the verdict on a typed translation. The Table helper owns the Word objects and
 * exposes them through a key-to-pointer hash, which drawChoice draws its wrong answers from.
 * choice reseeds MyFunctions' generator before each draw so that the same state can be shown to
 * give the same choice. typed and typedWithRules call judgeTyped, which updates the list of
 * translations already entered in place, with the default rules and then with the learner's
 * TypingRules.
 */
#include "drill/quizstep.h"
#include "testmain.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A table of words named w0, w1 ... with the translations given, keyed from 0.
struct Table
{
    // Word key k gets the name "wk" and the translations in row k, in the given order.
    explicit Table(const QList<QStringList> &translations)
    {
        for (int key = 0; key < translations.size(); ++key) {
            words.push_back(std::make_unique<Word>(QStringLiteral("w%1").arg(key)));
            for (const QString &translation : translations.at(key))
                words.back()->addTranslation(translation);
            // The hash keeps non-owning pointers. They stay valid while the Table lives, because
            // vector growth moves the unique_ptrs and not the Words they own.
            hash.insert(key, words.back().get());
        }
    }
    std::vector<std::unique_ptr<Word>> words;
    QHash<int, Word *> hash;
};

} // namespace

// What the exercises decide without their widgets: the captions of the choice and the verdict on
// a typed entry.
class TestQuizStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choice_data();
    void choice();
    void typed_data();
    void typed();
    void typedWithRules_data();
    void typedWithRules();
};

void TestQuizStep::choice_data()
{
    QTest::addColumn<QList<QStringList>>("translations");
    QTest::addColumn<int>("filled");
    // Word 0 has "a" and "b"; the six others give six distinct foreign captions, enough to fill 5
    // slots.
    QTest::addRow("plenty of other words")
        << QList<QStringList>{{"a", "b"}, {"c"}, {"d"}, {"e"}, {"f"}, {"g"}, {"h"}} << 5;
    // The word's own translations and repeated ones are never wrong answers.
    QTest::addRow("others share the word's translations")
        << QList<QStringList>{{"a", "b"}, {"a"}, {"b"}, {"c"}, {"c"}, {"d"}} << 3;
    // With no other words only the right caption can be shown.
    QTest::addRow("a table of one word") << QList<QStringList>{{"a"}} << 1;
}

// The right translation sits under the key drawn, each wrong answer is a translation of another
// word and shown once, and the same generator state draws the same choice.
void TestQuizStep::choice()
{
    QFETCH(QList<QStringList>, translations);
    QFETCH(int, filled);
    const Table table(translations);
    const Word &word = *table.hash.value(0);
    // Each round first draws the generator forward round times, so 50 different generator states
    // are checked.
    for (int round = 0; round < 50; ++round) {
        MyFunctions::resetRand();
        for (int skip = 0; skip < round; ++skip)
            MyFunctions::rand();
        const QuizStep::Choice choice = QuizStep::drawChoice(word, table.hash);
        QCOMPARE(choice.captions.size(), QuizStep::choiceCount);
        QVERIFY(choice.rightIndex >= 0 && choice.rightIndex < QuizStep::choiceCount);
        // translationKey is at least 0 for a caption that is one of the word's translations, and
        // -1 otherwise.
        QVERIFY(word.translationKey(choice.captions.at(choice.rightIndex)) >= 0);
        int shown = 0;
        for (int key = 0; key < QuizStep::choiceCount; ++key) {
            const QString caption = choice.captions.at(key);
            // Slots that cannot be filled stay empty and are neither counted nor checked.
            if (caption.isEmpty())
                continue;
            ++shown;
            // A caption shown twice would give two right or two identical buttons.
            QCOMPARE(choice.captions.count(caption), 1);
            if (key != choice.rightIndex)
                QCOMPARE(word.translationKey(caption), -1);
        }
        QCOMPARE(shown, filled);

        // The same reset and skip count restores the generator state, so the draw must come out
        // identical.
        MyFunctions::resetRand();
        for (int skip = 0; skip < round; ++skip)
            MyFunctions::rand();
        const QuizStep::Choice again = QuizStep::drawChoice(word, table.hash);
        QCOMPARE(again.rightIndex, choice.rightIndex);
        QCOMPARE(again.captions, choice.captions);
    }
}

void TestQuizStep::typed_data()
{
    QTest::addColumn<QStringList>("entered");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("nearMiss");
    QTest::addColumn<QStringList>("enteredAfter");

    // The word has the translations "house", "home" and "building".
    QTest::addRow("first of three") << QStringList() << "home" << true << false << false
                                    << "home; \nПравильно, но для этого слова имеется еще "
                                       "вариант перевода, введите его"
                                    << int(NearMiss::None) << QStringList{"home"};
    // Typing the same translation again is right but a repeat, and the list stays unchanged.
    QTest::addRow("the same again")
        << QStringList{"home"} << "home" << true << true << false
        << "home; \nСпасибо, но такой вариант перевода уже был введен.\nДля этого слова "
           "имеется еще вариант перевода, введите его"
        << int(NearMiss::None) << QStringList{"home"};
    // Once the last missing translation is typed the word is done and the message is empty.
    QTest::addRow("the last one") << QStringList{"home", "house"} << "building" << true << false
                                  << true << QString() << int(NearMiss::None)
                                  << QStringList{"home", "house", "building"};
    // The hint is the first translation not yet typed.
    QTest::addRow("wrong") << QStringList{"house"} << "hut" << false << false << false
                           << "house; \nНеверно\nПравильно - home" << int(NearMiss::None)
                           << QStringList{"house"};
    // With nothing entered yet there is no prefix, and the hint is the first translation, "house".
    QTest::addRow("wrong at the start")
        << QStringList() << "hut" << false << false << false << "Неверно\nПравильно - house"
        << int(NearMiss::None) << QStringList();
    // The translation nearly typed is the one named.
    QTest::addRow("nearly, but for the letter case")
        << QStringList() << "Building" << false << false << false << "Неверно\nПравильно - building"
        << int(NearMiss::LetterCase) << QStringList();
    // A translation typed already is no near miss of itself.
    QTest::addRow("nearly one typed already")
        << QStringList{"home"} << " home" << false << false << false
        << "home; \nНеверно\nПравильно - house" << int(NearMiss::None) << QStringList{"home"};
}

void TestQuizStep::typed()
{
    QFETCH(QStringList, entered);
    QFETCH(QString, entry);
    QFETCH(bool, right);
    QFETCH(bool, repeat);
    QFETCH(bool, done);
    QFETCH(QString, message);
    QFETCH(int, nearMiss);
    QFETCH(QStringList, enteredAfter);
    Word word(QStringLiteral("дом"));
    word.addTranslation(QStringLiteral("house"));
    word.addTranslation(QStringLiteral("home"));
    word.addTranslation(QStringLiteral("building"));

    // judgeTyped appends a newly right translation to entered, which the last comparison checks
    // against enteredAfter.
    const QuizStep::Verdict verdict = QuizStep::judgeTyped(word, entry, entered);
    QCOMPARE(verdict.right, right);
    QCOMPARE(verdict.repeat, repeat);
    QCOMPARE(verdict.done, done);
    QCOMPARE(verdict.message, message);
    QCOMPARE(int(verdict.nearMiss), nearMiss);
    QCOMPARE(entered, enteredAfter);
}

void TestQuizStep::typedWithRules_data()
{
    QTest::addColumn<QString>("rules"); // "case", "yo", "spaces", joined by ","
    QTest::addColumn<QStringList>("entered");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("right");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("nearMiss");
    QTest::addColumn<QStringList>("enteredAfter");

    // The word has the translations "бумага" and "ёжик".
    const QString wrong = QStringLiteral("Неверно\nПравильно - бумага");
    const QString more =
        QStringLiteral("Правильно, но для этого слова имеется еще вариант перевода, введите его");
    QTest::addRow("exact: the letter case counts")
        << "" << QStringList() << "Бумага" << false << false << wrong << int(NearMiss::LetterCase)
        << QStringList();
    // Surrounding spaces are echoed in a "Введено:" line, with each space shown as "·", before the
    // verdict.
    QTest::addRow("exact: spaces count, and show")
        << "" << QStringList() << "бумага " << false << false << "Введено: бумага·\n" + wrong
        << int(NearMiss::Spaces) << QStringList();
    // Without the "yo" rule, е for ё is wrong and reported as a Yo near miss naming "ёжик".
    QTest::addRow("exact: е is not ё")
        << "" << QStringList() << "ежик" << false << false << "Неверно\nПравильно - ёжик"
        << int(NearMiss::Yo) << QStringList();
    // The entered list gets the dictionary's spelling "бумага", not the typed "БУМАГА".
    QTest::addRow("the letter case forgiven")
        << "case" << QStringList() << "БУМАГА" << true << false << "бумага; \n" + more
        << int(NearMiss::None) << QStringList{"бумага"};
    // The spaces are not forgiven, so the entry is echoed with its leading space shown as "·".
    QTest::addRow("the letter case forgiven, spaces not")
        << "case" << QStringList() << " Бумага" << false << false << "Введено: ·Бумага\n" + wrong
        << int(NearMiss::Spaces) << QStringList();
    // Any number of spaces around the entry is trimmed, here one before and two after.
    QTest::addRow("spaces forgiven")
        << "spaces" << QStringList() << " бумага  " << true << false << "бумага; \n" + more
        << int(NearMiss::None) << QStringList{"бумага"};
    // After the trim, "Бумага" still differs in case, so the near miss names the case and the
    // spaces are not echoed.
    QTest::addRow("spaces forgiven, the letter case not")
        << "spaces" << QStringList() << " Бумага " << false << false << wrong
        << int(NearMiss::LetterCase) << QStringList();
    // "бумага" is entered already, so forgiving ё completes the word, and the message is empty as
    // for the last translation.
    QTest::addRow("е for ё") << "yo" << QStringList{"бумага"} << "ежик" << true << false
                             << QString() << int(NearMiss::None) << QStringList{"бумага", "ёжик"};
    // The hint names "ёжик", the translation nearly typed, after the "бумага" prefix.
    QTest::addRow("е for ё, the letter case not")
        << "yo" << QStringList{"бумага"} << "Ежик" << false << false
        << "бумага; \nНеверно\nПравильно - ёжик" << int(NearMiss::LetterCase)
        << QStringList{"бумага"};
    // The three rules combine: the spaces are trimmed, the case folded and е taken as ё, and the
    // dictionary's "ёжик" is what gets entered.
    QTest::addRow("all three") << "case,yo,spaces" << QStringList() << "  ЕЖИК " << true << false
                               << "ёжик; \n" + more << int(NearMiss::None) << QStringList{"ёжик"};
    // The forgiven entry maps to the "бумага" already entered, so it counts as a repeat.
    QTest::addRow("a forgiven entry typed before")
        << "case" << QStringList{"бумага"} << "Бумага" << true << true
        << "бумага; \nСпасибо, но такой вариант перевода уже был введен.\nДля этого слова "
           "имеется еще вариант перевода, введите его"
        << int(NearMiss::None) << QStringList{"бумага"};
}

// The rules that the learner may switch on forgive what they name and nothing else; what they
// forgive is taken as the dictionary writes it, and the near-miss note keeps what they leave.
void TestQuizStep::typedWithRules()
{
    QFETCH(QString, rules);
    QFETCH(QStringList, entered);
    QFETCH(QString, entry);
    QFETCH(bool, right);
    QFETCH(bool, repeat);
    QFETCH(QString, message);
    QFETCH(int, nearMiss);
    QFETCH(QStringList, enteredAfter);
    Word word(QStringLiteral("paper"));
    word.addTranslation(QStringLiteral("бумага"));
    word.addTranslation(QStringLiteral("ёжик"));
    // Each flag is set explicitly from the row, so rows with an empty rules string grade exactly.
    QuizStep::TypingRules typing;
    typing.ignoreCase = rules.contains("case");
    typing.yoAsYe = rules.contains("yo");
    typing.trimSpaces = rules.contains("spaces");

    const QuizStep::Verdict verdict = QuizStep::judgeTyped(word, entry, entered, typing);
    QCOMPARE(verdict.right, right);
    QCOMPARE(verdict.repeat, repeat);
    QCOMPARE(verdict.message, message);
    QCOMPARE(int(verdict.nearMiss), nearMiss);
    QCOMPARE(entered, enteredAfter);
}

MEMORANT_TEST_MAIN(TestQuizStep)
#include "tst_quizstep.moc"
