#ifndef MEMORANT_WORDENTRYDIALOG_H
#define MEMORANT_WORDENTRYDIALOG_H

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLineEdit;
class QPushButton;

// Asks for a word and its translations: a new word for the dictionary view, with the dictionary
// it goes to, or the word on screen in an exercise, to be corrected. The translations are typed
// as in a dictionary, separated by ";".
class WordEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // files: the dictionaries a new word may go to (full paths, shown relative to folder); none
    // for a correction. A new dictionary in the folder is always among the choices of a new word.
    WordEntryDialog(QWidget *parent, const QString &title, const QString &word,
                    const QString &translations, const QStringList &files = QStringList(),
                    const QString &folder = QString());

    QString word() const;
    QString translations() const;
    // The dictionary chosen, or "" for a new one.
    QString file() const;

    QLineEdit *lineEditWord;
    QLineEdit *lineEditTranslations;
    QComboBox *comboFile = nullptr;
    QPushButton *buttonOk;

private:
    // The button takes the entry only when both fields hold something.
    void checkFilled();
};

#endif
