#include <QtTest>

class TestDelimitedText : public QObject
{
    Q_OBJECT
};

QTEST_GUILESS_MAIN(TestDelimitedText)
#include "tst_delimitedtext.moc"
