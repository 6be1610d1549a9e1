/*
 * A word with its translations in the order they were added, each translation's index in that list
 * being its key. A name-to-key hash is built only once the list grows past indexThreshold, and
 * from then on every addition updates it.
 */
#include "word.h"

namespace {
// Below this many translations a linear search is faster than a hash and costs no memory.
constexpr int indexThreshold = 8;
} // namespace

Word::Word(const QString &word) : word(word) {}

int Word::translationKey(const QString &translation) const
{
    // -1 when the translation is absent, whether looked up in the hash or in the list.
    if (translationsByName)
        return translationsByName->value(translation, -1);
    return translations.indexOf(translation);
}

bool Word::addTranslation(const QString &translation)
{
    // An empty translation or one the word already has is refused, and false is returned.
    if (translation.isEmpty() || translationKey(translation) >= 0)
        return false;
    const int key = int(translations.size());
    translations.append(translation);
    if (translationsByName) {
        translationsByName->insert(translation, key);
    } else if (translations.size() > indexThreshold) {
        translationsByName = std::make_unique<QHash<QString, int>>();
        for (int i = 0; i < translations.size(); ++i)
            translationsByName->insert(translations.at(i), i);
    }
    return true;
}

QString Word::getWords() const
{
    return translations.join(QStringLiteral("; "));
}
