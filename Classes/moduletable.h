#ifndef MEMORANT_MODULETABLE_H
#define MEMORANT_MODULETABLE_H

#include <QHash>
#include <QString>
#include <QVariant>

// A table the host keeps for each plug-in and hands over by address; plug-ins may keep values in
// it for the whole process.
class ModuleTable : public QHash<QString, QVariant>
{
};

#endif
