/*
 * Stateless helpers for exercise steps. drawChoice builds a multiple-choice question: one of the
 * word's translations goes at a random slot, and translations of other table words become
 * distractors. judgeTyped checks one typed entry, using a list of accepted variants that the
 * caller keeps between entries, and returns what to report. status copies the step's state into
 * ExerciseStatus::State and returns its text.
 */
#include "quizstep.h"

#include "myfunctions.h"
#include "word.h"

namespace {
// Caps the random draws for each wrong slot, so a small or uniform table cannot loop forever; a
// slot that finds nothing within 100 draws stays blank.
constexpr int distractorDraws = 100;
} // namespace

QuizStep::Choice QuizStep::drawChoice(const Word &word, const QHash<int, Word *> &table)
{
    Choice choice;
    for (int key = 0; key < choiceCount; ++key)
        choice.captions << QString();
    // The right slot lies in 0 to choiceCount-1, and the remaining slots get distractors.
    choice.rightIndex = MyFunctions::rand() % choiceCount;
    choice.captions[choice.rightIndex] =
        word.translations.value(MyFunctions::rand() % word.translations.size());
    // With an empty table every wrong slot stays blank.
    for (int key = 0; key < choiceCount && !table.isEmpty(); ++key) {
        if (key == choice.rightIndex)
            continue;
        for (int draw = 0; draw < distractorDraws; ++draw) {
            // Keys are drawn from 0 to size-1; a key absent from the table yields null through
            // value(), and that draw is spent.
            const Word *other = table.value(MyFunctions::rand() % int(table.size()));
            if (!other || other->translations.isEmpty())
                continue;
            const QString candidate =
                other->translations.value(MyFunctions::rand() % other->translations.size());
            // An empty candidate matches the blank captions and is refused with them.
            if (word.translationKey(candidate) < 0 && !choice.captions.contains(candidate)) {
                choice.captions[key] = candidate;
                break;
            }
        }
    }
    return choice;
}

QuizStep::Verdict QuizStep::judgeTyped(const Word &word, const QString &entry, QStringList &entered)
{
    Verdict verdict;
    verdict.right = word.translationKey(entry) >= 0;
    // Only a right entry can be a repeat; a wrong one is never marked so.
    verdict.repeat = verdict.right && entered.contains(entry);
    // entered grows only with new right variants, so its size counts the distinct translations
    // accepted.
    if (verdict.right && !verdict.repeat)
        entered.append(entry);

    QString list;
    // For entered {"дом", "здание"} the prefix is "дом; здание; " followed by a newline.
    for (const QString &variant : std::as_const(entered))
        list += variant + QStringLiteral("; ");
    if (!list.isEmpty())
        list += QLatin1Char('\n');

    if (!verdict.right) {
        QStringList missing;
        // missing keeps the word's order, so the message shows the first translation not yet
        // entered, and nearMiss compares the entry with every remaining one.
        for (const QString &translation : word.translations) {
            if (!entered.contains(translation))
                missing << translation;
        }
        verdict.message = list + tr("Неверно\nПравильно - ") + missing.value(0);
        verdict.nearMiss = NearMiss::compare(entry, missing);
    } else if (entered.size() >= word.translations.size()) {
        verdict.done = true;
    } else if (verdict.repeat) {
        verdict.message = list + tr("Спасибо, но такой вариант перевода уже был введен.\n"
                                    "Для этого слова имеется еще вариант перевода, введите его");
    } else {
        verdict.message =
            list + tr("Правильно, но для этого слова имеется еще вариант перевода, введите его");
    }
    return verdict;
}

QString QuizStep::status(ExerciseStatus::Page page, bool running, const Place &place, bool right,
                         bool revealed, NearMiss::Kind nearMiss)
{
    ExerciseStatus::State state;
    state.page = page;
    state.running = running;
    state.number = place.number;
    state.passSize = place.passSize;
    state.pass = place.pass;
    state.right = right;
    state.revealed = revealed;
    state.nearMiss = nearMiss;
    return ExerciseStatus::text(state);
}
