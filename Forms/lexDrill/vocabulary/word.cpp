/*
 * Keeps a word's translations in a union: a single QString while there is at most one, and a
 * QStringList once a second arrives, with hasMany telling which member is alive. Copying,
 * assigning and destroying therefore end the live member by hand and construct the other in its
 * storage with placement new. clearTranslations and copyTranslations do that switch, and
 * copyTranslations expects a record that holds no list. translations() gives both layouts the same
 * pointer-and-count view, which indexOf, join and equality walk.
 */
#include "vocabulary/word.h"

#include <algorithm>
#include <new>

// Two texts and a few marks, in the room the allocator gives for 56 bytes.
static_assert(sizeof(Word) <= 56, "a word record keeps its size");

// A linear search from the first translation; the position is the key, so the first equal text
// gives it.
qsizetype Word::Translations::indexOf(const QString &translation) const
{
    const QString *found = std::find(begin(), end(), translation);
    return found == end() ? -1 : found - begin();
}

QString Word::Translations::join(QStringView separator) const
{
    QString joined;
    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            joined += separator;
        joined += from[i];
    }
    return joined;
}

bool operator==(const Word::Translations &a, const Word::Translations &b)
{
    // Equal only with the same count and the same texts in the same order: {a, b} differs from {b,
    // a}.
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

Word::Word(const QString &word) : word(word), one() {}

Word::Word(const Word &other)
    : word(other.word), one(), repeatsLeft(other.repeatsLeft), selected(other.selected),
      missed(other.missed)
{
    // The one() initializer made an empty QString the live member, the state copyTranslations
    // expects.
    copyTranslations(other);
}

Word &Word::operator=(const Word &other)
{
    if (this == &other)
        return *this;
    word = other.word;
    // Ends any list first, so copyTranslations starts from a record holding only an empty one.
    clearTranslations();
    copyTranslations(other);
    repeatsLeft = other.repeatsLeft;
    selected = other.selected;
    missed = other.missed;
    return *this;
}

Word::~Word()
{
    // Only the member hasMany names was constructed, so only that one is destroyed.
    if (hasMany)
        many.~QStringList();
    else
        one.~QString();
}

// Leaves the record with no translation: an empty one.
void Word::clearTranslations()
{
    if (hasMany) {
        many.~QStringList();
        new (&one) QString();
        hasMany = false;
    } else {
        one = QString();
    }
}

// Into a record without translations.
void Word::copyTranslations(const Word &other)
{
    if (other.hasMany) {
        one.~QString();
        new (&many) QStringList(other.many);
        hasMany = true;
    } else {
        one = other.one;
    }
}

Word::Translations Word::translations() const
{
    if (hasMany)
        return Translations(many.constData(), many.size());
    // An empty one counts as no translation, so a fresh Word gives an empty range.
    return Translations(&one, one.isEmpty() ? 0 : 1);
}

int Word::translationKey(const QString &translation) const
{
    return int(translations().indexOf(translation));
}

bool Word::addTranslation(const QString &translation)
{
    if (translation.isEmpty() || translations().contains(translation))
        return false;
    appendTranslation(translation);
    return true;
}

void Word::appendTranslation(const QString &translation)
{
    if (hasMany) {
        many.append(translation);
    } else if (one.isEmpty()) {
        one = translation;
    } else {
        // The list copies one before one is destroyed; the other order would read a dead string.
        QStringList both{one, translation};
        one.~QString();
        new (&many) QStringList(std::move(both));
        hasMany = true;
    }
}

QString Word::getWords() const
{
    return translations().join(QStringLiteral("; "));
}
