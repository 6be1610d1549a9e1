#ifndef MEMORANT_WORDEDITOR_H
#define MEMORANT_WORDEDITOR_H

#include "history/answerhistory.h"
#include "vocabulary/fileseen.h"
#include "vocabulary/wordedits.h"
#include "vocabulary/wordtableeditor.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>

class Word;
class WordOrigins;

// The learner's edits of the words loaded: each is written into the dictionaries the word came
// from (DictionaryRewriter, every other byte kept), then the tables follow (WordEdits) and the
// history's answers follow a new spelling. An edit that cannot be written leaves the files and the
// tables as they were and says why; a file that another program changed since it was read is
// not written: the folder is read again, and the learner is told.
//
// Every edit goes onto undoStack(): taking it back writes the files' bytes of before back (when
// they are still as the edit left them) and reads the folder again, so that the tables are those
// of the files; making it again writes the edit's bytes.
class WordEditor : public QObject, public WordTableEditor
{
    Q_OBJECT

public:
    // The tables and origins are the vocabulary's; reload reads the folder again (false when it
    // could not), folder is the folder the words were read from.
    WordEditor(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
               QHash<int, Word *> &back, QHash<QString, int> &backByName, WordOrigins &origins,
               AnswerHistory &history, QObject *parent = nullptr);

    // What a load has just read: the folder, and each file's look at the end of the load.
    void loaded(const QString &folder);
    void setReload(std::function<bool()> reload) { reloadFolder = std::move(reload); }

    QUndoStack *undoStack() { return &undo; }
    // The dictionaries a new word may go to: the TAB, CSV and Anki text files of the load.
    QStringList newWordFiles() const;
    // The name of the dictionary a new word goes to when the learner picks none.
    static QString newDictionaryName();

    QString lockedReason(const QHash<int, Word *> *table, int key) const override;
    QString rename(const QHash<int, Word *> *table, int key, const QString &text) override;
    QString setTranslations(const QHash<int, Word *> *table, int key,
                            const QStringList &translations) override;
    QString remove(const QHash<int, Word *> *table, int key) override;
    QString add(const QHash<int, Word *> *table, const QString &word,
                const QStringList &translations, const QString &file) override;

    // A file's bytes before and after an edit.
    struct FileBytes
    {
        QString path;
        QByteArray before; // empty for a file the edit made
        QByteArray after;
        bool made = false; // the edit made the file
    };
    // Writes each file's bytes of one side back (after: redo), when the file still has the
    // other side's; then reads the folder again. Empty when done, otherwise why not.
    QString restore(const QList<FileBytes> &files, bool after);

Q_SIGNALS:
    // An edit taken back or made again could not be written.
    void problem(const QString &reason);
    // Words went, or were replaced: whatever holds words of the tables (the exercises' pass) lets
    // go and chooses again.
    void wordsChanged();
    // Words changed in place, or new ones came (the tables' sizes may have grown): no word that
    // anything holds has gone.
    void wordEdited();

private:
    bool isBack(const QHash<int, Word *> *table) const { return table == &back; }
    // Writes the planned edits, file after file; when one fails, the files written before get
    // their bytes back. Fills written with what each file held before and after.
    QString write(const QList<WordEdits::FileEdits> &plans, QList<FileBytes> &written,
                  QList<qint32> *places = nullptr);
    // Writes what an edit planned; false when there is nothing to write (reason as the plan
    // gave it, empty when the edit changes nothing) or it could not be written (reason says why).
    bool writePlanned(const QList<WordEdits::FileEdits> &plans, QString &reason,
                      QList<FileBytes> &written, QList<qint32> *places = nullptr);
    // Writes each file's bytes before the edits back; a file an edit made goes again.
    static void restoreBytes(const QList<FileBytes> &files);
    // The file at path changed since it was read: the folder is read again, and the reason says so.
    QString changedOutside(const QString &path);
    // Puts an edit made onto the undo stack.
    void remember(const QString &text, QList<FileBytes> written,
                  QList<std::pair<QString, QString>> renamed = {}, bool backward = false);

    // The words an edit of word may delete or replace (the word, its translations' words in the
    // other table, the word of its new spelling), with their names after it.
    QList<std::pair<const Word *, QString>> atRisk(bool backward, const Word &word,
                                                   const QString &newText) const;
    // wordsChanged() when one of them is gone, otherwise wordEdited().
    void announce(bool backward, const QList<std::pair<const Word *, QString>> &words);

    QHash<int, Word *> &forward;
    QHash<QString, int> &forwardByName;
    QHash<int, Word *> &back;
    QHash<QString, int> &backByName;
    WordOrigins &origins;
    WordEdits edits;
    AnswerHistory &history;
    QUndoStack undo;
    QString folder;
    // Each file's size and time when the load read it; its whole look once it has been written.
    QHash<QString, FileSeen> seen;
    std::function<bool()> reloadFolder;
};

#endif
