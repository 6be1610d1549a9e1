#ifndef MEMORANT_SETTINGKEYS_H
#define MEMORANT_SETTINGKEYS_H

#include <QSettings>
#include <QString>

// Every key of the user's settings store with its group and its default, so that the host, the
// plug-ins, the news thread and the tools read and write the same names.
namespace SettingKeys {

// Read as 0 when absent; 0 then means this size, which is written back.
inline const QString fontSize = QStringLiteral("fontSize");
constexpr int fontSizeDefault = 14;
// Read as empty when absent; empty then means the first of these installed, the second otherwise.
inline const QString fontName = QStringLiteral("fontName");
inline const QString fontNamePreferred = QStringLiteral("Comic Sans MS");
inline const QString fontNameFallback = QStringLiteral("DejaVu Serif");
// Never written by the program itself; an unknown name keeps the toolkit's default style.
inline const QString styleName = QStringLiteral("styleName");
inline const QString styleNameDefault = QStringLiteral("Plastique");

// The language of the program's texts: a code of InterfaceLanguage, or "system" (also when
// absent or unknown) for the desktop's language. Read at start-up, so a change shows at the next.
inline const QString language = QStringLiteral("language");
inline const QString languageSystem = QStringLiteral("system");

// -1 never run, 1 the first-contact report is still to be made, 0 it was made.
inline const QString setupNS = QStringLiteral("setupNS");
constexpr int setupNSDefault = -1;
// The highest news keys received; the next start asks only for newer items.
inline const QString newsProgramKey = QStringLiteral("newsProgramKey");
inline const QString newsSiteKey = QStringLiteral("newsSiteKey");
constexpr int newsKeyDefault = -1;
// A kind of news is on when its notice equals 1, and off for any other value.
inline const QString newsProgramNotice = QStringLiteral("newsProgramNotice");
inline const QString newsSiteNotice = QStringLiteral("newsSiteNotice");
constexpr int noticeDefault = 1;

inline bool noticeOn(const QSettings &settings, const QString &key)
{
    return settings.value(key, noticeDefault).toInt() == 1;
}

inline int noticeValue(bool on)
{
    return on ? 1 : 0;
}

// The trainer's group, named after its vocabulary class, and the last dictionary folder in it.
inline const QString wordsGroup = QStringLiteral("Words");
inline const QString dictDir = QStringLiteral("dictDir");
// Whether the trainer reads the folder of dictDir again when it is first shown.
inline const QString openLastFolder = QStringLiteral("openLastFolder");
constexpr bool openLastFolderDefault = true;

// Pronunciation by the speech synthesiser where no recording exists; read by the trainer at every
// word, so a change counts from the next word on. On when speechOn equals 1.
inline const QString speechGroup = QStringLiteral("Speech");
inline const QString speechOn = QStringLiteral("speechOn");
constexpr int speechOnDefault = 1;
// The voices for the dictionaries' words and for their translations: automatic (by the script of
// the text), off, or the name of an installed eSpeak NG voice.
inline const QString wordsVoice = QStringLiteral("wordsVoice");
inline const QString translationsVoice = QStringLiteral("translationsVoice");
inline const QString voiceAutomatic = QStringLiteral("auto");
inline const QString voiceOff = QStringLiteral("off");

} // namespace SettingKeys

#endif
