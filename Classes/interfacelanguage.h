#ifndef MEMORANT_INTERFACELANGUAGE_H
#define MEMORANT_INTERFACELANGUAGE_H

#include <QLocale>
#include <QString>
#include <QStringList>

// The language of the program's texts. Russian is the language of the sources; every other
// language comes from a catalogue "memorant_<code>.qm", together with the toolkit's own catalogue
// "qtbase_<code>.qm" for its dialogs and standard buttons.
class InterfaceLanguage
{
public:
    // The languages the program speaks, the source language first.
    static QStringList codes();
    // The name of a language in that language, so that a user finds it whatever is shown now.
    static QString nativeName(const QString &code);
    // Russian for a Russian desktop, and English for any other until more translations come.
    static QString forLocale(const QLocale &locale);
    // A stored choice: a known code is taken as it is; "system", an empty or an unknown value
    // follows the desktop.
    static QString resolve(const QString &choice, const QLocale &desktop = QLocale::system());
    // Installs the catalogues of a language, the program's own from folder, in place of those an
    // earlier call installed. A missing catalogue leaves the source texts. Needs the application
    // object; texts made before the call keep their language.
    static void install(const QString &code, const QString &folder);
    // The language installed last; empty before the first install.
    static QString current();
};

#endif
