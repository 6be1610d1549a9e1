#ifndef MEMORANT_TESTS_ANKIPACKAGEDATA_H
#define MEMORANT_TESTS_ANKIPACKAGEDATA_H

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

// Anki packages made for tests and benchmarks: collections written through Qt SQL in each of the
// layouts Anki has used, packed with libzip and, for the current one, compressed with zstd.
class AnkiPackageData
{
public:
    struct Note
    {
        qint64 id;
        qint64 type;
        QString fields;
    };

    // The note types every collection made here has.
    static constexpr qint64 basicType = 1000;
    static constexpr qint64 clozeType = 2000;

    // How the collection is laid out: the legacy tables, the newer ones with a table of note
    // types, and the ways a file can differ from both.
    enum class Layout {
        Legacy,
        Newer,
        BrokenTypes,
        WriteAhead,
        // Written ahead, and packed before the log was written back: the file holds no table.
        OnlyInLog,
        // The notes' ids are a column of their own, not the row ids: SQLite sorts the notes.
        IdsNotRowIds,
        NotesView,
        NotesVirtual,
        GeneratedFields,
        NoNotes,
        NoFields,
    };

    // Where the collection goes in the package.
    enum class Container { Anki2, Anki21, Anki21b, Colpkg };

    using Members = QList<std::pair<QByteArray, QByteArray>>;

    // Collections are written in folder while they are made, and removed from it.
    explicit AnkiPackageData(const QString &folder) : folder(folder) {}

    QByteArray collection(Layout layout, const QList<Note> &notes);
    // The same with the JSON of note types (the legacy layout) as given.
    QByteArray collection(Layout layout, const QList<Note> &notes, const QString &models);
    QByteArray package(Container container, Layout layout, const QList<Note> &notes);

    // The fields of a note as Anki stores them.
    static QString fieldsOf(const QString &a, const QString &b);
    static QByteArray zstd(const QByteArray &bytes);
    // A zip archive of members, made in memory.
    static QByteArray zipOf(const Members &members);
    // Notes "<b>word0</b>" with "перевод0" ... for n words, the words of writeNumberedDictionary().
    static QList<Note> numberedNotes(int n);

private:
    QString folder;
    int made = 0;
};

#endif
