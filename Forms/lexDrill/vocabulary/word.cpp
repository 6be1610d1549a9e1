#include "word.h"

Word::Word(const QString &word) : word(word) {}

int Word::translationKey(const QString &translation) const
{
    return int(translations.indexOf(translation));
}

bool Word::addTranslation(const QString &translation)
{
    if (translation.isEmpty() || translations.contains(translation))
        return false;
    // Most words have one translation: room for exactly one, not for the growth of a list.
    if (translations.isEmpty())
        translations.reserve(1);
    translations.append(translation);
    return true;
}

QString Word::getWords() const
{
    return translations.join(QStringLiteral("; "));
}
