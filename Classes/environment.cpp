#include "environment.h"

#include <QSettings>

Environment::~Environment()
{
    // Destroying the settings object writes anything still pending to the store.
    delete settings;
}
