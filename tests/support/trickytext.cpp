/*
 * Fills the current test function's data table with one QString column and five tagged rows, each
 * a text to be shown verbatim.
 */
#include "trickytext.h"

#include <QTest>

void TrickyText::addRows()
{
    QTest::addColumn<QString>("text");
    QTest::addRow("ampersand") << "&";
    QTest::addRow("two ampersands") << "&&";
    QTest::addRow("ampersand before a letter") << "R&D";
    QTest::addRow("bold markup") << "<b>x</b>";
    QTest::addRow("an image of an endless file") << "<img src=/dev/zero>";
}
