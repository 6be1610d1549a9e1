#include <QtTest>

class TestAnkiPackageReader : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestAnkiPackageReader)
#include "tst_ankipackagereader.moc"
