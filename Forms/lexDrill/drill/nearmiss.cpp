/*
 * Classifies a typed entry against the variants still missing, and gives each kind of near miss
 * its note for the learner.
 */
#include "drill/nearmiss.h"

NearMiss::Kind NearMiss::compare(const QString &entry, const QStringList &missing)
{
    if (missing.contains(entry))
        return None;
    const QString trimmed = entry.trimmed();
    // Variants are tried in order, and for each one the checks run from nearest to farthest.
    // Example: " Кот" against ["кот"] fails case alone and the trimmed exact match, so it gives
    // LetterCaseAndSpaces.
    for (const QString &variant : missing) {
        if (entry.compare(variant, Qt::CaseInsensitive) == 0)
            return LetterCase;
        if (trimmed == variant)
            return Spaces;
        if (trimmed.compare(variant, Qt::CaseInsensitive) == 0)
            return LetterCaseAndSpaces;
    }
    return None;
}

QString NearMiss::text(Kind kind)
{
    switch (kind) {
    case LetterCase:
        return tr("Заглавные и строчные буквы");
    case Spaces:
        return tr("Лишние пробелы");
    case LetterCaseAndSpaces:
        return tr("Лишние пробелы, заглавные и строчные буквы");
    case Yo:
        return tr("Только ё");
    case Accent:
        return tr("Только ударение");
    case Article:
        return tr("Артикль");
    case Homophone:
        return tr("Звучит так же");
    // compare() never returns Yo, Accent, Article or Homophone; they are only named here.
    case None:
        break;
    }
    return QString();
}
