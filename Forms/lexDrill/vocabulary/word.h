#ifndef MEMORANT_WORD_H
#define MEMORANT_WORD_H

#include <QString>
#include <QStringList>

// One entry of a word table: a word, its translations in the order they were first met, and the
// marks the exercises keep on it. Dictionaries of a million lines hold millions of these, so the
// record is kept small: translations are a list (the index is the key) searched from the start.
// Loading keeps its own lookup for the few words with many translations.
class Word
{
public:
    explicit Word(const QString &word);

    // Adds a translation the word does not have yet; false for an empty or a known text.
    bool addTranslation(const QString &translation);
    // All translations in order, joined by "; ".
    QString getWords() const;
    // The key of a translation, or -1.
    int translationKey(const QString &translation) const;

    QString word;
    QStringList translations;
    qint32 repeatsLeft = 1;
    bool selected = false;
    bool missed = false;
};

#endif
