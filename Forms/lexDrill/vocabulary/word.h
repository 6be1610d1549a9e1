#ifndef MEMORANT_WORD_H
#define MEMORANT_WORD_H

#include <QString>
#include <QStringList>
#include <QStringView>

// One entry of a word table: a word, its translations in the order they were first met, and the
// marks the exercises keep on it. Dictionaries of a million lines hold millions of these, so the
// record is kept small: most words have one translation, which is held in the record itself; a
// list is made only for a second one. Translations are searched from the start (the index is the
// key); loading keeps its own lookup for the few words with many translations.
class Word
{
public:
    // The translations of a word as a read-only range, valid until the word changes.
    class Translations
    {
    public:
        Translations(const QString *first, qsizetype count) : from(first), count(count) {}

        const QString *begin() const { return from; }
        const QString *end() const { return from + count; }
        qsizetype size() const { return count; }
        bool isEmpty() const { return count == 0; }
        const QString &at(qsizetype i) const { return from[i]; }
        const QString &first() const { return from[0]; }
        // The translation under key i, or an empty text.
        QString value(qsizetype i) const { return i >= 0 && i < count ? from[i] : QString(); }
        qsizetype indexOf(const QString &translation) const;
        bool contains(const QString &translation) const { return indexOf(translation) >= 0; }
        QString join(QStringView separator) const;
        QStringList toList() const { return QStringList(begin(), end()); }

        friend bool operator==(const Translations &a, const Translations &b);
        friend bool operator!=(const Translations &a, const Translations &b) { return !(a == b); }

    private:
        const QString *from;
        qsizetype count;
    };

    explicit Word(const QString &word);
    Word(const Word &other);
    Word &operator=(const Word &other);
    ~Word();

    // Adds a translation the word does not have yet; false for an empty or a known text.
    bool addTranslation(const QString &translation);
    // Adds a translation known to be new and not empty, without searching for it.
    void appendTranslation(const QString &translation);
    Translations translations() const;
    // All translations in order, joined by "; ".
    QString getWords() const;
    // The key of a translation, or -1.
    int translationKey(const QString &translation) const;

    QString word;

private:
    void clearTranslations();
    void copyTranslations(const Word &other);

    // The one translation, or (once there are more) all of them.
    union {
        QString one;
        QStringList many;
    };

public:
    qint32 repeatsLeft = 1;
    bool selected = false;
    bool missed = false;

private:
    bool hasMany = false;
};

#endif
