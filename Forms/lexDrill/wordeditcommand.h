#ifndef MEMORANT_WORDEDITCOMMAND_H
#define MEMORANT_WORDEDITCOMMAND_H

#include "history/answerhistory.h"
#include "wordeditor.h"

#include <QList>
#include <QString>
#include <QUndoCommand>

#include <utility>

// One edit of the words on the editor's undo stack: the bytes of the files it wrote, before and
// after, and the spellings the history moved. Pushed once the edit is made, so its first redo()
// does nothing.
class WordEditCommand : public QUndoCommand
{
public:
    WordEditCommand(WordEditor &editor, AnswerHistory &history, const QString &text,
                    QList<WordEditor::FileBytes> files, QList<std::pair<QString, QString>> renamed,
                    AnswerHistory::Direction direction);

    void undo() override;
    void redo() override;

private:
    void apply(bool after);

    WordEditor &editor;
    AnswerHistory &history;
    QList<WordEditor::FileBytes> files;
    QList<std::pair<QString, QString>> renamed; // old and new spellings
    AnswerHistory::Direction direction;
    bool made = true;
};

#endif
