#ifndef MEMORANT_NEWSMARKUP_H
#define MEMORANT_NEWSMARKUP_H

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// The markup of the news as the dialog may show it, and of the help pages. The news come from a
// server over plain HTTP, a help page is a file anyone may have changed, and the toolkit's layout
// of nested tables takes time that grows exponentially with their depth, so the text keeps only
// a few elements, one table deep and at most maxDepth elements deep in all. The news keep
// paragraphs, line breaks, bold, italic, underline, links and the table the news thread puts the
// items in; a help page keeps headings, lists, code and the cells of table headers too, and its
// style sheet. Any other element is dropped and its text kept; the contents of scripts, styles
// and titles, comments and declarations go. Text and entities stay as written.
class NewsMarkup
{
public:
    static QString filter(const QString &html);
    static QString filterHelp(const QString &html);

    static constexpr int maxDepth = 16;

private:
    NewsMarkup(const QString &html, bool help);

    void run();
    void readTag();
    void skipRawText(const QString &name);
    void open(const QString &name, const QHash<QString, QString> &attributes);
    void close(const QString &name);
    void push(const QString &name, const QString &tag);
    void closeFrom(qsizetype index);
    // Where the innermost open element called name stands, or -1 when there is none inside the
    // nearest open element of boundaries.
    qsizetype find(const QString &name, const QStringList &boundaries) const;

    bool isAllowed(const QString &name) const;

    bool help;
    QStringView input;
    qsizetype at = 0;
    QString output;
    QStringList stack;
    // Allowed elements that were not opened (too deep, or a table inside the table): their
    // closing tags must not close an outer element of the same name.
    QHash<QString, int> dropped;
};

#endif
