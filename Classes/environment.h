#ifndef MEMORANT_ENVIRONMENT_H
#define MEMORANT_ENVIRONMENT_H

#include <QString>

class QSettings;

// What the host read from its environment file, plus the user's persistent settings. Plug-ins are
// built separately and read this record directly, so the fields and their order must not change.
struct Environment
{
    QString mainDir;  // ends with a separator; resource paths are appended to it as they are
    QString userName; // also the application name of the settings store
    QSettings *settings = nullptr; // owned by the record
    QString calc;                  // spreadsheet command line, spaces restored
    QString tempDirWine;           // with every "NULL" removed

    Environment() = default;
    Environment(const Environment &) = delete;
    Environment &operator=(const Environment &) = delete;
    ~Environment();
};

#endif
