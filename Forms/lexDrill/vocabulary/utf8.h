#ifndef MEMORANT_UTF8_H
#define MEMORANT_UTF8_H

#include <QByteArrayView>

// Tells well-formed UTF-8 from anything else: the dictionary reader decides by it whether a file
// is in UTF-8 at all, and the reader of KDE's documents hands on only the bytes before the first
// wrong one. Well-formed means the shortest form of each character, no surrogate halves, nothing
// beyond U+10FFFF.
class Utf8
{
public:
    // The length of the longest start of bytes that is well-formed UTF-8. unfinished tells
    // whether what follows it is merely the start of a character cut off by the end of bytes,
    // so that the next bytes of the text may still complete it.
    static qsizetype validLength(QByteArrayView bytes, bool &unfinished);
    // Whether bytes are well-formed UTF-8 as a whole, ending with a whole character.
    static bool isValid(QByteArrayView bytes);
};

#endif
