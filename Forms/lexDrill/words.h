#ifndef MEMORANT_WORDS_H
#define MEMORANT_WORDS_H

#include "drill/answerundo.h"
#include "drill/wordpass.h"
#include "history/answerhistory.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/wordorigins.h"
#include "wordstab.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <utility>

class FolderReader;
class Form;
class Pronunciation;
class Word;
class WordsView;
struct Environment;

// The vocabulary: both word tables read from a folder of dictionaries, the controls of the
// settings tab, and the pass over the words chosen for the exercises, which is handed what the
// tab says.
class Words : public QObject, public WordsTab
{
    Q_OBJECT

public:
    // history: where the answers go, the trainer's.
    Words(Form *dialog, Environment **environment, AnswerHistory *history,
          QObject *parent = nullptr);
    ~Words() override;

    // Reads every dictionary under folder into the tables, as loadWords() does after the user
    // has chosen that folder, and then lists the files that ended at a broken line. Refused
    // (false) while a load is running; false too when the user stops the load, or when the
    // folder changes while it is walked (the user is told), which leaves the words, the counts
    // and the folder of before as they were.
    bool loadFolder(const QString &folder);
    // True from the start to the end of a load. Meanwhile the user's input is not taken, and no
    // other load and no exercise can start.
    bool isLoading() const { return loading; }
    // The share of the chosen words already learned, 0 to 100, for the exercises' progress bars.
    int progress() const { return pass.progress(); }
    // The word at position in the circle, the one on screen; null while the circle is empty.
    Word *currentWord() const { return pass.currentWord(); }
    // Where that word is in the running pass, for the exercises' status lines.
    WordPass::Place place() const { return pass.place(); }
    // An exercise has judged an answer to the word on screen: it goes into the learner's history
    // at once, written when the pass is over, the trainer closes or the program ends. A miss sets
    // wrongAnswer; only the first of the word's turn counts, since the exercise shows the right
    // answer after it. A right answer is right at the first attempt when the word was never
    // missed in this exercise.
    void answerJudged(Word *word, bool right, AnswerHistory::Exercise exercise);
    // Takes back the last answer of exercise, while it runs (undo), and counts the due words
    // again; nothing when there is none.
    std::optional<AnswerUndo::Taken> takeBackAnswer(AnswerHistory::Exercise exercise);
    // The word at position is done: answered after a mistake it needs two more right answers,
    // otherwise one less (and leaves the circle at none). Records nothing: answerJudged() has.
    // Moves on to the next position; true when the pass is over and a new one must be built.
    bool wordDone(Word *word, bool missedNow);
    // How many words of the chosen direction are still due today, as the tab's count (kept by
    // every answer) says; 0 while the history's states are not read. The end of an exercise
    // says it.
    int stillDue();
    // Chooses the next words for an exercise: as many as the tab says, due ones first, whatever
    // the order on the tab. False while a load runs.
    bool chooseNext();
    // Chooses for an exercise exactly the words missed today in the tab's direction (both
    // tables' with both directions). False, after telling the learner, when there are none, when
    // no dictionaries are loaded, and while a load runs.
    bool chooseMissed();
    // Chooses the words again for a restart when the tab's order is due-first, so that the words
    // still due come before those answered already; otherwise the choice stays as it is.
    void chooseAgain();
    // Words came or went without a load (an edit): the counts, the words chosen and the
    // exercises start again from the tables as they are.
    void tablesChanged();
    // The learner's answers across sessions, opened at the first use, in the user's data folder
    // unless openHistory() gave another file before.
    AnswerHistory *answerHistory();
    void openHistory(const QString &path);
    // Hands the history the desired retention of the settings: when it opens, and when the
    // settings dialog has saved them.
    void applyDesiredRetention();
    // The direction of the table chosen on the settings tab.
    AnswerHistory::Direction direction() const { return pass.direction(); }
    // The direction of the running pass: the table its circle was built from, which a change of
    // direction on the settings tab leaves as it is until the next pass.
    AnswerHistory::Direction passDirection() const { return pass.passDirection(); }
    // The table the running pass was built from (the current one before the first pass).
    const QHash<int, Word *> &passWords() const { return pass.passWords(); }
    // The direction a word of the pass is asked in, and the table it is in: with both
    // directions, each word's own.
    AnswerHistory::Direction directionOf(const Word &word) const { return pass.directionOf(&word); }
    const QHash<int, Word *> &tableOf(const Word &word) const { return pass.tableOf(&word); }
    // Says word (a word of a dictionary or a translation) in the voice of its side for a word
    // asked in direction.
    void wordSay(const QString &word, AnswerHistory::Direction direction);
    // A load that takes longer than this many milliseconds shows its progress.
    static int progressDelayMs;
    // A long load lets the window repaint this often, in milliseconds: the files are parsed on
    // other threads, so the window can keep up a smooth progress bar.
    static int eventIntervalMs;

    Form *dialog;
    Environment *environment;

    WordsView *view;

    QHash<int, Word *> wordsForward;
    QHash<QString, int> wordsForwardByName;
    QHash<int, Word *> wordsBack;
    QHash<QString, int> wordsBackByName;
    // Where each word of both tables came from, emptied and filled with them.
    WordOrigins origins;
    // The words chosen from the table of the tab's direction, and the running pass over them.
    WordPass pass{wordsForward, wordsForwardByName, wordsBack, wordsBackByName};
    // The exercises' mark for the word on screen; the vocabulary itself never uses it.
    bool wrongAnswer = false;
    // The last answer judged, while the exercise that judged it runs.
    AnswerUndo undo;
    // Says the words the exercises show.
    Pronunciation *pronunciation;
    QString notice;
    // The trainer's, handed in; opened by answerHistory(). Tests give it a clock before that.
    AnswerHistory *history;

Q_SIGNALS:
    void wordsShow(QString title, QHash<int, Word *> *words, bool learnOnly);
    void reloaded();

public Q_SLOTS:
    int wordAdd(QHash<int, Word *> &words, QHash<QString, int> &wordsByName, QString str1,
                QString str2);
    bool loadWords();
    void lexDrillSelect();
    void wordsDirectTranslChange();
    bool wordsInit();
    void lexDrillInit();
    QString wordsStat();
    void wordsKolvoCheck();
    void wordsForwardShow();
    void wordsBackShow();
    void wordsShow();
    // Says word through pronunciation, in the voice of the side of the dictionaries it is on.
    void wordSay(QString word);
    // Says the last word said again.
    void wordSayAgain();
    // The translations of word in the table of direction, joined by "; "; empty when the
    // dictionaries loaded now do not have it.
    QString translationsOf(const QString &word, AnswerHistory::Direction direction) const
    {
        return pass.translationsOf(word, direction);
    }
    // What the status line of an exercise is to say once (that no sound can be heard), then
    // nothing.
    QString takeNotice() { return std::exchange(notice, QString()); }

private:
    // The tables' sizes into the tab's fields, and the words chosen again.
    void showCounts();
    // The tab's controls to the slots; their choices are kept in the store as they are made.
    void connectControls();
    // Counts the due words of the tab's direction again and shows the count.
    void showDueCount();
    // Shows dueToday on the tab, or nothing while it is not known.
    void showDueText();
    // The order checked on the tab; none, after telling the user, when no button is.
    std::optional<WordPass::Order> passOrder();
    // The history as the pass needs it for order: opened for the order by memory states.
    const AnswerHistory &statesFor(WordPass::Order order);
    void historyProblem(const QString &text);
    // The boxes of the history have been read, or their due days have moved with the desired
    // retention: the words due first are chosen again.
    void reviewsLoaded();
    // The number of dictionaries reader read from folder into the tables, or FolderReader's
    // stopped or changed, which leave the tables as they were.
    int readFolder(const QString &folder, FolderReader &reader);
    void clearTables();

    bool loading = false;
    // The due words of the tab's direction as the tab shows them; -1 while not known. A judged
    // answer moves it by one at most, without a count of the whole table.
    int dueToday = -1;
    bool historyOpened = false;
};

#endif
