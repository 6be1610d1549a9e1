#ifndef MEMORANT_STYLEFACTORY_H
#define MEMORANT_STYLEFACTORY_H

#include <QStringList>

class QStyle;

// The styles the program offers: its own painted ones by their exact names, and the toolkit's.
class StyleFactory
{
public:
    // Every name create() knows, the toolkit's first.
    static QStringList names();
    // The entry of names() whose style create() makes for name (the toolkit takes its names in
    // any letter case, our own styles only as they are written), or empty when it makes none.
    static QString listedName(const QString &name);
    // A new style for name, or null when no style has that name; the caller owns it.
    static QStyle *create(const QString &name);
    // Our own styles answer to their exact names only.
    static QStyle *createPainted(const QString &name);
};

#endif
