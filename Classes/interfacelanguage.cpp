/*
 * Chooses and installs the interface language: Russian, which is the language of the sources, or
 * English, with the toolkit's own catalogue installed beside the program's. install deletes the
 * translators it installed before, so calling it again switches the language. current reports the
 * last code passed to install.
 */
#include "interfacelanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace {
const QString sourceLanguage = QStringLiteral("ru");

// Owned by the application object, so they go with it.
QPointer<QTranslator> program;
QPointer<QTranslator> toolkit;
QString installed;

QTranslator *load(const QString &name, const QString &folder)
{
    // Parented to the application, so it goes with the application object; the QPointers then read
    // null and the deletes in install do nothing.
    auto *translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder)) {
        QCoreApplication::installTranslator(translator);
        return translator;
    }
    delete translator;
    return nullptr;
}
} // namespace

QStringList InterfaceLanguage::codes()
{
    return {sourceLanguage, QStringLiteral("en")};
}

QString InterfaceLanguage::nativeName(const QString &code)
{
    if (code == sourceLanguage)
        return QStringLiteral("Русский");
    if (code == QLatin1String("en"))
        return QStringLiteral("English");
    return code;
}

QString InterfaceLanguage::forLocale(const QLocale &locale)
{
    // Any locale that is not Russian maps to English.
    return locale.language() == QLocale::Russian ? sourceLanguage : QStringLiteral("en");
}

QString InterfaceLanguage::resolve(const QString &choice, const QLocale &desktop)
{
    // An unknown or empty saved choice falls back to the desktop's locale.
    return codes().contains(choice) ? choice : forLocale(desktop);
}

void InterfaceLanguage::install(const QString &code, const QString &folder)
{
    if (!QCoreApplication::instance())
        return;
    // A translator removes itself from the application when it is deleted.
    delete program.data();
    delete toolkit.data();
    // The sources are the catalogue of their own language.
    if (code != sourceLanguage)
        program = load(QStringLiteral("memorant_") + code, folder);
    toolkit =
        load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Recorded even when neither catalogue loaded, so current reports the code asked for, not what
    // was found.
    installed = code;
}

QString InterfaceLanguage::current()
{
    return installed;
}
