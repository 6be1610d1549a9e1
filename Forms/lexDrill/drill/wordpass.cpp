/*
 * Runs a pass over the words of one direction or of both. select() marks which words are learned,
 * and start() gives each selected word one repeat. build() then lays the words with repeats left
 * into circleWords, numbered from 0, which currentWord() and wordDone() walk from at to last.
 * Orders come from fillOrder(), or from fillOrderBoth() when both directions are on, as (sort key,
 * index) pairs. A missed answer gives its word two repeats, so later passes ask it again;
 * snapshot() and restore() let one answer be taken back.
 */
#include "drill/wordpass.h"

#include "history/reviewscheduler.h"
#include "vocabulary/myfunctions.h"
#include "vocabulary/word.h"

#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <tuple>

WordPass::WordPass(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                   QHash<int, Word *> &back, QHash<QString, int> &backByName)
    : forward(forward), forwardByName(forwardByName), back(back), backByName(backByName)
{
}

// current is compared by address with back; any other table counts as Forward.
AnswerHistory::Direction WordPass::direction() const
{
    return current == &back ? AnswerHistory::Back : AnswerHistory::Forward;
}

void WordPass::setDirection(AnswerHistory::Direction direction)
{
    current = direction == AnswerHistory::Back ? &back : &forward;
}

// The direction of the table the last build() walked; after changeDirection() it can differ from
// direction().
AnswerHistory::Direction WordPass::passDirection() const
{
    return circleTable == &back ? AnswerHistory::Back : AnswerHistory::Forward;
}

// Fills order with (sort key, index) pairs for the current table. A negative wanted sorts all of
// them. A wanted between 0 and the size only partitions, so the first wanted pairs are the
// smallest. 0, or at least the size, leaves the pairs unsorted.
void WordPass::fillOrder(Order sort, const AnswerHistory &history, qsizetype wanted)
{
    const int n = int(current->size());
    order.clear();
    order.reserve(n);
    switch (sort) {
    case Random:
        for (int i = 0; i < n; ++i)
            order.emplace_back(MyFunctions::rand(), i);
        break;
    case InOrder:
        for (int i = 0; i < n; ++i)
            order.emplace_back(i, i);
        break;
    case Reversed:
        // The word at the highest index gets key 0, so it comes first.
        for (int i = 0; i < n; ++i)
            order.emplace_back(n - 1 - i, i);
        break;
    case DueFirst:
        // DueFirst keys are ranks that are already sorted, so wanted is ignored.
        fillOrderDueFirst(history);
        return;
    }
    // By sort key; of equal keys the word added later comes first.
    const auto earlier = [](const auto &a, const auto &b) {
        // Example: (5, 7) comes before (5, 2), and both come after any pair with key 4.
        return a.first < b.first || (a.first == b.first && a.second > b.second);
    };
    if (wanted < 0)
        std::sort(order.begin(), order.end(), earlier);
    else if (wanted > 0 && wanted < qsizetype(order.size()))
        std::nth_element(order.begin(), order.begin() + wanted, order.end(), earlier);
}

void WordPass::fillOrderDueFirst(const AnswerHistory &history)
{
    const AnswerHistory::Direction side = direction();
    const qint64 today = AnswerHistory::dayOf(history.now());
    const ReviewScheduler scheduler = history.scheduler();
    // The window never waits for the database: until the states are read, every word counts as
    // new, and the words are chosen again once they are there.
    const bool known = history.isLoaded();
    const int n = int(current->size());
    // (group, recall, key): due words, the one most likely forgotten first, then new words mixed
    // as the random order mixes them, then the rest as the due ones.
    std::vector<std::tuple<int, double, int>> ranked;
    ranked.reserve(n);
    for (int i = 0; i < n; ++i) {
        const ReviewState state =
            known ? history.review(current->value(i)->word, side) : ReviewState();
        // In group 0 the recall is the key, so the lowest recall, the word most likely forgotten,
        // comes first; new words get a random integer instead.
        if (ReviewScheduler::isDue(state, today))
            ranked.emplace_back(0, scheduler.recall(state, today), i);
        else if (state.isNew())
            ranked.emplace_back(1, MyFunctions::rand(), i);
        else
            ranked.emplace_back(2, scheduler.recall(state, today), i);
    }
    // Tuples sort by group, then by recall or random key, then by index.
    std::sort(ranked.begin(), ranked.end());
    // The rank is the sort key, so no two keys are equal.
    for (int rank = 0; rank < n; ++rank)
        order.emplace_back(rank, std::get<2>(ranked[rank]));
}

// Marks the words to learn in the current table: size 0 means all of them, and a negative size
// marks none.
void WordPass::select(int size, Order sort, const AnswerHistory &history)
{
    if (both) {
        selectBoth(size, sort, history);
        return;
    }
    int count = size;
    if (count == 0)
        count = int(current->size());
    // Which words come first is all that counts here, not their order among themselves.
    fillOrder(sort, history, std::max(count, 0));
    // chosenCount keeps the count as asked, even when it is negative or larger than the table.
    chosenCount = count;
    const qsizetype chosen = std::clamp<qsizetype>(count, 0, qsizetype(order.size()));
    // Every word is in the order once: the table is walked as it lies in memory, and only the
    // words chosen out of a larger table are looked up.
    for (Word *word : std::as_const(*current))
        word->selected = chosen == qsizetype(order.size());
    // Example: 10 words and size 3: all ten are cleared above, then the three at the front of the
    // partitioned order are set.
    if (chosen < qsizetype(order.size())) {
        for (qsizetype i = 0; i < chosen; ++i)
            current->value(order[size_t(i)].second)->selected = true;
    }
    // order is only scratch between the filling and its readers.
    order.clear();
}

// Selects only the words missed today, found by name in the current table or in both, and returns
// how many there are.
int WordPass::selectMissed(const AnswerHistory &history)
{
    QList<std::pair<QHash<int, Word *> *, AnswerHistory::Direction>> tables;
    if (both)
        tables = {{&forward, AnswerHistory::Forward}, {&back, AnswerHistory::Back}};
    else
        tables = {{current, direction()}};
    // The missed words found in the tables loaded now, by table; a word of another folder is
    // not among them.
    QList<QList<Word *>> found;
    int count = 0;
    for (const auto &[table, side] : std::as_const(tables)) {
        // A name not in the index gives key -1, which finds no word.
        const QHash<QString, int> &names = table == &back ? backByName : forwardByName;
        QList<Word *> words;
        for (const QString &name : history.missedToday(side))
            if (Word *word = table->value(names.value(name, -1)))
                words << word;
        count += int(words.size());
        found << words;
    }
    // With none found nothing changes, so the previous selection stays.
    if (count == 0)
        return 0;
    for (qsizetype i = 0; i < tables.size(); ++i) {
        for (Word *word : std::as_const(*tables.at(i).first))
            word->selected = false;
        for (Word *word : std::as_const(found.at(i)))
            word->selected = true;
    }
    chosenCount = count;
    return count;
}

// Switches current to the other direction's table and carries the selection over through
// translations: each selected word of the old table selects every target word named by one of its
// translations. Returns how many words are selected now; chosenCount is left as it was.
int WordPass::changeDirection(AnswerHistory::Direction direction)
{
    const bool toBack = direction == AnswerHistory::Back;
    QHash<int, Word *> *const table = toBack ? &back : &forward;
    const QHash<int, Word *> *const other = toBack ? &forward : &back;
    const QHash<QString, int> *const index = toBack ? &backByName : &forwardByName;
    current = table;
    for (Word *word : std::as_const(*table))
        word->selected = false;
    for (int key = 0; key < other->size(); ++key) {
        const Word *word = other->value(key);
        if (!word->selected)
            continue;
        for (const QString &translation : word->translations()) {
            if (Word *target = table->value(index->value(translation, -1)))
                target->selected = true;
        }
    }
    // Counted after the carry-over, since several source words can select the same target.
    int selected = 0;
    for (const Word *word : std::as_const(*table))
        selected += word->selected ? 1 : 0;
    return selected;
}

// With both directions on, the sum of each side's due count.
int WordPass::dueCount(const AnswerHistory &history) const
{
    if (both)
        return dueCount(history, AnswerHistory::Forward) + dueCount(history, AnswerHistory::Back);
    return dueCount(history, direction());
}

int WordPass::dueCount(const AnswerHistory &history, AnswerHistory::Direction direction) const
{
    // Before the states are read nothing counts as due, in line with fillOrderDueFirst() treating
    // every word as new.
    if (!history.isLoaded())
        return 0;
    const QHash<QString, int> &names =
        direction == AnswerHistory::Back ? backByName : forwardByName;
    int due = 0;
    // The states are walked once, under the history's lock, and each due word looked up once.
    for (const QString &word : history.dueWords(direction))
        due += names.contains(word) ? 1 : 0;
    return due;
}

bool WordPass::isDue(const AnswerHistory &history, const QString &word,
                     AnswerHistory::Direction direction)
{
    return ReviewScheduler::isDue(history.review(word, direction),
                                  AnswerHistory::dayOf(history.now()));
}

// Resets both tables, whatever the direction: each selected word is asked once, missed marks are
// cleared, and the pass count starts again at 0. It comes after select() and before the first
// build().
void WordPass::start()
{
    for (QHash<int, Word *> *table : {&forward, &back}) {
        for (Word *word : std::as_const(*table)) {
            word->repeatsLeft = word->selected ? 1 : 0;
            word->missed = false;
        }
    }
    passCount = 0;
}

// Lays the words with repeats left into circleWords in the order's sequence, with keys 0 to m-1.
// at starts at 0 and last is m-1, or -1 when no word is left.
void WordPass::build(Order sort, const AnswerHistory &history)
{
    if (both) {
        buildBoth(sort, history);
        return;
    }
    // Fully sorted, since the whole circle is walked in order.
    fillOrder(sort, history);
    circleWords.clear();
    int m = 0;
    for (const auto &entry : order) {
        Word *word = current->value(entry.second);
        if (word->repeatsLeft > 0)
            circleWords.insert(m++, word);
    }
    at = 0;
    last = m - 1;
    circleTable = current;
    // passCount counts the builds since start(), so the first pass is 1.
    ++passCount;
}

// Books the answer to the word at position at, then returns true if that was the last position, so
// a new pass is due; otherwise it moves at on. Example: a word with one repeat missed gets 2
// repeats, so it must be answered right in two more passes before it leaves the circle.
bool WordPass::wordDone(Word *word, bool missedNow)
{
    if (missedNow) {
        // A missed word stays in the circle at its position.
        word->repeatsLeft = 2;
        word->missed = true;
    } else if (--word->repeatsLeft <= 0) {
        // Positions are not renumbered: the pass goes on with the next one.
        circleWords.remove(at);
    }
    if (at == last)
        return true;
    ++at;
    return false;
}

// Keeps what one answer can change: the word's repeats and missed mark, the word at position at
// (which wordDone() may remove), and the position and pass numbers. Only at the circle's last
// position is the whole circle copied, since a following build() would replace it.
WordPass::Snapshot WordPass::snapshot(Word *word) const
{
    Snapshot before;
    before.word = word;
    before.repeatsLeft = word ? word->repeatsLeft : 0;
    before.missed = word && word->missed;
    // A copy of a circle of a million words for every answer would cost more than the answer.
    before.wholeCircle = at == last;
    if (before.wholeCircle)
        before.circle = circleWords;
    before.atWord = circleWords.value(at);
    before.circleTable = circleTable;
    before.at = at;
    before.last = last;
    before.passCount = passCount;
    return before;
}

// Puts a snapshot back: first the word's own fields, then the circle, either whole or by
// reinserting the removed word at its old position, then the position and the pass count.
void WordPass::restore(const Snapshot &snapshot)
{
    if (snapshot.word) {
        snapshot.word->repeatsLeft = snapshot.repeatsLeft;
        snapshot.word->missed = snapshot.missed;
    }
    if (snapshot.wholeCircle)
        circleWords = snapshot.circle;
    else if (snapshot.atWord && !circleWords.contains(snapshot.at))
        circleWords.insert(snapshot.at, snapshot.atWord);
    // The table is set back by comparing with back's address; any other non-null table becomes
    // forward.
    if (snapshot.circleTable)
        circleTable = snapshot.circleTable == &back ? &back : &forward;
    at = snapshot.at;
    last = snapshot.last;
    passCount = snapshot.passCount;
}

// Counts the selected words of the pass's direction, or of both. Among those answered today, it
// counts the ones whose first answer today was right, and gives that share as a rounded percent.
QString WordPass::statistics(const AnswerHistory &history) const
{
    int selected = 0;
    int practised = 0;
    int firstTime = 0;
    // Each word in the direction it is asked in: both tables' words when both are chosen.
    QList<std::pair<const QHash<int, Word *> *, AnswerHistory::Direction>> tables;
    if (both)
        tables = {{&forward, AnswerHistory::Forward}, {&back, AnswerHistory::Back}};
    else
        tables = {{&passWords(), passDirection()}};
    for (const auto &[table, direction] : tables) {
        for (const Word *word : *table) {
            if (!word->selected)
                continue;
            ++selected;
            const std::optional<bool> right = history.firstAnswerToday(word->word, direction);
            // An empty optional means the word has not been answered today, so it is not
            // practised.
            if (right) {
                ++practised;
                if (*right)
                    ++firstTime;
            }
        }
    }
    // With nothing practised there is no share to show: 0 %.
    const long percent = practised ? std::lround(firstTime * 100.0 / practised) : 0;
    // Example: 3 practised and 2 right first time give 66.7, which rounds to 67 %.
    return tr("Общее количество изучаемых слов: ") + QString::number(selected) +
           tr("\nКоличество слов, верных с первого ответа за день: ") + QString::number(firstTime) +
           QStringLiteral(" (") + QString::number(percent) + QStringLiteral(" %)");
}

int WordPass::progressOf(int learnCount, qsizetype left)
{
    // After a change of direction in mid-pass the circle may hold more words than were chosen,
    // and a negative size chooses none: keep the bar within its range.
    if (learnCount <= 0)
        return 0;
    // Example: learnCount 8 with 2 left gives 75; with 10 left it gives -25, which is bounded to
    // 0.
    const long value = std::lround((learnCount - left) * 100.0 / learnCount);
    return int(qBound(0L, value, 100L));
}

// Null when the circle is empty (last is -1), or when wordDone() has removed the position at.
Word *WordPass::currentWord() const
{
    return last < 0 ? nullptr : circleWords.value(at);
}

// A word counts as Back only if the back table holds this very object under its name; anything
// else, null included, counts as Forward.
AnswerHistory::Direction WordPass::directionOf(const Word *word) const
{
    return word && back.value(backByName.value(word->word, -1)) == word ? AnswerHistory::Back
                                                                        : AnswerHistory::Forward;
}

const QHash<int, Word *> &WordPass::tableOf(const Word *word) const
{
    return directionOf(word) == AnswerHistory::Back ? back : forward;
}

// Maps one index over both tables: 0 to forwardSize-1 are forward's keys, and the rest are back's
// keys shifted by forwardSize. Example: with 3 forward words, entry 4 is back key 1.
Word *WordPass::entryWord(int entry) const
{
    const int forwardSize = int(forward.size());
    return entry < forwardSize ? forward.value(entry) : back.value(entry - forwardSize);
}

void WordPass::fillOrderBoth(Order sort, const AnswerHistory &history)
{
    const int forwardSize = int(forward.size());
    const int n = forwardSize + int(back.size());
    // The tables' words in turn: the forward table's key-th word, then the back table's.
    const auto turn = [forwardSize](int entry) {
        // Example: with 3 forward words, entries 0, 1, 2 become 0, 2, 4 and back entries 3, 4
        // become 1, 3, so the two tables interleave.
        return entry < forwardSize ? 2 * entry : 2 * (entry - forwardSize) + 1;
    };
    const qint64 today = AnswerHistory::dayOf(history.now());
    const ReviewScheduler scheduler = history.scheduler();
    const bool known = history.isLoaded();
    // (group, recall, key, entry), as fillOrderDueFirst() ranks one table.
    std::vector<std::tuple<int, double, int, int>> ranked;
    ranked.reserve(n);
    for (int entry = 0; entry < n; ++entry) {
        switch (sort) {
        case Random:
            // For every order but DueFirst, group and recall are 0, so only the third field
            // decides.
            ranked.emplace_back(0, 0, MyFunctions::rand(), entry);
            break;
        case InOrder:
            ranked.emplace_back(0, 0, turn(entry), entry);
            break;
        case Reversed:
            // Negating the turn puts the last interleaved word first.
            ranked.emplace_back(0, 0, -turn(entry), entry);
            break;
        case DueFirst: {
            const Word *word = entryWord(entry);
            const ReviewState state =
                known ? history.review(word->word, directionOf(word)) : ReviewState();
            // Each word's state is read in its own table's direction; new words are interleaved by
            // turn rather than mixed at random.
            if (ReviewScheduler::isDue(state, today))
                ranked.emplace_back(0, scheduler.recall(state, today), 0, entry);
            else if (state.isNew())
                ranked.emplace_back(1, 0, turn(entry), entry);
            else
                ranked.emplace_back(2, scheduler.recall(state, today), 0, entry);
            break;
        }
        }
    }
    std::sort(ranked.begin(), ranked.end());
    order.clear();
    order.reserve(ranked.size());
    // After the full sort, the ranks 0 to n-1 become the keys, with the entry as the second field.
    for (int rank = 0; rank < n; ++rank)
        order.emplace_back(rank, std::get<3>(ranked[size_t(rank)]));
}

// Walks the whole order and selects up to wanted words. It skips a word if one of its translations
// was already chosen in the other direction in this call, or was last answered today in that
// direction. A negative size selects none.
void WordPass::selectBoth(int size, Order sort, const AnswerHistory &history)
{
    fillOrderBoth(sort, history);
    for (QHash<int, Word *> *table : {&forward, &back})
        for (Word *word : std::as_const(*table))
            word->selected = false;
    const qint64 today = AnswerHistory::dayOf(history.now());
    const bool known = history.isLoaded();
    // size 0 wants every entry.
    const qsizetype wanted = size == 0 ? qsizetype(order.size()) : size;
    // The words chosen now, by direction.
    QSet<QString> chosen[2];
    int count = 0;
    for (const auto &entry : order) {
        if (count >= wanted)
            break;
        Word *word = entryWord(entry.second);
        const AnswerHistory::Direction side = directionOf(word);
        const AnswerHistory::Direction other =
            side == AnswerHistory::Back ? AnswerHistory::Forward : AnswerHistory::Back;
        const Word::Translations translations = word->translations();
        const bool askedOtherWay =
            std::any_of(translations.begin(), translations.end(), [&](const QString &t) {
                if (chosen[other].contains(t))
                    return true;
                if (!known)
                    return false;
                const ReviewState state = history.review(t, other);
                return !state.isNew() && state.last == today;
            });
        // A skipped word does not count toward wanted, so the walk goes further down the order.
        if (askedOtherWay)
            continue;
        word->selected = true;
        chosen[side].insert(word->word);
        ++count;
    }
    chosenCount = count;
    order.clear();
}

// Works as build() does, but over both tables in fillOrderBoth()'s order.
void WordPass::buildBoth(Order sort, const AnswerHistory &history)
{
    fillOrderBoth(sort, history);
    circleWords.clear();
    int m = 0;
    for (const auto &entry : order) {
        Word *word = entryWord(entry.second);
        if (word->repeatsLeft > 0)
            circleWords.insert(m++, word);
    }
    order.clear();
    at = 0;
    last = m - 1;
    // circleTable is set to current even though the circle mixes both tables.
    circleTable = current;
    ++passCount;
}

// Looks the word up by name in the direction's table and returns its getWords() text; the result
// is empty when the name is unknown.
QString WordPass::translationsOf(const QString &word, AnswerHistory::Direction direction) const
{
    const bool backward = direction == AnswerHistory::Back;
    const QHash<QString, int> &names = backward ? backByName : forwardByName;
    const Word *found = (backward ? back : forward).value(names.value(word, -1));
    return found ? found->getWords() : QString();
}
