#ifndef MEMORANT_VOICEPICKER_H
#define MEMORANT_VOICEPICKER_H

#include <QString>

// The automatic choice of a language for a text, from the script of its first letter.
class VoicePicker
{
public:
    // The eSpeak NG language code for the script of the first letter of text ("en" for Latin,
    // "ru" for Cyrillic, ...), or empty when the text has no letter or its script has no code.
    static QString languageFor(const QString &text);
};

#endif
