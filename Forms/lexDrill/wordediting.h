#ifndef MEMORANT_WORDEDITING_H
#define MEMORANT_WORDEDITING_H

#include <QObject>

class Exercise;
class QWidget;
class WordEditor;
class Words;

// Editing the words in the trainer: the editor of the vocabulary's tables, handed to the dictionary
// view, told of every load, and the correction of the word on screen in an exercise (F2), after
// which the exercise goes on with the corrected word.
class WordEditing : public QObject
{
    Q_OBJECT

public:
    WordEditing(Words &words, QWidget *window);

    WordEditor *editor() const { return wordEditor; }
    // Opens the word that exercise shows for correcting; nothing when it shows none.
    void correctWord(Exercise *exercise);

private:
    Words &words;
    QWidget *window;
    WordEditor *wordEditor;
};

#endif
