#ifndef MEMORANT_WORDEDITS_H
#define MEMORANT_WORDEDITS_H

#include "vocabulary/dictionaryformat.h"
#include "vocabulary/recordedit.h"
#include "vocabulary/wordorigin.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Word;
class WordOrigins;

// The tables' side of an edit of the words: which records of which files must change for it
// (plan…), and, once the files are written, the same change in both tables, both indexes and
// the origins (rename(), setTranslations(), remove(), add()). No file is written here.
//
// What an edit does to the records the word came from:
// - a new spelling: the variant is renamed in every record it came from; where the record
//   already has the new spelling, the variant leaves it instead. A new spelling that the table
//   has already is taken as a merge: the two words become one, under the key of the word that
//   already had it, with the translations of both;
// - new translations: where the record has that variant alone in its column, the other column
//   becomes the new translations; where it has other variants too, the variant leaves it and a
//   record of its own with the new translations is put right after it
//   (RecordEdit::SetTranslations says both). A word from several records gets the translations
//   on the first; it leaves the others;
// - removal: the variant leaves every record (a record left with no variant in a column goes).
// A word of the back table (backward) is a variant of column 2, its translations column 1.
//
// The tables stay as a fresh load of the written files would make them, but for the order of
// keys: a new word takes the next key, and a word that goes (removed, merged, or a translation
// left without words) takes its key with it: the keys after it move down by one, in order, as
// the rows of a list model do, and so do their origins. Words that go are deleted: whoever holds
// a pointer to a word (an exercise's circle) lets it go first.
class WordEdits
{
    Q_DECLARE_TR_FUNCTIONS(WordEdits)

public:
    // tables: as DictionaryLoader fills them; origins: what the load recorded.
    WordEdits(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
              QHash<int, Word *> &back, QHash<QString, int> &backByName, WordOrigins &origins);

    // One file's share of an edit, its records in the order of their places.
    struct FileEdits
    {
        qint32 file;
        QString path;
        DictionaryFormat::Kind kind;
        QList<RecordEdit> edits;
    };

    // What must be written for an edit of the word under key of the forward (backward false) or
    // back table. Empty, with the reason in refusal, when it cannot be: a word of an Anki package,
    // a word whose records are not known, a text no record can hold (empty, longer than 100
    // characters, a control character or the variants' separator in it). Empty without a reason
    // when the edit changes nothing.
    QList<FileEdits> planRename(bool backward, int key, const QString &newText,
                                QString *refusal) const;
    // translations are trimmed; empty ones and repeats are left out.
    QList<FileEdits> planTranslations(bool backward, int key, const QStringList &translations,
                                      QString *refusal) const;
    QList<FileEdits> planRemove(bool backward, int key, QString *refusal) const;
    // A new record at the end of file: RecordEdit::Append with newWord the word and translations
    // its translations; for backward, newWord is the translations joined by the separator of
    // variants (column 1) and the word the one translation (column 2). A word the table has
    // already gets the translations added to its own.
    QList<FileEdits> planAdd(bool backward, const QString &word, const QStringList &translations,
                             qint32 file, QString *refusal = nullptr) const;

    // After the files were written as planned: the tables (both, and both indexes) and the
    // origins follow. Each takes the same arguments as its plan, planned on the tables as they
    // are now.
    void rename(bool backward, int key, const QString &newText);
    void setTranslations(bool backward, int key, const QStringList &translations);
    // Keys stay dense: the keys after each word that goes move down by one.
    void remove(bool backward, int key);
    // place: where the new record is in file, after every other record of it. Returns the
    // word's key.
    int add(bool backward, const QString &word, const QStringList &translations, qint32 file,
            qint32 place);

private:
    struct Table
    {
        QHash<int, Word *> &words;
        QHash<QString, int> &byName;
    };
    Table table(bool backward) const
    {
        return backward ? Table{back, backByName} : Table{forward, forwardByName};
    }

    bool check(const QString &text, QString *refusal) const;
    bool writable(bool backward, int key, QString *refusal) const;
    QList<FileEdits> byFile(QList<std::pair<WordOrigin, RecordEdit>> edits) const;
    static QStringList cleaned(const QStringList &translations);
    // The word's key in the table, made at the end of it when it has none.
    int keyFor(bool backward, const QString &word);
    // Takes text out of the translations of the word under key; true when none is left.
    bool dropTranslation(bool backward, int key, const QString &text);
    // The record at origin loses the variant under key; when that leaves its column without a
    // variant, the record goes, and the places after it move up.
    void leaveRecord(bool backward, int key, WordOrigin origin);
    // Deletes the words under keys (ascending) and moves the keys after them down.
    void removeKeys(bool backward, QList<int> keys);

    QHash<int, Word *> &forward;
    QHash<QString, int> &forwardByName;
    QHash<int, Word *> &back;
    QHash<QString, int> &backByName;
    WordOrigins &origins;
};

#endif
