/*
 * Grades a typed entry in stages, and each stage returns on the first matching answer. The stages
 * run in order: exact NFC match, match in the Rules' comparable form, a forgiven accent or
 * article, near misses, then homophones through the caller's phoneme function. Accent folding
 * consults a table of letters each language keeps whole, and articles come from a list per
 * language; both tables are keyed by primaryLanguage. When nothing matches, the default Grade
 * comes back with answer -1 and right false.
 */
#include "drill/answergrader.h"

#include <QHash>

namespace {

// The letters of their own of each language, small letters; a capital is one when its small
// letter is.
const QHash<QString, QString> &ownLetters()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("ru"), QStringLiteral("йё")},
        {QStringLiteral("uk"), QStringLiteral("йї")},
        {QStringLiteral("be"), QStringLiteral("йёў")},
        {QStringLiteral("de"), QStringLiteral("äöü")},
        {QStringLiteral("sv"), QStringLiteral("åäö")},
        {QStringLiteral("fi"), QStringLiteral("åäö")},
        {QStringLiteral("et"), QStringLiteral("åäö")},
        {QStringLiteral("da"), QStringLiteral("å")},
        {QStringLiteral("nb"), QStringLiteral("å")},
        {QStringLiteral("nn"), QStringLiteral("å")},
        {QStringLiteral("no"), QStringLiteral("å")},
        {QStringLiteral("es"), QStringLiteral("ñ")},
        {QStringLiteral("tr"), QStringLiteral("çğöşü")},
        {QStringLiteral("pl"), QStringLiteral("ąćęńóśźż")},
        {QStringLiteral("ro"), QStringLiteral("ăâîșț")},
        {QStringLiteral("cs"), QStringLiteral("čřšžňďťľĺŕůě")},
        {QStringLiteral("sk"), QStringLiteral("čřšžňďťľĺŕůě")},
    };
    return table;
}

// The articles of each language that has them, small letters; an elided one ends in its
// apostrophe and is written close to its noun.
const QHash<QString, QStringList> &articles()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("en"), {QStringLiteral("the"), QStringLiteral("a"), QStringLiteral("an")}},
        {QStringLiteral("de"),
         QStringLiteral("der die das den dem des ein eine einen einem einer eines")
             .split(QLatin1Char(' '))},
        {QStringLiteral("fr"), QStringLiteral("le la les l' un une des").split(QLatin1Char(' '))},
        {QStringLiteral("es"),
         QStringLiteral("el la los las un una unos unas").split(QLatin1Char(' '))},
        {QStringLiteral("it"),
         QStringLiteral("il lo la i gli le l' un uno una un'").split(QLatin1Char(' '))},
        {QStringLiteral("pt"), QStringLiteral("o a os as um uma uns umas").split(QLatin1Char(' '))},
        {QStringLiteral("nl"), QStringLiteral("de het een").split(QLatin1Char(' '))},
        {QStringLiteral("ca"), QStringLiteral("el la els les l' un una").split(QLatin1Char(' '))},
    };
    return table;
}

// These are the three Unicode mark categories (nonspacing, spacing combining and enclosing) that
// accent folding drops after NFD.
bool isMark(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
           category == QChar::Mark_Enclosing;
}

QString yoAsYe(QString text)
{
    text.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    text.replace(QChar(0x0401), QChar(0x0415)); // Ё → Е
    return text;
}

// text without its leading article in language, when it has one and something after it; a null
// string otherwise.
QString withoutArticle(const QString &text, const QString &language)
{
    // leadingArticle already requires something after the article, so the rest here is never
    // empty: "der Hund" gives "Hund".
    const QString article = AnswerGrader::leadingArticle(text, language);
    if (article.isEmpty())
        return QString();
    return text.mid(article.size()).trimmed();
}

// Longer entries are never compared by their sounds: the synthesiser would hold the window.
constexpr qsizetype heardLength = 100;

// Letters, marks, spaces, hyphens and apostrophes only, and not too long: a text that can be
// heard as a word or a few.
bool wordLike(const QString &text)
{
    // The length is counted in UTF-16 units, before the scan.
    if (text.size() > heardLength)
        return false;
    bool letter = false;
    // Digits, symbols and any punctuation other than hyphens and straight or curly apostrophes
    // reject the text. At least one letter is needed, so neither "2" nor "-" is word-like.
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isLetter(c))
            letter = true;
        else if (!isMark(c) && !QChar::isSpace(c) && c != U'-' && c != U'\'' && c != U'\x2019')
            return false;
    }
    return letter;
}

} // namespace

QString AnswerGrader::primaryLanguage(const QString &language)
{
    // Cuts at the first '-', then at the first '_', and lowercases: "en-gb" gives "en" and "pt_BR"
    // gives "pt"; a code with neither comes back only lowercased.
    return language.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

QString AnswerGrader::comparable(const QString &text, const Rules &rules)
{
    // The steps run in this order: compose, trim, case fold, then ё to е; each is skipped when its
    // rule is off.
    QString result = text.normalized(QString::NormalizationForm_C);
    if (rules.trimSpaces)
        result = result.trimmed();
    if (rules.ignoreCase)
        result = result.toCaseFolded();
    if (rules.yoAsYe)
        result = yoAsYe(result);
    return result;
}

QString AnswerGrader::withoutAccents(const QString &text, const QString &language)
{
    const QString own = ownLetters().value(primaryLanguage(language));
    QString result;
    result.reserve(text.size());
    // Each code point is handled on its own. One the language keeps whole is appended as is; any
    // other is decomposed and its marks dropped, and the result is composed again. With "de",
    // "schön" keeps its "ö"; with "fr", "café" gives "cafe". An empty language leaves own empty,
    // so every mark folds.
    for (const char32_t c : text.normalized(QString::NormalizationForm_C).toUcs4()) {
        const QString letter = QString::fromUcs4(&c, 1);
        // A capital is checked by its small letter, so "Ä" also stays whole in German.
        if (own.contains(QString::fromUcs4(&c, 1).toLower())) {
            result += letter;
            continue;
        }
        for (const char32_t part : letter.normalized(QString::NormalizationForm_D).toUcs4())
            if (!isMark(part))
                result += QString::fromUcs4(&part, 1);
    }
    return result.normalized(QString::NormalizationForm_C);
}

QString AnswerGrader::leadingArticle(const QString &text, const QString &language)
{
    const QStringList known = articles().value(primaryLanguage(language));
    const QString lower = text.toLower();
    for (const QString &article : known) {
        // The prefix is cut at the article's length and a curly apostrophe is read as a straight
        // one, so French "L’homme" matches "l'".
        QString written = lower.left(article.size());
        written.replace(QChar(0x2019), QLatin1Char('\'')); // ’ as '
        // The text must be longer than the article, so that text.at below has a character to read.
        if (written != article || text.size() <= article.size())
            continue;
        const bool elided = article.endsWith(QLatin1Char('\''));
        const QChar next = text.at(article.size());
        // Close to its noun when elided; otherwise a word of its own.
        if ((elided && !next.isSpace()) || (!elided && next.isSpace())) {
            if (!text.mid(article.size()).trimmed().isEmpty())
                return text.left(article.size());
        }
    }
    return QString();
}

// An Article note names the article of the answer, not of the entry; kinds other than Article and
// Homophone take NearMiss's own text.
QString AnswerGrader::note(NearMiss::Kind kind, const QString &answer, const QString &language)
{
    switch (kind) {
    case NearMiss::Article:
        return tr("Артикль: %1").arg(leadingArticle(answer, language));
    case NearMiss::Homophone:
        return tr("Звучит так же: %1").arg(answer);
    default:
        return NearMiss::text(kind);
    }
}

AnswerGrader::Grade AnswerGrader::grade(const QString &entry, const QStringList &answers,
                                        const Rules &rules)
{
    Grade grade;
    const QString &language = rules.language;
    // found fills the local grade and returns a copy; the note is built from the raw answer at
    // that index.
    auto found = [&](int answer, bool right, NearMiss::Kind kind) {
        grade.answer = answer;
        grade.right = right;
        grade.nearMiss = kind;
        grade.note = note(kind, answers.at(answer), language);
        return grade;
    };

    const QString typed = entry.normalized(QString::NormalizationForm_C);
    // An exact match needs no rule and wins before any forgiving.
    for (int i = 0; i < answers.size(); ++i)
        if (answers.at(i).normalized(QString::NormalizationForm_C) == typed)
            return found(i, true, NearMiss::None);

    const QString wanted = comparable(typed, rules);
    QStringList compared;
    for (const QString &answer : answers)
        compared << comparable(answer, rules);
    for (int i = 0; i < compared.size(); ++i)
        if (compared.at(i) == wanted)
            return found(i, true, NearMiss::None);

    const QString folded = withoutAccents(wanted, language);
    // accentOnly needs a real difference plus equal accent-folded forms. For the entry "cafe" and
    // the answer "café", both fold to "cafe", so the answer counts.
    auto accentOnly = [&](const QString &answer) {
        return answer != wanted && withoutAccents(answer, language) == folded;
    };
    // articleOnly strips the answer's leading article and compares the rest with the entry, also
    // folding accents when they are forgiven: the answer "der Hund" against the entry "Hund"
    // passes.
    auto articleOnly = [&](const QString &answer, bool foldAccents) {
        const QString rest = withoutArticle(answer, language);
        return !rest.isNull() &&
               (rest == wanted || (foldAccents && withoutAccents(rest, language) == folded));
    };
    if (rules.accents)
        for (int i = 0; i < compared.size(); ++i)
            if (accentOnly(compared.at(i)))
                return found(i, true, NearMiss::Accent);
    // foldAccents follows rules.accents, so an answer that differs both by an article and by an
    // accent is forgiven only when both rules are on.
    if (rules.articles)
        for (int i = 0; i < compared.size(); ++i)
            if (articleOnly(compared.at(i), rules.accents))
                return found(i, true, NearMiss::Article);

    // Nearly right: wrong, with what differed.
    for (int i = 0; i < compared.size(); ++i) {
        const NearMiss::Kind kind = NearMiss::compare(wanted, {compared.at(i)});
        if (kind != NearMiss::None)
            return found(i, false, kind);
    }
    // This can only match when yoAsYe is off; with it on, comparable has already made both sides
    // equal and an earlier stage returned.
    for (int i = 0; i < compared.size(); ++i)
        if (compared.at(i) != wanted && yoAsYe(compared.at(i)) == yoAsYe(wanted))
            return found(i, false, NearMiss::Yo);
    // These repeat the forgiving checks whose rules are off, now grading the entry wrong with the
    // kind as its note; articles are compared here without folding accents.
    for (int i = 0; i < compared.size(); ++i)
        if (accentOnly(compared.at(i)))
            return found(i, false, NearMiss::Accent);
    for (int i = 0; i < compared.size(); ++i)
        if (articleOnly(compared.at(i), false))
            return found(i, false, NearMiss::Article);

    // Heard right: the same sounds.
    if (rules.phonemes && wordLike(typed)) {
        const QString heard = rules.phonemes(language, typed);
        if (!heard.isEmpty())
            for (int i = 0; i < answers.size(); ++i)
                if (rules.phonemes(language, answers.at(i)) == heard)
                    return found(i, true, NearMiss::Homophone);
    }
    return grade;
}
