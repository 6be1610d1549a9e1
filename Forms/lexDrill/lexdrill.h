#ifndef MEMORANT_LEXDRILL_H
#define MEMORANT_LEXDRILL_H

#include "form.h"

class AnswerHistory;
class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class StatisticsWindow;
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
    QVBoxLayout *mainLayout;
    QTabWidget *tabWidget;
    QWidget *pageSettings;
    QVBoxLayout *layoutSettings;
    QWidget *pageSelect;
    QWidget *pageRemember;
    QWidget *pageWrite;
    QGroupBox *groupBoxExercises;
    QHBoxLayout *layoutExercises;
    QPushButton *buttonWrite;
    QPushButton *buttonRemember;
    QPushButton *buttonSelect;
    QPushButton *buttonStatistics;
    Words *words;
    // The learner's answers across sessions, which the vocabulary opens at its first use.
    AnswerHistory *history;
    // Made at its first opening.
    StatisticsWindow *statisticsWindow = nullptr;

    // Reads the dictionary folder of the last session again, when the setting asks for it, the
    // folder still exists and nothing is loaded or being chosen yet. True when it was read.
    bool openLastFolder();
    // Shows the tab step tabs after the current one (before it when negative), round the ends.
    void switchTab(int step);
    int progressDelayMs() const;
    void setProgressDelayMs(int delay);

public Q_SLOTS:
    void show();
    void wordsWriteStart();
    void wordsRememberStart();
    void wordsSelectStart();
    // Writes the answers given so far and shows what the history holds.
    void statisticsShow();
    // The settings dialog has saved the store: the desired retention goes to the history.
    void settingsSaved();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Starts the exercise of the tab shown when it has not begun since it was reset.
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
