// A valid Qt plug-in that offers some other interface.
#include <QObject>
#include <QtPlugin>

class WrongModule : public QObject
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.memorant.tests.Unrelated/1.0")
};

#include "wrongmodule.moc"
