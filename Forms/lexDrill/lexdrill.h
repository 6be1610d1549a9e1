#ifndef MEMORANT_LEXDRILL_H
#define MEMORANT_LEXDRILL_H

#include "form.h"

#include <QList>

class AnswerHistory;
class Exercise;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class StatisticsWindow;
class WordEditing;
class Words;
class WordsRemember;
class WordsSelect;
class WordsWrite;

// The trainer window: the settings tab with the vocabulary controls, and a tab per exercise.
class LexDrill : public Form
{
    Q_OBJECT
    // How long a load runs before its progress box shows, in milliseconds. The trainer lives in a
    // plug-in of its own, so a program that loads it reaches the delay only through this property.
    Q_PROPERTY(int progressDelayMs READ progressDelayMs WRITE setProgressDelayMs)

public:
    LexDrill(Environment **environment, ModuleTable **table, QWidget *parent = nullptr);
    ~LexDrill() override;

    WordsSelect *wordsSelect;
    WordsRemember *wordsRemember;
    WordsWrite *wordsWrite;
    // Every exercise, in the order of their tabs after the settings tab and of their start
    // buttons. Starting one resets the others, and a reload resets them all.
    QList<Exercise *> exercises;
    QVBoxLayout *mainLayout;
    QTabWidget *tabWidget;
    QWidget *pageSettings;
    QVBoxLayout *layoutSettings;
    QGroupBox *groupBoxExercises;
    QHBoxLayout *layoutExercises;
    QPushButton *buttonStatistics;
    Words *words;
    // The editor of the words, for the view and the exercises.
    WordEditing *editing;
    // The learner's answers across sessions, which the vocabulary opens at its first use.
    AnswerHistory *history;
    // Made at its first opening.
    StatisticsWindow *statisticsWindow = nullptr;

    // Reads the dictionary folder of the last session again, when the setting asks for it, the
    // folder still exists and nothing is loaded or being chosen yet. True when it was read.
    bool openLastFolder();
    // Shows the tab step tabs after the current one (before it when negative), round the ends.
    void switchTab(int step);
    // The exercise whose tab is shown; none on the settings tab.
    Exercise *exerciseShown() const;
    int progressDelayMs() const;
    void setProgressDelayMs(int delay);

public Q_SLOTS:
    void show();
    // Starts exercise and shows its tab, unless no words could be chosen for it.
    void start(Exercise *exercise);
    // Starts the exercise shown (the choice on the settings tab) over the words missed today in
    // the chosen direction, unless there are none.
    void repeatErrors();
    // Writes the answers given so far and shows what the history holds.
    void statisticsShow();
    // The settings dialog has saved the store: the desired retention goes to the history.
    void settingsSaved();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Starts the exercise of the tab shown when it has not begun since it was reset, or over the
    // next words due at its end.
    bool startOnEnter();
    // The tab of the exercise shown: its keys are its own, and the focus stays on it.
    QWidget *answeringPage() const override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // A tab that scrolls page when the window is too small for it.
    void addPage(QWidget *page, const QString &title);

    bool shownBefore = false;
};

#endif
