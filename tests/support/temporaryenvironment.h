#ifndef MEMORANT_TESTS_TEMPORARYENVIRONMENT_H
#define MEMORANT_TESTS_TEMPORARYENVIRONMENT_H

#include "environment.h"
#include "moduletable.h"

#include <QSettings>
#include <QTemporaryDir>

// What the host hands to the trainer, made up for a test: mainDir and the settings store in a
// temporary folder, and the two pointers whose addresses a dialog takes.
struct TemporaryEnvironment
{
    TemporaryEnvironment()
    {
        environment.mainDir = home.path() + QLatin1Char('/');
        environment.settings =
            new QSettings(home.path() + QStringLiteral("/store.ini"), QSettings::IniFormat);
    }

    QTemporaryDir home;
    Environment environment;
    Environment *environmentPointer = &environment;
    ModuleTable table;
    ModuleTable *tablePointer = &table;
};

#endif
