#ifndef MEMORANT_DICTIONARYLINE_H
#define MEMORANT_DICTIONARYLINE_H

#include <QCoreApplication>
#include <QString>
#include <QStringView>

// The grammar of one line of a TAB dictionary, which every reader of such files goes by: column 1
// up to a TAB, column 2 up to a line feed or the end of the file, each column 1 to maxColumn
// characters. A CR directly before an LF reads as that LF, as in text mode; a line end in column 1
// breaks the line, and a lone CR in column 2 is dropped but counts towards the limit.
class DictionaryLine
{
    Q_DECLARE_TR_FUNCTIONS(DictionaryLine)

public:
    static constexpr int maxColumn = 100;
    // Enough of the text to decide any line: both columns at their limit, the TAB, and a CR and
    // an LF to end it.
    static constexpr int decisionLength = 2 * maxColumn + 3;

    enum Problem { None, UnexpectedLineEnd, LongColumn1, EmptyColumn1, LongColumn2, EmptyColumn2 };

    // Parses the line at the start of text, which either reaches the end of the file or holds at
    // least decisionLength characters.
    static DictionaryLine parse(QStringView text);

    // What is wrong with the line, for the user.
    QString message() const;
    // Column 2 without its lone CRs.
    QString column2Text() const;

    Problem problem = None;
    // Each column as far as it was read: column 1 is empty when the line broke before it, column
    // 2 when it broke in column 1. Not trimmed; column 2 may hold lone CRs (see hasCr).
    QStringView column1;
    QStringView column2;
    bool hasCr = false;
    // The characters of text that the line took, its line end included, or up to the character
    // that broke it.
    qsizetype consumed = 0;
};

#endif
