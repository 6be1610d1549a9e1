/*
 * Maps a text to an eSpeak NG language code from the script of its first letter, skipping letters
 * of the Common and Inherited scripts. Each script gives one fixed code, so Latin text is always
 * "en" and Cyrillic always "ru", whatever language the text is really in.
 */
#include "voicepicker.h"

#include <QChar>
#include <QList>

QString VoicePicker::languageFor(const QString &text)
{
    // Taken as UCS-4 so that a letter outside the Basic Multilingual Plane, such as many Han
    // ideographs, is tested as one code point rather than as two surrogates.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint c : codePoints) {
        // Digits, spaces and punctuation are passed over: in "3 кота" the '3' and the space are
        // skipped and 'к' gives "ru".
        if (!QChar::isLetter(c))
            continue;
        switch (QChar::script(c)) {
        // Digits, punctuation and combining marks belong to no language; look further.
        case QChar::Script_Common:
        case QChar::Script_Inherited:
            continue;
        case QChar::Script_Latin:
            return QStringLiteral("en");
        case QChar::Script_Cyrillic:
            return QStringLiteral("ru");
        case QChar::Script_Greek:
            return QStringLiteral("el");
        case QChar::Script_Armenian:
            return QStringLiteral("hy");
        case QChar::Script_Hebrew:
            return QStringLiteral("he");
        case QChar::Script_Arabic:
            return QStringLiteral("ar");
        case QChar::Script_Devanagari:
            return QStringLiteral("hi");
        case QChar::Script_Bengali:
            return QStringLiteral("bn");
        case QChar::Script_Gurmukhi:
            return QStringLiteral("pa");
        case QChar::Script_Gujarati:
            return QStringLiteral("gu");
        case QChar::Script_Oriya:
            return QStringLiteral("or");
        case QChar::Script_Tamil:
            return QStringLiteral("ta");
        case QChar::Script_Telugu:
            return QStringLiteral("te");
        case QChar::Script_Kannada:
            return QStringLiteral("kn");
        case QChar::Script_Malayalam:
            return QStringLiteral("ml");
        case QChar::Script_Sinhala:
            return QStringLiteral("si");
        case QChar::Script_Thai:
            return QStringLiteral("th");
        case QChar::Script_Georgian:
            return QStringLiteral("ka");
        case QChar::Script_Ethiopic:
            return QStringLiteral("am");
        case QChar::Script_Myanmar:
            return QStringLiteral("my");
        case QChar::Script_Han:
            return QStringLiteral("cmn");
        case QChar::Script_Hiragana:
        case QChar::Script_Katakana:
            return QStringLiteral("ja");
        case QChar::Script_Hangul:
            return QStringLiteral("ko");
        // A letter of an unlisted script ends the search with an empty answer rather than looking
        // on to later letters.
        default:
            return QString();
        }
    }
    // Reached only when the text has no letter of a specific script, for example when it is empty
    // or holds only digits.
    return QString();
}
