#include "drill/quizstep.h"

#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

namespace {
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
    for (int key = 0; key < choiceCount && !table.isEmpty(); ++key) {
        if (key == choice.rightIndex)
            continue;
        for (int draw = 0; draw < distractorDraws; ++draw) {
            const Word *other = table.value(MyFunctions::rand() % int(table.size()));
            if (!other || other->translations().isEmpty())
                continue;
            const QString candidate =
                other->translations().value(MyFunctions::rand() % other->translations().size());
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
    return judgeTyped(word, entry, entered, TypingRules());
}

QString QuizStep::comparable(const QString &text, const TypingRules &rules)
{
    QString result = rules.trimSpaces ? text.trimmed() : text;
    if (rules.ignoreCase)
        result = result.toCaseFolded();
    if (rules.yoAsYe) {
        result.replace(QChar(0x0451), QChar(0x0435)); // ё → е
        result.replace(QChar(0x0401), QChar(0x0415)); // Ё → Е
    }
    return result;
}

QString QuizStep::spacesShown(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown)
        if (c.isSpace())
            c = QChar(0x00B7);
    return shown;
}

QuizStep::Verdict QuizStep::judgeTyped(const Word &word, const QString &entry, QStringList &entered,
                                       const TypingRules &rules)
{
    Verdict verdict;
    // The translation the entry stands for: typed exactly, or else as the rules forgive, one not
    // typed yet before one that was.
    QString accepted;
    if (word.translationKey(entry) >= 0) {
        accepted = entry;
    } else if (rules.ignoreCase || rules.yoAsYe || rules.trimSpaces) {
        const QString wanted = comparable(entry, rules);
        for (const QString &translation : word.translations())
            if (comparable(translation, rules) == wanted &&
                (accepted.isNull() ||
                 (entered.contains(accepted) && !entered.contains(translation))))
                accepted = translation;
    }
    verdict.right = !accepted.isNull();
    verdict.repeat = verdict.right && entered.contains(accepted);
    if (verdict.right && !verdict.repeat)
        entered.append(accepted);

    QString list;
    for (const QString &variant : std::as_const(entered))
        list += variant + QStringLiteral("; ");
    if (!list.isEmpty())
        list += QLatin1Char('\n');

    if (!verdict.right) {
        QStringList missing;
        for (const QString &translation : word.translations()) {
            if (!entered.contains(translation))
                missing << translation;
        }
        // What the rules forgive is no miss to tell of.
        QStringList missingAsCompared;
        for (const QString &translation : std::as_const(missing))
            missingAsCompared << comparable(translation, rules);
        verdict.nearMiss = NearMiss::compare(comparable(entry, rules), missingAsCompared);
        // Spaces do not show in a message; on a miss by spaces the entry is shown with them.
        const bool bySpaces = verdict.nearMiss == NearMiss::Spaces ||
                              verdict.nearMiss == NearMiss::LetterCaseAndSpaces;
        verdict.message = list +
                          (bySpaces ? tr("Введено: %1\n").arg(spacesShown(entry)) : QString()) +
                          tr("Неверно\nПравильно - ") + missing.value(0);
    } else if (entered.size() >= word.translations().size()) {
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
                         bool right, bool revealed, NearMiss::Kind nearMiss, const QString &notice)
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
    state.notice = notice;
    return ExerciseStatus::text(state);
}
