/*
 * Turns style names into styles: the two painted styles are tried first by exact name, then the
 * toolkit's factory, which takes names in any letter case.
 */
#include "stylefactory.h"

#include "icestyle.h"
#include "norwegianwoodstyle.h"

#include <QStyleFactory>

namespace {
const QString woodName = QStringLiteral("NorwegianWood");
const QString iceName = QStringLiteral("Ice");
} // namespace

QStringList StyleFactory::names()
{
    // The painted names come after the toolkit's keys. For a name in both lists, listedName and
    // create pick the painted style.
    return QStyleFactory::keys() << woodName << iceName;
}

QString StyleFactory::listedName(const QString &name)
{
    if (name == woodName || name == iceName)
        return name;
    const QStringList keys = QStyleFactory::keys();
    for (const QString &key : keys)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return key;
    return QString();
}

QStyle *StyleFactory::createPainted(const QString &name)
{
    if (name == woodName)
        return new NorwegianWoodStyle;
    if (name == iceName)
        return new iceStyle;
    return nullptr;
}

QStyle *StyleFactory::create(const QString &name)
{
    if (QStyle *style = createPainted(name))
        return style;
    return QStyleFactory::create(name);
}
