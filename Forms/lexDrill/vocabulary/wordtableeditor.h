#ifndef MEMORANT_WORDTABLEEDITOR_H
#define MEMORANT_WORDTABLEEDITOR_H

#include <QHash>
#include <QString>
#include <QStringList>

class Word;

// What an edit of a word table goes through: it writes the change into the dictionary the word
// came from and changes the tables after it, or refuses and leaves both as they were. Every
// function returns an empty text when the change was made, otherwise why it was not, in the
// learner's words. table is the word table the edit is about (the words or the translations);
// key is the word's key in it.
class WordTableEditor
{
public:
    virtual ~WordTableEditor() = default;

    // Why the word cannot be changed at all (it came from an Anki package); empty when it can.
    virtual QString lockedReason(const QHash<int, Word *> *table, int key) const = 0;
    virtual QString rename(const QHash<int, Word *> *table, int key, const QString &text) = 0;
    virtual QString setTranslations(const QHash<int, Word *> *table, int key,
                                    const QStringList &translations) = 0;
    // After a removal, every word after the one removed moves up by one key.
    virtual QString remove(const QHash<int, Word *> *table, int key) = 0;
    // A new word with its translations, written into file (a dictionary of the folder), or into a
    // new dictionary in the folder when file is empty.
    virtual QString add(const QHash<int, Word *> *table, const QString &word,
                        const QStringList &translations, const QString &file) = 0;
};

#endif
