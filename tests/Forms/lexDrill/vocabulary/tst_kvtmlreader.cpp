#include <QtTest>

class TestKvtmlReader : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestKvtmlReader)
#include "tst_kvtmlreader.moc"
