/*
 * Tests Utf8::validLength and Utf8::isValid on a table of byte strings. The table covers
 * characters of each length at their bounds, overlong forms, surrogates, values beyond U+10FFFF,
 * stray bytes, and characters cut off at the end. Each row gives the length of the well-formed
 * prefix and whether everything after it is only one unfinished character. The test checks both
 * results and that isValid holds exactly when the prefix is the whole input.
 */
#include "testmain.h"
#include "vocabulary/utf8.h"

#include <QtTest>

class TestUtf8 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void validLength_data();
    void validLength();
};

void TestUtf8::validLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // How many bytes from the first are well-formed, and whether the rest is only a character
    // that the end of the bytes cut off.
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("unfinished");

    const QByteArray ascii("dictionary"); // ten bytes: past the eight read at once
    QTest::addRow("nothing") << QByteArray() << 0 << false;
    QTest::addRow("ASCII") << ascii << 10 << false;
    QTest::addRow("two bytes: д") << QByteArray("\xD0\xB4") << 2 << false;
    QTest::addRow("lowest of two bytes: U+0080") << QByteArray("\xC2\x80") << 2 << false;
    QTest::addRow("three bytes: €") << QByteArray("\xE2\x82\xAC") << 3 << false;
    QTest::addRow("lowest of three bytes: U+0800") << QByteArray("\xE0\xA0\x80") << 3 << false;
    QTest::addRow("last before the surrogates: U+D7FF") << QByteArray("\xED\x9F\xBF") << 3 << false;
    QTest::addRow("first after the surrogates: U+E000") << QByteArray("\xEE\x80\x80") << 3 << false;
    QTest::addRow("four bytes: U+1F600") << QByteArray("\xF0\x9F\x98\x80") << 4 << false;
    QTest::addRow("lowest of four bytes: U+10000") << QByteArray("\xF0\x90\x80\x80") << 4 << false;
    QTest::addRow("highest: U+10FFFF") << QByteArray("\xF4\x8F\xBF\xBF") << 4 << false;
    // The ten ASCII bytes plus two, three and four bytes give 10 + 2 + 3 + 4 = 19.
    QTest::addRow("every length after ASCII")
        << (ascii + "\xD0\xB4\xE2\x82\xAC\xF0\x9F\x98\x80") << 19 << false;

    // C0 AF would be a two-byte form of '/', so only the leading "a" counts.
    QTest::addRow("overlong slash in two bytes") << QByteArray("a\xC0\xAF") << 1 << false;
    QTest::addRow("overlong in two bytes, C1") << QByteArray("a\xC1\xBF") << 1 << false;
    QTest::addRow("overlong in three bytes") << QByteArray("a\xE0\x80\xAF") << 1 << false;
    QTest::addRow("overlong in three bytes, highest") << QByteArray("a\xE0\x9F\xBF") << 1 << false;
    QTest::addRow("overlong in four bytes") << QByteArray("a\xF0\x80\x80\xAF") << 1 << false;
    QTest::addRow("overlong in four bytes, highest")
        << QByteArray("a\xF0\x8F\xBF\xBF") << 1 << false;
    QTest::addRow("high surrogate") << QByteArray("a\xED\xA0\x80") << 1 << false;
    QTest::addRow("low surrogate") << QByteArray("a\xED\xBF\xBF") << 1 << false;
    QTest::addRow("beyond U+10FFFF") << QByteArray("a\xF4\x90\x80\x80") << 1 << false;
    // F5 and above can never start a character, whatever follows.
    QTest::addRow("lead F5") << QByteArray("a\xF5\x80\x80\x80") << 1 << false;
    QTest::addRow("lead FF") << QByteArray("a\xFF") << 1 << false;
    QTest::addRow("continuation without a lead") << QByteArray("a\x80") << 1 << false;
    // The bad byte sits at index 10, right after the first ten ASCII bytes, so the length is 10
    // and the second run of ASCII is never counted.
    QTest::addRow("wrong byte after eight ASCII") << (ascii + "\x80" + ascii) << 10 << false;
    // The literal is split so that "a" is not read as a further hex digit of the \x82 escape.
    QTest::addRow("ASCII inside a character") << QByteArray("\xE2\x82"
                                                            "a")
                                              << 0 << false;
    // A second lead byte breaks the first character, so no byte is valid. It is not unfinished,
    // because the broken byte lies inside the input.
    QTest::addRow("two leads") << QByteArray("\xD0\xD0\xB4") << 0 << false;

    QTest::addRow("cut after the lead of two") << QByteArray("a\xD0") << 1 << true;
    QTest::addRow("cut after two of three") << QByteArray("a\xE2\x82") << 1 << true;
    QTest::addRow("cut after three of four") << QByteArray("a\xF0\x9F\x98") << 1 << true;
    // The length is 10 + 2 = 12, and the lone F0 lead is the cut-off character.
    QTest::addRow("cut after ASCII and a whole character")
        << (ascii + "\xD0\xB4\xF0") << 12 << true;
    // Only the bytes at hand decide: a cut-off lead that could never be completed well is wrong.
    QTest::addRow("cut surrogate") << QByteArray("a\xED\xA0") << 1 << false;
    QTest::addRow("cut beyond U+10FFFF") << QByteArray("a\xF4\x90") << 1 << false;
}

void TestUtf8::validLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    QFETCH(bool, unfinished);

    // cut starts opposite to the expected value, so the next comparison proves that validLength
    // sets it and does not just leave it unchanged.
    bool cut = !unfinished;
    QCOMPARE(Utf8::validLength(bytes, cut), qsizetype(length));
    QCOMPARE(cut, unfinished);
    // A string that ends in a cut-off character is not valid as a whole either.
    QCOMPARE(Utf8::isValid(bytes), length == bytes.size());
}

MEMORANT_TEST_MAIN(TestUtf8)
#include "tst_utf8.moc"
