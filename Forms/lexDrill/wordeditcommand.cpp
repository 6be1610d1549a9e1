/*
 * An undo entry for one edit. Undo writes back the files' bytes from before the edit, and redo the
 * bytes from after it, both through WordEditor::restore. Only when that succeeds are the renamed
 * spellings moved in the answer history the matching way. made swallows the redo that
 * QUndoStack::push performs, because the edit has already been made.
 */
#include "wordeditcommand.h"

WordEditCommand::WordEditCommand(WordEditor &editor, AnswerHistory &history, const QString &text,
                                 QList<WordEditor::FileBytes> files,
                                 QList<std::pair<QString, QString>> renamed,
                                 AnswerHistory::Direction direction)
    : QUndoCommand(text), editor(editor), history(history), files(std::move(files)),
      renamed(std::move(renamed)), direction(direction)
{
}

void WordEditCommand::undo()
{
    apply(false);
}

void WordEditCommand::redo()
{
    // The edit was made before the command was pushed.
    if (made) {
        // Every later redo applies the edit again.
        made = false;
        return;
    }
    apply(true);
}

void WordEditCommand::apply(bool after)
{
    // When the files were not restored, the history is left as it is too, so files and history
    // agree.
    if (!editor.restore(files, after).isEmpty())
        return;
    // Undo moves each spelling from new back to old; redo moves it from old to new.
    for (const auto &[oldWord, newWord] : renamed) {
        if (after)
            history.renameWord(direction, oldWord, newWord);
        else
            history.renameWord(direction, newWord, oldWord);
    }
}
