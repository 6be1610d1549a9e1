#ifndef MEMORANT_LEXDRILL_H
#define MEMORANT_LEXDRILL_H

#include "form.h"

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class Words;
class WordsRemember;
class WordsSelect;
class WordsWrite;

// The trainer window: the settings tab with the vocabulary controls, and a tab per exercise.
class LexDrill : public Form
{
    Q_OBJECT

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
    Words *words;

public Q_SLOTS:
    void show();
    void wordsWriteStart();
    void wordsRememberStart();
    void wordsSelectStart();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
