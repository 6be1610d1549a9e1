#ifndef MEMORANT_NOTETYPESJSON_H
#define MEMORANT_NOTETYPESJSON_H

#include <QSet>
#include <QString>

#include <functional>

// The ids of the cloze note types in the JSON object that older Anki collections keep their note
// types in: {"<id>": {"type": 1, ...}, ...}, a type being cloze when its "type" is the number 1;
// its id is the name of its member, or else its own "id". The text is read a character at a time
// and nothing of it is kept but the names of the members and what "type" and "id" hold, so that a
// document of any size costs no more memory than its cloze types. A document that is not valid
// JSON, or not an object, has no types at all.
class NoteTypesJson
{
public:
    // Gives the next character of the text (a byte of UTF-8 or a UTF-16 unit, whichever the text
    // is in), -1 at its end, or -2 when the reading is to stop.
    using Next = std::function<int()>;
    enum Result { Read, Invalid, Stopped, TooMany };

    // Reads the document; at most limit cloze types are kept, more gives TooMany.
    static Result clozeTypes(const Next &next, QSet<qint64> &ids, qsizetype limit);
    // The same for a document in memory.
    static Result clozeTypes(const QByteArray &utf8, QSet<qint64> &ids, qsizetype limit);
};

#endif
