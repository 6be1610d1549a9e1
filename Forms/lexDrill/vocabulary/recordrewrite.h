#ifndef MEMORANT_RECORDREWRITE_H
#define MEMORANT_RECORDREWRITE_H

#include "vocabulary/ankitextreader.h"
#include "vocabulary/dictionaryformat.h"
#include "vocabulary/recordedit.h"

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

class DictionaryText;

// The text side of DictionaryRewriter: applies record edits to the decoded text of a dictionary
// and gives the new text, every character outside the records edited kept. See
// DictionaryRewriter for what each edit does.
class RecordRewrite
{
    Q_DECLARE_TR_FUNCTIONS(RecordRewrite)

public:
    // text: the file's text after any BOM; layout: an Anki export's headers as its reader takes
    // them; encodable: whether the file's encoding can write a text.
    RecordRewrite(const QString &text, DictionaryFormat::Kind kind,
                  const AnkiTextReader::Layout &layout,
                  std::function<bool(const QString &)> encodable);

    // The new text, or false with the reason in refusal.
    bool apply(const QList<RecordEdit> &edits, QString &refusal);

    QString result;
    // As DictionaryRewriter::placesWritten() and placeAfter().
    QList<qint32> written;
    // Each record's place as read and as it is now (-1: removed), in the order of the places.
    QList<std::pair<qint32, qint32>> moved;

private:
    struct Column
    {
        bool exists = false;
        qsizetype start = 0;
        qsizetype end = 0;
        // As the reader takes it (before cleaning), and as it stands in the file.
        QString text;
        QString raw;
        bool plain = false;
        bool quoted = false;
        bool changed = false;
        bool selfClosing = false;
        QString name;
    };
    struct NewRecord
    {
        QString column1;
        QString column2;
        int edit = -1;
    };
    struct Record
    {
        qint32 place = 0;
        qsizetype start = 0;
        qsizetype contentEnd = 0;
        qsizetype end = 0;
        Column columns[2];
        bool removed = false;
        QList<NewRecord> after;
        int removedBy = -1;
        QString id;
        // A CSV table's header row.
        bool header = false;
        // Whether the columns' texts have been taken from the file (only for records edited).
        bool loaded = false;
    };

    void readText(int headerLines);
    void load(Record &record) const;
    Record *recordAt(qint32 place);
    qint32 movedTo(qint32 place) const;
    void readKvtml();
    bool edit(const RecordEdit &edit, int index, QString &refusal);
    QString checkVariant(const QString &variant) const;
    QString checkColumn(const QString &column) const;
    void setColumn(Column &column, const QString &text, qsizetype from, qsizetype to,
                   const QString &inserted) const;
    QString escaped(const QString &text) const;
    QString whole(const Column &column, const QString &text) const;
    bool fitsPlain(const QString &raw) const;
    QString newRecord(const NewRecord &record);
    QString insertion(qsizetype pos, const QList<NewRecord> &records, const QString &lineEnd,
                      QList<qsizetype> *starts);
    void buildText();
    void buildKvtml();
    qsizetype lineStart(qsizetype pos) const;
    qsizetype afterLine(qsizetype pos) const;

    QString text;
    DictionaryFormat::Kind kind;
    AnkiTextReader::Layout layout;
    std::function<bool(const QString &)> encodable;
    QList<Record> records;
    std::unique_ptr<DictionaryText> cut;
    QList<NewRecord> appended;
    // The record each edit found its word in.
    QList<int> target;
    qsizetype recordsStart = 0;
    qsizetype recordsEnd = 0;
    QChar separator = u'\t';
    QString lineEnd;
    // KDE documents.
    QString refusalOfDocument;
    bool version2 = false;
    QString ids[2];
    qsizetype entriesClose = 0;
    qint64 nextId = 0;
    struct Reference
    {
        qsizetype start;
        qsizetype end;
        QString id;
    };
    QList<Reference> references;
};

#endif
