#include "newsmarkup.h"
#include "testmain.h"

#include <QtTest>

class TestNewsMarkup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void filter_data();
    void filter();
    void depth_data();
    void depth();
};

namespace {
// Text inside depth elements opened by open and closed by close.
QString nested(const QString &open, const QString &close, int depth, const QString &text)
{
    return open.repeated(depth) + text + close.repeated(depth);
}
} // namespace

void TestNewsMarkup::filter_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("filtered");

    QTest::addRow("plain text") << "Версия 1.1 вышла"
                                << "Версия 1.1 вышла";
    QTest::addRow("the allowed elements")
        << "<p>a <b>b</b> <i>i</i> <u>u</u><br>c <a href=\"https://x.example/\">x</a></p>"
        << "<p>a <b>b</b> <i>i</i> <u>u</u><br>c <a href=\"https://x.example/\">x</a></p>";
    QTest::addRow("the table of the news thread")
        << "<table border><tr><td ALIGN=\"center\">Новости сайта</td></tr><tr><td>1.12 "
           "<b>x</b></td></tr></table>"
        << "<table border><tr><td align=\"center\">Новости сайта</td></tr><tr><td>1.12 "
           "<b>x</b></td></tr></table>";
    QTest::addRow("names in capitals") << "<B>x</B><BR/><A HREF='h'>l</A>"
                                       << "<b>x</b><br><a href=\"h\">l</a>";
    QTest::addRow("a link keeps its address only")
        << "<a href=\"https://x.example/\" onclick=\"go()\" style=\"color: red\" name=n>x</a>"
        << "<a href=\"https://x.example/\">x</a>";
    QTest::addRow("addresses in single quotes, without quotes, with entities")
        << "<a href='https://x.example/?q=\"1\"'>1</a><a href=https://x.example/?a=1&amp;b=2>2</a>"
        << "<a href=\"https://x.example/?q=&quot;1&quot;\">1</a>"
           "<a href=\"https://x.example/?a=1&amp;b=2\">2</a>";
    // The address is written back inside quotes: no character of it may start a tag there.
    QTest::addRow("angle brackets in an address") << "<a href=\"x<b>y</b>\">l</a>"
                                                  << "<a href=\"x&lt;b&gt;y&lt;/b&gt;\">l</a>";
    QTest::addRow("the first of a repeated attribute") << "<a href=\"1\" href=\"2\">x</a>"
                                                       << "<a href=\"1\">x</a>";
    QTest::addRow("a '>' inside a quoted attribute") << "<a href=\"a>b\">x</a>"
                                                     << "<a href=\"a&gt;b\">x</a>";
    QTest::addRow("a link without an address") << "<a name=\"top\">x</a>"
                                               << "<a>x</a>";
    QTest::addRow("alignments only") << "<p align=RIGHT style=\"x\">r</p><p align=\"middle\">m</p>"
                                     << "<p align=\"right\">r</p><p>m</p>";
    QTest::addRow("a table keeps its border only")
        << "<table border=\"90000\" background=\"p.png\" width=\"99999\"><tr><td colspan=9999 "
           "rowspan=9>x</td></tr></table>"
        << "<table border><tr><td>x</td></tr></table>";
    QTest::addRow("entities as written") << "&lt;table&gt; &amp; &nbsp;&#1044;&#x44; &bogus; & ;"
                                         << "&lt;table&gt; &amp; &nbsp;&#1044;&#x44; &bogus; & ;";
    QTest::addRow("a lone < is text") << "1 < 2, 3 <4, <> </ x>, <="
                                      << "1 &lt; 2, 3 &lt;4, &lt;> "
                                         "&lt;/ x>, &lt;=";
    QTest::addRow("other elements dropped, their text kept")
        << "<div><span style=\"x\">s</span><font color=red>f</font><h1>h</h1><ul><li>l</li>"
           "</ul><blockquote>q</blockquote><pre>p</pre></div>"
        << "sfhlqp";
    QTest::addRow("images dropped") << "a<img src=\"/dev/zero\">b<img src=x/>c"
                                    << "abc";
    QTest::addRow("scripts, styles and titles dropped whole")
        << "<style>@import url(s.css); p { }</style>a<script type=x>if (a<b) x()</script >b"
           "<title>t</title><SCRIPT>x</SCRIPTS></Script>c"
        << "abc";
    QTest::addRow("comments and declarations dropped")
        << "<!DOCTYPE html>a<!-- <b>b</b> -->b<?xml version=\"1.0\"?>c<![CDATA[d]]>e"
        << "abce";
    QTest::addRow("a whole page") << "<html><head><meta charset=utf-8><link rel=\"stylesheet\" "
                                     "href=\"s.css\"></head><body><p>x</p></body></html>"
                                  << "<p>x</p>";
    QTest::addRow("a tag that never ends takes the rest")
        << "a <b class=\"x\">b</b> <a href=\"c <b>d</b>"
        << "a <b>b</b> ";
    QTest::addRow("a comment that never ends takes the rest") << "a<!-- b <i>c</i>"
                                                              << "a";
    QTest::addRow("open elements closed at the end") << "<table><tr><td><b><i>x"
                                                     << "<table><tr><td><b><i>x</i></b></td>"
                                                        "</tr></table>";
    QTest::addRow("closing tags without an opening dropped") << "x</b></table></td></p>y"
                                                             << "xy";
    QTest::addRow("crossed elements") << "<b><i>x</b>y</i>"
                                      << "<b><i>x</i></b>y";
    QTest::addRow("a new paragraph ends the open one") << "<p>a<p>b<b>c<p>d"
                                                       << "<p>a</p><p>b<b>c</b></p><p>d</p>";
    QTest::addRow("a link inside a link ends the first")
        << "<a href=\"1\">a<a href=\"2\">b</a></a>c"
        << "<a href=\"1\">a</a><a href=\"2\">b</a>c";
    QTest::addRow("a new row and a new cell end the open ones")
        << "<table><tr><td>a<td>b<tr><td>c</table>"
        << "<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>";
    QTest::addRow("rows and cells outside a table dropped") << "<tr><td>a</td></tr><td>b"
                                                            << "ab";
    QTest::addRow("an item closing the news table")
        << "<table border><tr><td>1 a</td></tr></table><table><tr><td>b</td></tr></table>c"
           "</td></tr></table>"
        << "<table border><tr><td>1 a</td></tr></table><table><tr><td>b</td></tr></table>c";
    QTest::addRow("elements inside a cell stay in it")
        << "<table><tr><td><b>a</td><td>b</b></td></tr></table>"
        << "<table><tr><td><b>a</b></td><td>b</td></tr></table>";
    QTest::addRow("a table without room for its cell")
        << nested("<b>", "</b>", NewsMarkup::maxDepth - 2, "<table><tr><td>x</td></tr></table>")
        << nested("<b>", "</b>", NewsMarkup::maxDepth - 2, "x");
    QTest::addRow("a table inside the table: its text only")
        << "<table border><tr><td>a<table border><tr><td>b</td><td>c</td></tr><tr><td>d</td></tr>"
           "</table>e</td><td>f</td></tr></table>"
        << "<table border><tr><td>abcde</td><td>f</td></tr></table>";
}

void TestNewsMarkup::filter()
{
    QFETCH(QString, html);
    QFETCH(QString, filtered);
    QCOMPARE(NewsMarkup::filter(html), filtered);
}

void TestNewsMarkup::depth_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("filtered");

    const int deepest = NewsMarkup::maxDepth;
    for (const int depth : {10, 100, 5000}) {
        QTest::addRow("tables %d", depth)
            << nested("<table><tr><td>", "</td></tr></table>", depth, "x")
            << "<table><tr><td>x</td></tr></table>";
        QTest::addRow("tables without closing tags %d", depth)
            << nested("<table border><tr><td>", "", depth, "x")
            << "<table border><tr><td>x</td></tr></table>";
        QTest::addRow("lists %d", depth) << nested("<ul><li>", "</li></ul>", depth, "x") << "x";
        QTest::addRow("divs %d", depth) << nested("<div>", "</div>", depth, "x") << "x";
        QTest::addRow("spans %d", depth) << nested("<span>", "</span>", depth, "x") << "x";
        QTest::addRow("bold %d", depth) << nested("<b>", "</b>", depth, "x")
                                        << nested("<b>", "</b>", qMin(depth, deepest), "x");
        // Elements past the depth are dropped, and so are their closing tags.
        QTest::addRow("bold and italic %d", depth)
            << nested("<b><i>", "</i></b>", depth / 2, "x")
            << nested("<b><i>", "</i></b>", qMin(depth, deepest) / 2, "x");
        QTest::addRow("paragraphs %d", depth)
            << nested("<p>", "</p>", depth, "x")
            << QStringLiteral("<p></p>").repeated(depth - 1) + "<p>x</p>";
    }
}

void TestNewsMarkup::depth()
{
    QFETCH(QString, html);
    QFETCH(QString, filtered);
    QCOMPARE(NewsMarkup::filter(html), filtered);
}

MEMORANT_TEST_MAIN(TestNewsMarkup)
#include "tst_newsmarkup.moc"
