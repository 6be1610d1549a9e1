#ifndef MEMORANT_TESTS_TEMPORARYENVIRONMENT_H
#define MEMORANT_TESTS_TEMPORARYENVIRONMENT_H

#include "environment.h"
#include "moduletable.h"

#include <QSettings>
#include <QTemporaryDir>

// What the host hands to the trainer, made up for a test: mainDir and the settings store in a
// temporary folder, a user name of its own (so that its answer history is not another
// environment's of the same test program, whose answers of the day would count), and the two
// pointers whose addresses a dialog takes.
struct TemporaryEnvironment
{
    TemporaryEnvironment()
    {
        static int made = 0;
        environment.userName = QStringLiteral("learner%1").arg(++made);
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
