#ifndef MEMORANT_EXERCISEWIDGETS_H
#define MEMORANT_EXERCISEWIDGETS_H

#include <QCoreApplication>

class Announcer;
class QBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class Words;

// The widgets that every exercise builds alike, each made without a parent and (but for the word
// line) added at the end of the exercise's layout, and the end of an exercise as they all show it.
class ExerciseWidgets
{
    Q_DECLARE_TR_FUNCTIONS(ExerciseWidgets)

public:
    // A line that shows a word: read-only, centred, never focused; a screen reader reads it as a
    // text called name, "Слово" unless given. Not placed yet: the exercise places it.
    static QLineEdit *wordLine(const QString &name = QString());
    // Shows the text of widget half as large again as the application font, so that the word
    // being practised stands out from the answers.
    static void enlarge(QWidget *widget);
    // The line that tells where the learner is and which keys work (ExerciseStatus).
    static QLabel *addStatusLine(QBoxLayout *layout);
    // The message area; it never takes the focus away from the answers, and keeps room for a few
    // lines when the page is scrolled. A screen reader is told of every new message in it, as of
    // every change of the status line, without the focus moving.
    static QTextBrowser *addMessageArea(QBoxLayout *layout);
    static QProgressBar *addProgressBar(QBoxLayout *layout);
    // "Начать сначала", which never takes the focus either, with its shortcut in the tool tip.
    static QPushButton *addRestartButton(QBoxLayout *layout);
    // "Следующие слова", which starts the exercise again over the next words due; hidden until
    // an end leaves words due. It never takes the focus: Enter does the same.
    static QPushButton *addNextButton(QBoxLayout *layout);
    // Takes back the last answer (Ctrl+Z, which the trainer sees on every page).
    static QPushButton *addUndoButton(QBoxLayout *layout);
    // The end message with the statistics of words, and on a line of its own how many words are
    // still due today when any are, as plain text in browser, and said by announcer. Returns
    // that number.
    static int showEnd(QTextBrowser *browser, Words *words, Announcer *announcer);
    // Deletes layout and its widgets when it never reached a tab page, which would own them.
    static void deleteUnplaced(QLayout *layout);
};

#endif
