#ifndef MEMORANT_SETTINGKEYS_H
#define MEMORANT_SETTINGKEYS_H

#include <QSettings>
#include <QString>
#include <QVariant>

#include <type_traits>

// One key of the user's settings store: the path it is stored under ("Group/key", as the stored
// files have it), its type, and what it reads as when absent.
template <typename T> class Setting
{
    static_assert(std::is_same_v<T, int> || std::is_same_v<T, bool> || std::is_same_v<T, QString>,
                  "the store holds numbers, switches and texts");

public:
    Setting(const char *path, T fallback) : path(QString::fromLatin1(path)), fallback(fallback) {}

    // A value that is absent reads as fallback; one of another kind as the store converts it.
    T read(const QSettings &store) const
    {
        const QVariant value = store.value(path, fallback);
        if constexpr (std::is_same_v<T, int>)
            return value.toInt();
        else if constexpr (std::is_same_v<T, bool>)
            return value.toBool();
        else
            return value.toString();
    }
    void write(QSettings &store, const T &value) const { store.setValue(path, value); }

    const QString path;
    const T fallback;
};

// Every key of the store with its path, type and default, so that the host, the plug-ins, the
// news thread and the tools read and write the same names the same way.
namespace SettingKeys {

// 0 (also when absent) means fontSizeDefault, which the host then writes back.
inline const Setting<int> fontSize{"fontSize", 0};
constexpr int fontSizeDefault = 14;
inline int fontSizeOf(const QSettings &store)
{
    const int size = fontSize.read(store);
    return size == 0 ? fontSizeDefault : size;
}
// Empty (also when absent) means the first of these installed, the second otherwise.
inline const Setting<QString> fontName{"fontName", QString()};
inline const QString fontNamePreferred = QStringLiteral("Comic Sans MS");
inline const QString fontNameFallback = QStringLiteral("DejaVu Serif");
// Never written by the program itself; an unknown name keeps the toolkit's default style.
inline const Setting<QString> styleName{"styleName", QStringLiteral("Plastique")};

// The language of the program's texts: a code of InterfaceLanguage, or "system" (also when
// absent or unknown) for the desktop's language. Read at start-up, so a change shows at the next.
inline const QString languageSystem = QStringLiteral("system");
inline const Setting<QString> language{"language", languageSystem};

// -1 never run, 1 the first-contact report is still to be made, 0 it was made.
inline const Setting<int> setupNS{"setupNS", -1};
// The highest news keys received; the next start asks only for newer items.
inline const Setting<int> newsProgramKey{"newsProgramKey", -1};
inline const Setting<int> newsSiteKey{"newsSiteKey", -1};
// A kind of news is on when its notice equals 1, and off for any other value.
inline const Setting<int> newsProgramNotice{"newsProgramNotice", 1};
inline const Setting<int> newsSiteNotice{"newsSiteNotice", 1};

inline bool noticeOn(const QSettings &store, const Setting<int> &notice)
{
    return notice.read(store) == 1;
}

inline int noticeValue(bool on)
{
    return on ? 1 : 0;
}

// The trainer's, in the group named after its vocabulary class: the last dictionary folder, and
// whether the trainer reads it again when it is first shown.
inline const Setting<QString> dictDir{"Words/dictDir", QString()};
inline const Setting<bool> openLastFolder{"Words/openLastFolder", true};
// The choices of the settings tab, as the learner last made them: the size of an exercise as
// typed (empty: every word), the direction (0 forward, 1 back, 2 both) and the order (0 at random,
// 1 forward, 2 back, 3 due first).
inline const Setting<QString> exerciseSize{"Words/exerciseSize", QString()};
inline const Setting<int> direction{"Words/direction", 0};
inline const Setting<int> order{"Words/order", 0};

// The share of words the learner wants to still know when they come back, in per cent; the review
// days follow from it. Values outside the range count as its nearest end, which the trainer's
// history brings them to. The range is the memory model's (lowestRetention, highestRetention) in
// per cent: a static_assert in the trainer ties the two.
inline const Setting<int> desiredRetention{"Words/desiredRetention", 90};
constexpr int desiredRetentionLowest = 70;
constexpr int desiredRetentionHighest = 99;

// How strictly a typed translation is compared, read at every entry: each switch off (the
// default) keeps the exact comparison.
inline const Setting<bool> typingIgnoreCase{"Typing/ignoreCase", false};
inline const Setting<bool> typingYoAsYe{"Typing/yoAsYe", false};
inline const Setting<bool> typingTrimSpaces{"Typing/trimSpaces", false};
// An entry wrong only in an accent that the translation's language lets fold, or only by the
// translation's article left out, counts as right, with a note of what differed.
inline const Setting<bool> typingAccents{"Typing/accents", false};
inline const Setting<bool> typingArticles{"Typing/articles", false};

// Pronunciation by the speech synthesiser where no recording exists; read by the trainer at every
// word, so a change counts from the next word on. On when speechOn equals 1.
inline const Setting<int> speechOn{"Speech/speechOn", 1};
// The voices for the dictionaries' words and for their translations: automatic (by the script of
// the text, also for an empty value), off, or the name of an installed eSpeak NG voice.
inline const QString voiceAutomatic = QStringLiteral("auto");
inline const QString voiceOff = QStringLiteral("off");
inline const Setting<QString> wordsVoice{"Speech/wordsVoice", voiceAutomatic};
inline const Setting<QString> translationsVoice{"Speech/translationsVoice", voiceAutomatic};

} // namespace SettingKeys

#endif
