#ifndef MEMORANT_DICTIONARYEXPORT_H
#define MEMORANT_DICTIONARYEXPORT_H

#include "vocabulary/dictionaryformat.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class Word;

// Writes words with their translations for another program, or for this one, in the kinds the
// trainer reads: a TAB dictionary (UTF-8, LF line ends, the translations as ";"-separated
// variants of column 2), a CSV table (RFC 4180 quoting, a first row naming the columns), an Anki
// text export (the headers "#separator:tab", "#html:false" and "#columns:Front<TAB>Back", which
// Anki and AnkiDroid take when they import it) or a KDE vocabulary document (version 2, as
// KWordQuiz and Parley write it). Whatever the kind, the trainer's own readers give back the same
// pairs of word and translation.
//
// What no reader could give back is written so that it can: control characters (line breaks,
// TABs) become spaces, as the readers of other programs' files make them; a word whose
// translations together are longer than a column may be takes as many records as it needs, which
// the loader joins again; a word or a translation longer than a column on its own is left out and
// counted. The records go in the order given.
class DictionaryExport
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryExport)

public:
    struct Entry
    {
        QString word;
        QStringList translations;
    };
    // Whether the file may replace one that is there: only one the learner chose to replace (the
    // save dialog asked), never one that is merely found.
    enum Replace { NewFileOnly, LearnerChose };

    // The words of table in the order of their keys; with selectedOnly, those selected alone.
    static QList<Entry> entriesOf(const QHash<int, Word *> &table, bool selectedOnly = false);
    // The words named in names (those found in table, each once, in the order of their keys).
    static QList<Entry> entriesNamed(const QHash<int, Word *> &table,
                                     const QHash<QString, int> &byName, const QStringList &names);

    // The bytes of the file; leftOut counts the words and translations too long for any column.
    // An Anki package is no kind written here: it gives no bytes.
    static QByteArray contents(DictionaryFormat::Kind kind, const QList<Entry> &entries,
                               int *leftOut = nullptr);
    // Writes the file at path atomically (QSaveFile): the whole file or nothing. Returns an empty
    // text on success, else the reason, for the learner; a file that is there is replaced only
    // with LearnerChose, and only when it is a regular file (never a link, a folder or a device).
    static QString write(const QString &path, DictionaryFormat::Kind kind,
                         const QList<Entry> &entries, Replace replace, int *leftOut = nullptr);

    // The kind a file name asks for: ".csv", ".kvtml", else a TAB dictionary (".txt"); an Anki
    // export is also a ".txt" and is asked for by the save dialog's filter.
    static DictionaryFormat::Kind kindOfName(const QString &path);
    // The suffix of a kind's files, without its dot.
    static QString suffixOf(DictionaryFormat::Kind kind);

    // What a translation's variants are separated by in a column, as the loader splits them.
    static QString separator();
};

#endif
