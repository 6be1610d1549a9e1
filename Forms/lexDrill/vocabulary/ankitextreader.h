#ifndef MEMORANT_ANKITEXTREADER_H
#define MEMORANT_ANKITEXTREADER_H

#include <QChar>
#include <QCoreApplication>
#include <QStringView>

class DictionaryReader;
class WordPairs;

// Reads the notes that Anki exports as text: header lines "#key:value" first ("#separator:tab",
// "#html:true", "#columns:...", "#deck column:3", ...), then a note a record. The first two
// columns that hold no deck, note type, tags or id are the word and its translation.
class AnkiTextReader
{
    Q_DECLARE_TR_FUNCTIONS(AnkiTextReader)

public:
    static void read(DictionaryReader &text, WordPairs &pairs);

    // What the header lines of an export tell: the separator of the fields, whether they are
    // HTML, and the columns of the word and its translation (counted from 1).
    struct Layout
    {
        QChar separator = u'\t';
        bool html = false;
        int wordColumn = 1;
        int translationColumn = 2;
        // The header lines read; the notes start on the line after them.
        int headerLines = 0;
    };
    // Reads the header lines at the start of text, which then stands at the first note.
    static Layout readHeaders(DictionaryReader &text);
    // Whether line, the first of a ".txt", is such a header: then the file is an Anki export
    // and not a TAB dictionary. A header holds no TAB, so no line of a TAB dictionary is one.
    static bool isHeader(QStringView line);
};

#endif
