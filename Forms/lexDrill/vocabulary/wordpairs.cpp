/*
 * Collects the word and translation pairs a reader of a foreign file finds, and whatever it had to
 * leave out. Each side is cleaned of control and line-separator characters and trimmed, and pairs
 * with a side that is too long are counted. The rest go into a pending DictionaryChunk. With a
 * batch callback, the chunk is handed on each time it reaches batchPairs lines and then replaced,
 * and finish() hands on the remainder; without one, the pairs stay in all(). A stop from the batch
 * callback, a stop from the poll, or a failure all make goOn() false, and from then on add() takes
 * nothing.
 */
#include "vocabulary/wordpairs.h"

#include "vocabulary/dictionaryline.h"

#include <utility>

WordPairs::WordPairs(Places places, Batch batch, const QString &separator)
    : places(places), batch(std::move(batch)), separator(separator)
{
}

namespace {
// Control characters, and the separators of lines and paragraphs: none of them belongs in a word.
bool breaksAColumn(QChar c)
{
    // The C0 controls (TAB, LF and CR among them), DEL with the C1 controls, and the Unicode line
    // and paragraph separators.
    const char16_t u = c.unicode();
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

// side as add() takes it, in held when it had to change, otherwise a view of side itself.
QStringView cleaned(QStringView side, QString &held)
{
    // Finds the first breaking character, so that a side without one is only trimmed and costs no
    // copy.
    qsizetype at = 0;
    while (at < side.size() && !breaksAColumn(side.at(at)))
        ++at;
    if (at == side.size())
        return side.trimmed();
    // Copies only when needed, and replaces from `at` on, since the characters before it are known
    // to be clean; "cat\tdog" gives at 3 and then "cat dog".
    held = side.toString();
    for (qsizetype i = at; i < held.size(); ++i)
        if (breaksAColumn(held.at(i)))
            held[i] = u' ';
    // The view points into held, so the caller must keep held alive for as long as it uses the
    // result.
    return QStringView(held).trimmed();
}
} // namespace

bool WordPairs::isBlank(QChar c)
{
    return breaksAColumn(c) || c.isSpace();
}

QString WordPairs::clean(QStringView side)
{
    QString held;
    // Copies out of the view before held, which the view points into, goes out of scope.
    return cleaned(side, held).toString();
}

void WordPairs::add(QStringView word, QStringView translation, int place, int origin)
{
    // No whole strings: the chunk gets the views only.
    add(word, translation, place, origin, nullptr, nullptr);
}

void WordPairs::add(const QString &word, const QString &translation, int place)
{
    // Origin 0 makes the origin fall back to place.
    add(QStringView(word), QStringView(translation), place, 0, &word, &translation);
}

void WordPairs::add(QStringView word, QStringView translation, int place, int origin,
                    const QString *whole1, const QString *whole2)
{
    // After a stop or a failure, entries are dropped without being counted.
    if (stopped || hasFailed)
        return;
    QString held1;
    QString held2;
    const QStringView column1 = cleaned(word, held1);
    const QStringView column2 = cleaned(translation, held2);
    // An entry with an empty side is left out and not counted.
    if (column1.isEmpty() || column2.isEmpty())
        return;
    // Counted as too long; only the first such place is kept for tooLongMessage().
    if (column1.size() > DictionaryLine::maxColumn || column2.size() > DictionaryLine::maxColumn) {
        if (longCount++ == 0)
            firstLong = place;
        return;
    }
    // Example: place 12 with origin 0 records 12; origin 40 records 40.
    pending.addPair(column1, column2, separator, whole1, whole2, origin > 0 ? origin : place);
    ++addedCount;
    // Once pending holds batchPairs good lines, it is handed on and replaced by a fresh chunk; a
    // false answer sets stopped, so the next add() returns at once.
    if (batch && pending.goodLines >= batchPairs) {
        stopped = !batch(pending);
        pending = DictionaryChunk();
    }
}

bool WordPairs::goOn() const
{
    // Often enough to answer a stop at once, seldom enough to cost nothing per entry.
    constexpr int pollEvery = 256;
    // untilPoll starts at 0, so the first call polls at once and then every 256th call does; after
    // a stop from the poll, it is not asked again.
    if (pollFunction && !stoppedByPoll && --untilPoll <= 0) {
        untilPoll = pollEvery;
        stoppedByPoll = !pollFunction();
    }
    return !stopped && !stoppedByPoll && !hasFailed;
}

bool WordPairs::pollNow() const
{
    // Polls without counting down, and leaves the countdown of goOn() as it is.
    if (pollFunction && !stoppedByPoll)
        stoppedByPoll = !pollFunction();
    return !stopped && !stoppedByPoll && !hasFailed;
}

void WordPairs::leaveOutTooLong(int place)
{
    if (stopped || hasFailed)
        return;
    // Counted the same way add() counts an overlong entry.
    if (longCount++ == 0)
        firstLong = place;
}

void WordPairs::fail(const QString &message, int place)
{
    // Only the first failure, with its place and message, is kept.
    if (hasFailed)
        return;
    hasFailed = true;
    failedAt = place;
    failText = message;
}

void WordPairs::finish()
{
    // hasFailed is not checked here, so the pairs read before a failure are still handed on; after
    // a stop nothing more is.
    if (batch && !stopped && !stoppedByPoll && pending.goodLines > 0) {
        stopped = !batch(pending);
        pending = DictionaryChunk();
    }
}

QString WordPairs::tooLongMessage() const
{
    // %n takes the plural form from longCount, and %1 is the first place; the wording depends on
    // whether places are entries or lines.
    if (longCount == 0)
        return QString();
    if (places == Entries)
        return tr("пропущено записей длиннее 100 знаков: %n, первая — запись %1", nullptr,
                  longCount)
            .arg(firstLong);
    return tr("пропущено записей длиннее 100 знаков: %n, первая — в строке %1", nullptr, longCount)
        .arg(firstLong);
}
