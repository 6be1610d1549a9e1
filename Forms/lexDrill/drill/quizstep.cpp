/*
 * Decides what the exercises show, without widgets. drawChoice() fills five captions using the
 * trainer's generator. judgeTyped() grades a typed entry against the word's translations through
 * AnswerGrader and routes any right one through taken(), which appends it to the caller's entered
 * list. status() copies its arguments into an ExerciseStatus::State. The caller keeps entered
 * between the entries for one word; it is both read and appended to here.
 */
#include "drill/quizstep.h"

#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

namespace {
// The number of tries for each wrong-answer key before it is left empty; it bounds the loop when
// the table has too few usable translations.
constexpr int distractorDraws = 100;
} // namespace

QuizStep::Choice QuizStep::drawChoice(const Word &word, const QHash<int, Word *> &table)
{
    Choice choice;
    for (int key = 0; key < choiceCount; ++key)
        choice.captions << QString();
    choice.rightIndex = MyFunctions::rand() % choiceCount;
    choice.captions[choice.rightIndex] =
        word.translations().value(MyFunctions::rand() % word.translations().size());
    // An empty table leaves every wrong key blank.
    for (int key = 0; key < choiceCount && !table.isEmpty(); ++key) {
        if (key == choice.rightIndex)
            continue;
        for (int draw = 0; draw < distractorDraws; ++draw) {
            // Keys are drawn from 0 to size-1; a key with no word gives null, and that draw is
            // skipped.
            const Word *other = table.value(MyFunctions::rand() % int(table.size()));
            if (!other || other->translations().isEmpty())
                continue;
            const QString candidate =
                other->translations().value(MyFunctions::rand() % other->translations().size());
            // An empty candidate matches the blank captions and is refused with them.
            if (word.translationKey(candidate) < 0 && !choice.captions.contains(candidate)) {
                // The first acceptable candidate takes the key, so later draws never overwrite it.
                choice.captions[key] = candidate;
                break;
            }
        }
    }
    return choice;
}

QuizStep::Verdict QuizStep::judgeTyped(const Word &word, const QString &entry, QStringList &entered)
{
    return judgeTyped(word, entry, entered, TypingRules());
}

QString QuizStep::comparable(const QString &text, const TypingRules &rules)
{
    return AnswerGrader::comparable(text, rules);
}

QString QuizStep::spacesShown(const QString &text)
{
    QString shown = text;
    // Every space character, not only the ASCII space, becomes a middle dot (U+00B7), so "a b "
    // shows as "a·b·".
    for (QChar &c : shown)
        if (c.isSpace())
            c = QChar(0x00B7);
    return shown;
}

namespace {

// The translations typed so far, as the message area lists them.
QString enteredList(const QStringList &entered)
{
    QString list;
    // Each variant is followed by "; ", and the list ends in a newline only when it holds any
    // variant.
    for (const QString &variant : entered)
        list += variant + QStringLiteral("; ");
    if (!list.isEmpty())
        list += QLatin1Char('\n');
    return list;
}

} // namespace

QuizStep::Verdict QuizStep::judgeTyped(const Word &word, const QString &entry, QStringList &entered,
                                       const TypingRules &rules)
{
    QStringList missing;
    QStringList typedBefore;
    // Splits the translations into those still missing and those already typed, each keeping
    // dictionary order.
    for (const QString &translation : word.translations())
        (entered.contains(translation) ? typedBefore : missing) << translation;

    // The translation the entry stands for: typed exactly, or else as the grading takes it, one
    // not typed yet before one that was.
    QString accepted;
    AnswerGrader::Grade grade;
    // An exact translation is accepted without grading, so grade stays default and no near miss or
    // note is reported.
    if (word.translationKey(entry) >= 0) {
        accepted = entry;
    } else {
        grade = AnswerGrader::grade(entry, missing, rules);
        if (grade.right) {
            // missing is tried first, so an entry the grader could take as either a new or an old
            // translation counts as new.
            accepted = missing.at(grade.answer);
        } else if (const AnswerGrader::Grade before =
                       AnswerGrader::grade(entry, typedBefore, rules);
                   before.right) {
            accepted = typedBefore.at(before.answer);
            grade = before;
        }
    }
    // accepted stays null only when no branch set it; a right grade always sets it from an element
    // of a list.
    if (!accepted.isNull())
        return taken(word, accepted, entered, grade);

    Verdict verdict;
    verdict.nearMiss = grade.nearMiss;
    verdict.note = grade.note;
    // When the grader names no answer, the first missing translation is shown; with none missing,
    // answer is empty and the entry cannot be overruled.
    verdict.answer = grade.answer >= 0 ? missing.at(grade.answer) : missing.value(0);
    verdict.overrulable = !entry.trimmed().isEmpty() && !verdict.answer.isEmpty();
    // Spaces do not show in a message; on a miss by spaces the entry is shown with them.
    const bool bySpaces =
        verdict.nearMiss == NearMiss::Spaces || verdict.nearMiss == NearMiss::LetterCaseAndSpaces;
    // Example: nothing typed yet, entry "кот " missed by spaces gives "Введено: кот·", then
    // "Неверно", then "Правильно - кот".
    verdict.message = enteredList(entered) +
                      (bySpaces ? tr("Введено: %1\n").arg(spacesShown(entry)) : QString()) +
                      tr("Неверно\nПравильно - ") + verdict.answer;
    return verdict;
}

QuizStep::Verdict QuizStep::overrule(const Word &word, const QString &answer, QStringList &entered)
{
    return taken(word, answer, entered, AnswerGrader::Grade());
}

QuizStep::Verdict QuizStep::taken(const Word &word, const QString &accepted, QStringList &entered,
                                  const AnswerGrader::Grade &grade)
{
    Verdict verdict;
    verdict.right = true;
    verdict.answer = accepted;
    verdict.nearMiss = grade.nearMiss;
    verdict.note = grade.note;
    // A repeat still counts as right, but it adds nothing to entered.
    verdict.repeat = entered.contains(accepted);
    if (!verdict.repeat)
        entered.append(accepted);
    const QString list = enteredList(entered);
    // Done once entered holds as many entries as the word has translations, and the message then
    // stays empty. Example: with two translations, the first right entry asks for another and the
    // second finishes.
    if (entered.size() >= word.translations().size()) {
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

QString QuizStep::status(ExerciseStatus::Page page, bool running, const WordPass::Place &place,
                         bool right, bool revealed, NearMiss::Kind nearMiss, const QString &notice,
                         const QString &note)
{
    // A plain copy of the arguments; all composing is left to ExerciseStatus::text().
    ExerciseStatus::State state;
    state.page = page;
    state.running = running;
    state.number = place.number;
    state.passSize = place.passSize;
    state.pass = place.pass;
    state.right = right;
    state.revealed = revealed;
    state.nearMiss = nearMiss;
    state.notice = notice;
    state.note = note;
    return ExerciseStatus::text(state);
}
