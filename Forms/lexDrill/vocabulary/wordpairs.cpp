#include "wordpairs.h"

#include "dictionaryline.h"

#include <utility>

WordPairs::WordPairs(Places places, Batch batch, const QString &separator)
    : places(places), batch(std::move(batch)), separator(separator)
{
}

QString WordPairs::clean(QStringView side)
{
    QString text = side.toString();
    for (QChar &c : text) {
        const auto category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            c = u' ';
    }
    return text.trimmed();
}

void WordPairs::add(QStringView word, QStringView translation, int place)
{
    if (stopped || hasFailed)
        return;
    const QString column1 = clean(word);
    const QString column2 = clean(translation);
    if (column1.isEmpty() || column2.isEmpty())
        return;
    if (column1.size() > DictionaryLine::maxColumn || column2.size() > DictionaryLine::maxColumn) {
        if (longCount++ == 0)
            firstLong = place;
        return;
    }
    pending.addPair(column1, column2, separator);
    ++addedCount;
    if (batch && pending.goodLines >= batchPairs) {
        stopped = !batch(pending);
        pending = DictionaryChunk();
    }
}

bool WordPairs::goOn() const
{
    // Often enough to answer a stop at once, seldom enough to cost nothing per entry.
    constexpr int pollEvery = 256;
    if (pollFunction && !stoppedByPoll && --untilPoll <= 0) {
        untilPoll = pollEvery;
        stoppedByPoll = !pollFunction();
    }
    return !stopped && !stoppedByPoll && !hasFailed;
}

void WordPairs::fail(const QString &message, int place)
{
    if (hasFailed)
        return;
    hasFailed = true;
    failedAt = place;
    failText = message;
}

void WordPairs::finish()
{
    if (batch && !stopped && !stoppedByPoll && pending.goodLines > 0) {
        stopped = !batch(pending);
        pending = DictionaryChunk();
    }
}

QString WordPairs::tooLongMessage() const
{
    if (longCount == 0)
        return QString();
    if (places == Entries)
        return tr("пропущено записей длиннее 100 знаков: %n, первая — запись %1", nullptr,
                  longCount)
            .arg(firstLong);
    return tr("пропущено записей длиннее 100 знаков: %n, первая — в строке %1", nullptr, longCount)
        .arg(firstLong);
}
