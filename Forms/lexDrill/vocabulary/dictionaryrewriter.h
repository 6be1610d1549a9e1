#ifndef MEMORANT_DICTIONARYREWRITER_H
#define MEMORANT_DICTIONARYREWRITER_H

#include "vocabulary/dictionaryformat.h"
#include "vocabulary/fileseen.h"
#include "vocabulary/recordedit.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>

#include <utility>

// Writes the learner's edits of words back into the file they came from, and nothing else: the
// file keeps its encoding (as DictionaryReader finds it, a BOM kept), the line end of every line,
// and every record not edited byte for byte. The edits go in through QSaveFile, all of them or
// none.
//
// What an edit does to a record:
// - RenameWord rewrites the variant inside its column ("house;home<TAB>дом", house → hause:
//   "hause;home<TAB>дом").
// - SetTranslations rewrites the other column when the word is alone in its column; a variant
//   that shares its column with others is taken out of it and gets a record of its own right
//   after, with the same line end. No translations at all removes the word.
// - RemoveWord takes the variant out of its column; a record left without a variant goes with
//   its line end.
// - Append adds a record after the last one read (a line end first when that line had none).
// A CSV field is quoted when the file quoted it or when it needs quotes; fields of an Anki export
// with "#html:true" are written as HTML, the texts of a KDE document with XML escaping (a text
// with markup in it is rewritten whole, as plain text). A KDE entry that is removed takes its
// lessons' references along.
//
// Anki packages are refused, and so is any text the file cannot hold: one its encoding cannot
// write, a control character, the separator of variants inside a variant, a column longer than
// a TAB dictionary's. Links, anything but a regular file, a file another program holds locked
// and a read-only file are never written.
class DictionaryRewriter
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryRewriter)

public:
    // Applies edits to the file at path of kind, which looked like seen when it was read.
    // Returns an empty string on success, else the reason, and then the file keeps every byte.
    // When the file was changed since seen, nothing is written and changedSince() is true. A
    // TAB dictionary that does not exist (seen of a missing file) is created by edits that only
    // append, in UTF-8 without BOM with LF line ends.
    QString apply(const QString &path, DictionaryFormat::Kind kind, const FileSeen &seen,
                  const QList<RecordEdit> &edits);

    // Whether the last apply() found the file changed by another program.
    bool changedSince() const { return changed; }

    // After a successful apply(): for each edit, the place of the record that holds its word now
    // (-1 for a word removed), and where a record read at place stands now (-1 when it was
    // removed); the records after a removed, added or split one move.
    const QList<qint32> &placesWritten() const { return written; }
    qint32 placeAfter(qint32 place) const;

    // What apply() would make of bytes, the whole file: the new bytes, or an empty string and
    // the reason in refusal. Places as for apply(). No file is touched.
    QByteArray rewrite(const QByteArray &bytes, DictionaryFormat::Kind kind,
                       const QList<RecordEdit> &edits, QString *refusal);

private:
    bool changed = false;
    QList<qint32> written;
    // Each record's place as read and as it is now, in the order of the places.
    QList<std::pair<qint32, qint32>> moved;
};

#endif
