/*
 * Checks AnswerGrader::grade, which decides whether a typed entry matches a dictionary answer
 * under the rules the learner switched on, and checks the eSpeak NG phonemes it can compare.
 * graded_data gives one row per case: the language, the answer, the entry, a comma-joined rules
 * string, the expected verdict, near-miss kind and note, and whether the row needs a voice. graded
 * turns the rules string into AnswerGrader::Rules and plugs phonemesOf in as the phoneme source.
 * It grades once with the answer placed second in the list, then again with no phoneme source.
 * phonemesCompared checks SpeechEngine::phonemes on its own, and skips when no English voice is
 * installed.
 */
#include "drill/answergrader.h"
#include "speechengine.h"
#include "testmain.h"

#include <QtTest>

namespace {

// The phonemes as the trainer finds them: eSpeak NG's, in the installed voice of the language.
QString phonemesOf(const QString &language, const QString &text)
{
    // An empty voice means no voice is installed for the language.
    const QString voice = SpeechEngine::voiceForLanguage(language);
    // With no voice the grader gets an empty string instead of a call to SpeechEngine::phonemes
    // with no voice.
    return voice.isEmpty() ? QString() : SpeechEngine::phonemes(voice, text);
}

// The combining acute accent, U+0301. Appended to a base letter it gives the decomposed spelling,
// so "cafe" + acute is the same text as the precomposed "café" once normalised.
const QString acute = QStringLiteral("\u0301");

} // namespace

// A typed entry graded as a teacher would: the composed form always, the letters of their own of
// each language, the accents, the articles, ё, and the homophones by eSpeak NG's own phonemes.
class TestAnswerGrader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void graded_data();
    void graded();
    void phonemesCompared();
};

// Each row gives the full grading outcome. A forgiven accent or article still reports its
// near-miss kind and note with right true, while forgiven ё and letter case report none.
void TestAnswerGrader::graded_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("answer"); // as the dictionary writes it
    QTest::addColumn<QString>("typed");
    // Each flag is found with QString::contains, so the order of the names in the string does not
    // matter.
    QTest::addColumn<QString>("rules"); // "accents", "articles", "yo", "case", joined by ","
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("nearMiss");
    QTest::addColumn<QString>("note");
    // Whether the row needs the language's voice, for its phonemes.
    QTest::addColumn<bool>("heard");

    // Held as an int so it can be streamed into the int nearMiss column, like the casts to int on
    // the other rows.
    const int none = NearMiss::None;
    // The note every accent near miss expects, whether the accent is forgiven or not.
    const QString only = QStringLiteral("Только ударение");
    // й is a letter of its own in Russian: never a folded и, even with accents forgiven.
    QTest::addRow("ru: и for й") << "ru"
                                 << "чай"
                                 << "чаи"
                                 << "" << false << none << "" << false;
    // Forgiving accents does not fold й into и: still wrong, and no near miss is reported either.
    QTest::addRow("ru: и for й, accents forgiven") << "ru"
                                                   << "чай"
                                                   << "чаи"
                                                   << "accents" << false << none << "" << false;
    // The same holds the other way round: a typed й does not stand for a written и.
    QTest::addRow("ru: й for и, accents forgiven") << "ru"
                                                   << "мои"
                                                   << "мой"
                                                   << "accents" << false << none << "" << false;
    // ё follows its own rule.
    QTest::addRow("ru: е for ё") << "ru"
                                 << "ёжик"
                                 << "ежик"
                                 << "" << false << int(NearMiss::Yo) << "Только ё" << false;
    // The accents rule leaves ё alone, so the Yo near miss and its note remain.
    QTest::addRow("ru: е for ё, accents forgiven")
        << "ru"
        << "ёжик"
        << "ежик"
        << "accents" << false << int(NearMiss::Yo) << "Только ё" << false;
    // Only the "yo" rule makes е stand for ё, and then no near miss is recorded at all.
    QTest::addRow("ru: е for ё, forgiven") << "ru"
                                           << "ёжик"
                                           << "ежик"
                                           << "yo" << true << none << "" << false;
    // ё typed where the dictionary has е is the same Yo near miss, so the check works both ways.
    QTest::addRow("ru: ё for е") << "ru"
                                 << "ежевика"
                                 << "ёжевика"
                                 << "" << false << int(NearMiss::Yo) << "Только ё" << false;
    // The stress mark of a dictionary is an accent.
    QTest::addRow("ru: the stress mark left out")
        << "ru"
        << "моло" + acute + "ко"
        << "молоко"
        << "" << false << int(NearMiss::Accent) << only << false;
    // Right once forgiven, yet the Accent kind and note stay, so the learner is still told about
    // the stress mark.
    QTest::addRow("ru: the stress mark forgiven")
        << "ru"
        << "моло" + acute + "ко"
        << "молоко"
        << "accents" << true << int(NearMiss::Accent) << only << false;
    // The composed form on both sides, whatever the rules.
    QTest::addRow("fr: typed decomposed") << "fr"
                                          << "café"
                                          << "cafe" + acute << "" << true << none << "" << false;
    // A decomposed spelling in the dictionary matches a precomposed entry with no rules at all.
    QTest::addRow("fr: written decomposed") << "fr"
                                            << "cafe" + acute << "café"
                                            << "" << true << none << "" << false;
    // и followed by the combining breve U+0306 composes to й, so this entry is right without the
    // accents rule.
    QTest::addRow("ru: й typed decomposed")
        << "ru"
        << "чай"
        << "чаи" + QStringLiteral("\u0306") << "" << true << none << "" << false;
    // Without the accents rule a missing accent is wrong, but it is still reported as an Accent
    // near miss.
    QTest::addRow("fr: the accent left out")
        << "fr"
        << "café"
        << "cafe"
        << "" << false << int(NearMiss::Accent) << only << false;
    QTest::addRow("fr: the accent forgiven")
        << "fr"
        << "café"
        << "cafe"
        << "accents" << true << int(NearMiss::Accent) << only << false;
    // Under the accents rule, an accent dropped ("é" to "e") and one added or changed ("e" to "é")
    // are forgiven alike.
    QTest::addRow("fr: a wrong accent forgiven")
        << "fr"
        << "élève"
        << "elévé"
        << "accents" << true << int(NearMiss::Accent) << only << false;
    QTest::addRow("es: an accent forgiven")
        << "es"
        << "está"
        << "esta"
        << "accents" << true << int(NearMiss::Accent) << only << false;
    // Letters of their own elsewhere.
    QTest::addRow("es: n for ñ") << "es"
                                 << "año"
                                 << "ano"
                                 << "accents" << false << none << "" << false;
    // ö is a letter of its own in German, so the accents rule does not fold it into o.
    QTest::addRow("de: o for ö") << "de"
                                 << "schön"
                                 << "schon"
                                 << "accents" << false << none << "" << false;
    // A region-tagged code such as "de-de" gets the same German letters as "de".
    QTest::addRow("de-de: u for ü") << "de-de"
                                    << "Brüder"
                                    << "Bruder"
                                    << "accents" << false << none << "" << false;
    // English has no letter ö of its own, so the same fold that German refuses is forgiven here as
    // an accent.
    QTest::addRow("en: o for ö, no letter of its own")
        << "en"
        << "Zoë"
        << "Zoe"
        << "accents" << true << int(NearMiss::Accent) << only << false;
    // Articles.
    QTest::addRow("de: the article left out")
        << "de"
        << "der Hund"
        << "Hund"
        << "" << false << int(NearMiss::Article) << "Артикль: der" << false;
    // Forgiven, the entry is right, and the note still names the article that was left out.
    QTest::addRow("de: the article forgiven")
        << "de"
        << "der Hund"
        << "Hund"
        << "articles" << true << int(NearMiss::Article) << "Артикль: der" << false;
    // The elided article is attached by an apostrophe with no space, and it is still recognised
    // and named with the apostrophe.
    QTest::addRow("fr: the elided article forgiven")
        << "fr"
        << "l'homme"
        << "homme"
        << "articles" << true << int(NearMiss::Article) << "Артикль: l'" << false;
    QTest::addRow("fr: la maison")
        << "fr"
        << "la maison"
        << "maison"
        << "articles" << true << int(NearMiss::Article) << "Артикль: la" << false;
    QTest::addRow("en-gb: the article forgiven")
        << "en-gb"
        << "the house"
        << "house"
        << "articles" << true << int(NearMiss::Article) << "Артикль: the" << false;
    // Both rules apply, but only one near-miss kind is reported: here the Article, not the Accent.
    QTest::addRow("es: the article and the accent forgiven")
        << "es"
        << "el árbol"
        << "arbol"
        << "accents,articles" << true << int(NearMiss::Article) << "Артикль: el" << false;
    // Forgiving articles only excuses one left out; an article added to a bare answer is wrong.
    QTest::addRow("de: an article typed that is not there")
        << "de"
        << "Hund"
        << "der Hund"
        << "articles" << false << none << "" << false;
    // Finnish has no articles, so "la" is not removed even though it is an article in other
    // languages.
    QTest::addRow("fi: no articles to leave out") << "fi"
                                                  << "la casa"
                                                  << "casa"
                                                  << "articles" << false << none << "" << false;
    // "another" starts with the letters of the article "an"; only a separate word counts as an
    // article.
    QTest::addRow("en: a word that begins as an article")
        << "en"
        << "another"
        << "other"
        << "articles" << false << none << "" << false;
    // The old near misses stay what they were.
    QTest::addRow("de: the letter case")
        << "de"
        << "Hund"
        << "hund"
        << "" << false << int(NearMiss::LetterCase) << "Заглавные и строчные буквы" << false;
    // Forgiving the letter case makes the entry right with no near miss recorded.
    QTest::addRow("de: the letter case forgiven") << "de"
                                                  << "Hund"
                                                  << "hund"
                                                  << "case" << true << none << "" << false;
    // Homophones, by eSpeak NG's phonemes.
    QTest::addRow("en: their for there")
        << "en"
        << "there"
        << "their"
        << "" << true << int(NearMiss::Homophone) << "Звучит так же: there" << true;
    // Homophones are right, carry the Homophone kind, and their note names the dictionary answer.
    // heard is true so the row skips without a voice.
    QTest::addRow("ru: прут for пруд")
        << "ru"
        << "пруд"
        << "прут"
        << "" << true << int(NearMiss::Homophone) << "Звучит так же: пруд" << true;
    // Both directions are listed, since each word's phonemes are taken separately.
    QTest::addRow("ru: лук for луг")
        << "ru"
        << "луг"
        << "лук"
        << "" << true << int(NearMiss::Homophone) << "Звучит так же: луг" << true;
    QTest::addRow("ru: луг for лук")
        << "ru"
        << "лук"
        << "луг"
        << "" << true << int(NearMiss::Homophone) << "Звучит так же: лук" << true;
    // None of these.
    QTest::addRow("en: three for there") << "en"
                                         << "there"
                                         << "three"
                                         << "" << false << none << "" << true;
    // An added syllable changes the sound, so this is a plain miss.
    QTest::addRow("ru: пруды for пруд") << "ru"
                                        << "пруд"
                                        << "пруды"
                                        << "" << false << none << "" << true;
    QTest::addRow("ru: лес for луг") << "ru"
                                     << "луг"
                                     << "лес"
                                     << "" << false << none << "" << true;
    // A digit for the spelled-out number is not taken as a homophone.
    QTest::addRow("en: 2 for two") << "en"
                                   << "two"
                                   << "2"
                                   << "" << false << none << "" << true;
    // Seventeen repetitions make a 101-character answer ("there " is 6 characters, 17 × 6 − 1
    // after trimming), which is not compared by sound.
    QTest::addRow("en: too long to be heard")
        << "en" << QStringLiteral("there ").repeated(17).trimmed()
        << QStringLiteral("their ").repeated(17).trimmed() << "" << false << none << "" << true;
    // Sixteen repetitions give 95 characters, which are still compared, so the length limit lies
    // between 95 and 101 characters.
    QTest::addRow("en: long, and heard")
        << "en" << QStringLiteral("there ").repeated(16).trimmed()
        << QStringLiteral("their ").repeated(16).trimmed() << "" << true << int(NearMiss::Homophone)
        << "Звучит так же: " + QStringLiteral("there ").repeated(16).trimmed() << true;
    // An empty entry is never right, whatever the rules forgive.
    QTest::addRow("en: nothing typed") << "en"
                                       << "there"
                                       << ""
                                       << "accents,articles" << false << none << "" << true;
    // An empty language has no voice and none of a language's own letters or articles. heard is
    // false, so the row runs without speech.
    QTest::addRow("ru: an unknown language") << ""
                                             << "дом"
                                             << "кот"
                                             << "accents,articles" << false << none << "" << false;
}

// The answer list puts an unrelated word first, so grade.answer must name the position of the
// entry's own answer.
void TestAnswerGrader::graded()
{
    QFETCH(QString, language);
    QFETCH(QString, answer);
    QFETCH(QString, typed);
    QFETCH(QString, rules);
    QFETCH(bool, right);
    QFETCH(int, nearMiss);
    QFETCH(QString, note);
    QFETCH(bool, heard);
    // Only rows that need phonemes are skipped; all others run on machines without speech.
    if (heard && SpeechEngine::voiceForLanguage(language).isEmpty())
        QSKIP("no eSpeak NG voice for the language");

    AnswerGrader::Rules grading;
    grading.accents = rules.contains("accents");
    grading.articles = rules.contains("articles");
    grading.yoAsYe = rules.contains("yo");
    grading.ignoreCase = rules.contains("case");
    grading.language = language;
    // Gives the grader phonemesOf as its source of phonemes for each language and text.
    grading.phonemes = phonemesOf;
    // Another answer first, far from the entry: the grade names the one it stands for.
    const AnswerGrader::Grade grade =
        AnswerGrader::grade(typed, {QStringLiteral("xyzzy"), answer}, grading);
    QCOMPARE(grade.right, right);
    QCOMPARE(int(grade.nearMiss), nearMiss);
    QCOMPARE(grade.note, note);
    // grade.answer is the index of the matched answer (1 here) when the entry is right or a near
    // miss, and -1 otherwise.
    QCOMPARE(grade.answer, right || nearMiss != NearMiss::None ? 1 : -1);

    // Without phonemes (no speech) nothing sounds the same.
    grading.phonemes = nullptr;
    const AnswerGrader::Grade unheard = AnswerGrader::grade(typed, {answer}, grading);
    // Only homophone rows change: they become wrong, and every other verdict is unchanged.
    QCOMPARE(unheard.right, right && nearMiss != NearMiss::Homophone);
}

// The comparison drops the stress and the boundaries between words, and keeps the sounds.
void TestAnswerGrader::phonemesCompared()
{
    const QString voice = SpeechEngine::voiceForLanguage(QStringLiteral("en"));
    if (voice.isEmpty())
        QSKIP("no English eSpeak NG voice");
    // The bare word gives the reference phonemes that the checks below compare against.
    const QString there = SpeechEngine::phonemes(voice, QStringLiteral("there"));
    QVERIFY(!there.isEmpty());
    // The primary and secondary stress marks and the space between words must all be dropped.
    for (const QChar mark : {QLatin1Char('\''), QLatin1Char(','), QLatin1Char(' ')})
        QVERIFY2(!there.contains(mark), qPrintable(there));
    // Because word boundaries are dropped, a split spelling and a joined spelling sound alike.
    QCOMPARE(SpeechEngine::phonemes(voice, QStringLiteral("ice cream")),
             SpeechEngine::phonemes(voice, QStringLiteral("icecream")));
    // Asked again, the same answer.
    QCOMPARE(SpeechEngine::phonemes(voice, QStringLiteral("there")), there);
    // An unknown voice gives an empty result rather than phonemes from some other voice.
    QVERIFY(
        SpeechEngine::phonemes(QStringLiteral("no such voice"), QStringLiteral("there")).isEmpty());
    // Empty text also gives an empty result.
    QVERIFY(SpeechEngine::phonemes(voice, QString()).isEmpty());
}

MEMORANT_TEST_MAIN(TestAnswerGrader)
#include "tst_answergrader.moc"
