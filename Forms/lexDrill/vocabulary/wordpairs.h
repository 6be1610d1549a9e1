#ifndef MEMORANT_WORDPAIRS_H
#define MEMORANT_WORDPAIRS_H

#include "vocabulary/dictionarychunk.h"

#include <QCoreApplication>
#include <QString>
#include <QStringView>

#include <functional>
#include <utility>

// The pairs of word and translation that a reader of another program's file (a KDE vocabulary
// document, an Anki package or text export, a CSV table) finds, in the order of the file, and what
// it could not take. The pairs go to the tables as the lines of a TAB dictionary do: each side is
// one column, with its variants separated as in such a file.
//
// A reader calls add() for every entry of the file, and fail() when the file breaks off (the
// pairs before stay) or cannot be read at all; it stops early once goOn() is false. The pairs are
// handed on in batches while the reading goes on, so that the tables fill beside it.
class WordPairs
{
    Q_DECLARE_TR_FUNCTIONS(WordPairs)

public:
    // Receives a batch of pairs to add; false stops the reading (the load was stopped).
    using Batch = std::function<bool(DictionaryChunk &batch)>;
    // How the reader counts the places it names: lines of a text, or entries (notes of a deck).
    enum Places { Lines, Entries };

    static constexpr int batchPairs = 2048;

    // Without batch the pairs stay in all().
    explicit WordPairs(Places places = Lines, Batch batch = Batch(),
                       const QString &separator = QStringLiteral(";"));

    // One entry, found at place (counted from 1). Each side is cleaned first: line breaks, TABs
    // and other control characters become spaces, and the ends are trimmed. An entry with an
    // empty side is left out without a word; one with a side longer than a TAB dictionary's
    // column may be (100 characters) is left out and counted.
    // origin is the place the words' origins name (WordOrigin::place), when it is not place.
    void add(QStringView word, QStringView translation, int place, int origin = 0);
    // The same; a side kept whole is shared rather than copied.
    void add(const QString &word, const QString &translation, int place);
    // The reading ended early: at place with message, or (place 0) the file could not be read.
    void fail(const QString &message, int place = 0);
    // False once the reading should end: after fail(), or when the load was stopped. Readers ask
    // it often, also while they find no pairs (unpacking an archive), so that a stop is heard.
    bool goOn() const;
    // Asked now and then by goOn(): false stops the reading. The loader reports its progress
    // from here.
    void setPoll(std::function<bool()> poll) { pollFunction = std::move(poll); }
    // Asks the poll at once, not only now and then as goOn() does: for a reader inside a long
    // step of a library, which calls it from a callback of its own. False as goOn().
    bool pollNow() const;
    // Whether the reading ended because the load was stopped.
    bool wasStopped() const { return stopped || stoppedByPoll; }
    // An entry left out for a side far too long to read it whole; counted as add() counts them.
    void leaveOutTooLong(int place);
    // Hands on the last batch; the reader calls it once at the end, also after fail().
    void finish();

    // A side as add() takes it: control characters as spaces, trimmed.
    static QString clean(QStringView side);
    // Whether clean() turns c into a space or trims it away.
    static bool isBlank(QChar c);

    // What was read.
    const DictionaryChunk &all() const { return pending; }
    int added() const { return addedCount; }
    int tooLong() const { return longCount; }
    int firstTooLong() const { return firstLong; }
    bool failed() const { return hasFailed; }
    int failPlace() const { return failedAt; }
    const QString &failMessage() const { return failText; }
    // The entries left out for their length, for the report: "" when there are none.
    QString tooLongMessage() const;

private:
    void add(QStringView word, QStringView translation, int place, int origin,
             const QString *whole1, const QString *whole2);

    Places places;
    Batch batch;
    std::function<bool()> pollFunction;
    mutable int untilPoll = 0;
    mutable bool stoppedByPoll = false;
    QString separator;
    DictionaryChunk pending;
    int addedCount = 0;
    int longCount = 0;
    int firstLong = 0;
    bool hasFailed = false;
    bool stopped = false;
    int failedAt = 0;
    QString failText;
};

#endif
