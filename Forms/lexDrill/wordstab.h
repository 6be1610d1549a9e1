#ifndef MEMORANT_WORDSTAB_H
#define MEMORANT_WORDSTAB_H

#include "drill/wordpass.h"
#include "history/answerhistory.h"

#include <QCoreApplication>
#include <QList>

#include <optional>

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QVBoxLayout;

// The controls of the vocabulary's settings tab in their four blocks: the folder, the counts, the
// size, the direction and order. The trainer places the blocks on its tab and the vocabulary
// connects them; what the learner chose is read here as values.
class WordsTab
{
    // Its texts are the vocabulary's, as they always were.
    Q_DECLARE_TR_FUNCTIONS(Words)

public:
    WordsTab();
    // The controls that never reached a tab page have no owner: they go with the tab.
    ~WordsTab();
    WordsTab(const WordsTab &) = delete;
    WordsTab &operator=(const WordsTab &) = delete;

    // The direction(s) and the order checked; none when no button of the group is.
    std::optional<WordPass::Ways> chosenDirection() const;
    std::optional<WordPass::Order> chosenOrder() const;
    // The size, the direction and the order as the learner last chose them, from settings.
    void restoreChoices(const QSettings &settings);
    // The direction and the order checked, into settings.
    void saveChoices(QSettings &settings) const;

    QGroupBox *groupBoxDicts;
    QHBoxLayout *layoutDicts;
    QLabel *labelDir;
    QLineEdit *lineEditDir;
    QPushButton *buttonDir;
    QGridLayout *layoutCounts;
    QLabel *labelDictsCount;
    QLineEdit *lineEditDictsCount;
    QGroupBox *groupBoxWordsCount;
    QGridLayout *layoutWordsCount;
    QLabel *labelForwardCount;
    QLineEdit *lineEditForwardCount;
    QPushButton *buttonForwardShow;
    QLabel *labelBackCount;
    QLineEdit *lineEditBackCount;
    QPushButton *buttonBackShow;
    QHBoxLayout *layoutKolvo;
    QLabel *labelKolvo;
    QLineEdit *lineEditKolvo;
    QPushButton *buttonLearnShow;
    QPushButton *buttonRefresh;
    // Starts an exercise over the words missed today; the trainer connects it.
    QPushButton *buttonRepeatErrors;
    // Writes words for another program (ExportDialog); the trainer connects it.
    QPushButton *buttonExport;
    QHBoxLayout *layoutOptions;
    QGroupBox *groupBoxDirection;
    QVBoxLayout *layoutDirection;
    QRadioButton *radioForward;
    QRadioButton *radioBack;
    QRadioButton *radioBoth;
    QGroupBox *groupBoxSort;
    QVBoxLayout *layoutSort;
    QRadioButton *radioSortRandom;
    QRadioButton *radioSortForward;
    QRadioButton *radioSortBack;
    QRadioButton *radioSortDue;
    // How many words of the current table are due today, once the boxes are read.
    QLabel *labelDueToday;

protected:
    // In the order of the values the settings keep: WordPass::Ways, WordPass::Order.
    QList<QRadioButton *> directionButtons() const;
    QList<QRadioButton *> orderButtons() const;

private:
    void buildFolderBlock();
    void buildCountsBlock();
    void buildSizeBlock();
    void buildOptionsBlock();
};

#endif
