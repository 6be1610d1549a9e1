#include "vocabulary/utf8.h"

#include <cstring>

qsizetype Utf8::validLength(QByteArrayView bytes, bool &unfinished)
{
    unfinished = false;
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    while (at < size) {
        // Most text is ASCII (the markup of a document, the Latin column of a dictionary): eight
        // bytes at a time.
        if (size - at >= 8) {
            quint64 eight;
            std::memcpy(&eight, bytes.data() + at, sizeof eight);
            if ((eight & 0x8080808080808080) == 0) {
                at += 8;
                continue;
            }
        }
        const uchar lead = uchar(bytes[at]);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The number of bytes that follow the lead, and the range of the first of them, which
        // rules out overlong forms, surrogates and characters beyond U+10FFFF.
        int more = 0;
        uchar low = 0x80;
        uchar high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf) {
            more = 1;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            more = 2;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            more = 3;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        } else {
            return at;
        }
        for (int i = 1; i <= more; ++i) {
            if (at + i == size) {
                unfinished = true;
                return at;
            }
            const uchar next = uchar(bytes[at + i]);
            if (next < low || next > high)
                return at;
            low = 0x80;
            high = 0xbf;
        }
        at += 1 + more;
    }
    return at;
}

bool Utf8::isValid(QByteArrayView bytes)
{
    bool unfinished = false;
    return validLength(bytes, unfinished) == bytes.size();
}
