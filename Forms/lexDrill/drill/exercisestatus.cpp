/*
 * Builds the status line of an exercise from a State. The optional parts are collected in a fixed
 * order: the notice, the right mark, the near-miss note, then either the place and keys or the end
 * notice. They are joined with a middle dot. where() and keys() can also be called on their own,
 * and keys() ends with the say-again key on every page.
 */
#include "drill/exercisestatus.h"

#include <QStringList>

QString ExerciseStatus::text(const State &state)
{
    QStringList parts;
    if (!state.notice.isEmpty())
        parts << state.notice;
    if (state.right)
        parts << tr("Верно");
    // A given note takes the place of the near miss's own text, so one miss is told only once.
    if (!state.note.isEmpty())
        parts << state.note;
    else if (state.nearMiss != NearMiss::None)
        parts << NearMiss::text(state.nearMiss);
    // A running exercise with an empty pass gets neither place nor keys, so only the notice and
    // the marks remain, and the line can then be empty.
    if (state.running && state.passSize > 0) {
        parts << where(state.number, state.passSize, state.pass);
        parts << keys(state.page, state.revealed);
    } else if (!state.running) {
        // Never an empty line, which a screen reader would find without a name.
        parts << tr("Упражнение закончено");
    }
    return parts.join(QStringLiteral(" · "));
}

QString ExerciseStatus::where(int number, int passSize, int pass)
{
    return tr("Слово %1 из %2 · круг %3").arg(number).arg(passSize).arg(pass);
}

QString ExerciseStatus::waiting()
{
    return tr("Enter — начать");
}

QString ExerciseStatus::undone(const QString &word)
{
    return tr("Ответ отменён: %1").arg(word);
}

QString ExerciseStatus::nothingToUndo()
{
    return tr("Нечего отменять");
}

QString ExerciseStatus::keys(Page page, bool revealed)
{
    QString own;
    switch (page) {
    case Choice:
        own = tr("1–5 — выбрать ответ");
        break;
    case Recall:
        own =
            revealed ? tr("Enter — знаю, Пробел — повторить") : tr("Enter или Пробел — посмотреть");
        break;
    case Typing:
        own = tr("Enter — проверить");
        break;
    }
    // Example: Recall, not revealed, gives "Enter или Пробел — посмотреть, Ctrl+P — произнести".
    return own + QStringLiteral(", ") + tr("%1 — произнести").arg(sayAgainKey());
}
