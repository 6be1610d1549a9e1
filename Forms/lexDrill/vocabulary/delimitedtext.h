#ifndef MEMORANT_DELIMITEDTEXT_H
#define MEMORANT_DELIMITEDTEXT_H

#include <QCoreApplication>
#include <QList>
#include <QString>

class DictionaryReader;

// Cuts a text into records of fields, as a spreadsheet's CSV or Anki's text export writes them:
// a field that starts with a double quote runs to the next lone one, taking separators and line
// breaks, and "" inside it stands for one quote; a quote elsewhere in a field is text. Records
// end at a line feed (a CR before it is dropped).
class DelimitedText
{
    Q_DECLARE_TR_FUNCTIONS(DelimitedText)

public:
    // Reads text from where it stands, which is line firstLine of the file.
    DelimitedText(DictionaryReader &text, QChar separator, int firstLine = 1);

    // The next record into fields; false at the end of the text, or when the text ends inside
    // quotes (failed() is then set and fields hold what was read).
    bool next(QList<QString> &fields);
    // The line the last record started on, counted from 1 (and, when the text ended inside
    // quotes, the line of that record).
    int line() const { return startLine; }
    bool failed() const { return unclosedQuote; }
    QString failMessage() const;

    // Fields longer than this are cut, so that a record with no end does not fill the memory:
    // any field past it is too long for a dictionary anyway.
    static constexpr qsizetype longestField = 4096;

private:
    DictionaryReader &text;
    QChar separator;
    int currentLine = 1;
    int startLine = 1;
    bool unclosedQuote = false;
};

#endif
