#ifndef MEMORANT_DICTIONARYTEXT_H
#define MEMORANT_DICTIONARYTEXT_H

#include "vocabulary/dictionaryformat.h"

#include <QChar>
#include <QList>
#include <QString>

// The records of a text dictionary (a TAB dictionary, a CSV table, Anki's text export) with
// where each of them and each of its fields lies in the decoded text, cut as the program's
// readers cut them: DictionaryLine for TAB lines, DelimitedText after CsvReader's or
// AnkiTextReader's choice of separator and columns. What the readers leave unread (a broken TAB
// line and all after it, a record whose quotes are not closed) lies after recordsEnd.
class DictionaryText
{
public:
    struct Field
    {
        // The field's characters in the text, quotes included.
        qsizetype start = 0;
        qsizetype end = 0;
        bool quoted = false;
        // The field as the reader takes it: without its quotes, "" as one quote, a CR LF inside
        // quotes as an LF; a TAB dictionary's column 2 without its lone CRs.
        QString value;
    };
    struct Record
    {
        // The line the record starts on, counted from 1.
        qint32 place = 0;
        qsizetype start = 0;
        // Where its line end starts, and where it ends (the line end included).
        qsizetype contentEnd = 0;
        qsizetype end = 0;
        QList<Field> fields;
        // A CSV table's header row is a record but no pair.
        bool header = false;
    };

    // Cuts text, the file's text after any BOM, as a file of kind is read. For an Anki export,
    // headerLines is the number of lines AnkiTextReader takes for headers and separator the one
    // they name.
    DictionaryText(const QString &text, DictionaryFormat::Kind kind, int headerLines = 0,
                   QChar separator = u'\t');

    QList<Record> records;
    // Where the first record may start (after an Anki export's headers) and where the text
    // after the last record read starts.
    qsizetype recordsStart = 0;
    qsizetype recordsEnd = 0;
    // The separator of fields; a TAB dictionary's columns are two fields.
    QChar separator = u'\t';
    // The line end the file uses: that of its first line that has one, LF when none has.
    QString lineEnd = QStringLiteral("\n");

private:
    void cutTab(const QString &text);
    void cutDelimited(const QString &text, int firstLine, bool csv);
    bool nextDelimited(const QString &text, qsizetype &pos, int &line, Record &record) const;
};

#endif
