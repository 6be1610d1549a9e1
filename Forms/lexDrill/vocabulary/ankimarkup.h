#ifndef MEMORANT_ANKIMARKUP_H
#define MEMORANT_ANKIMARKUP_H

#include <QString>
#include <QStringView>

// The plain text of a field that Anki keeps as HTML: tags removed (a line break or a block
// becomes a space; scripts and styles go with their content), character references decoded as
// HTML decodes them in a page's text (every name of HTML's table, HtmlEntities, and numbers:
// "&auml;", "&amp", "&#1076;", "&#x434;"; a name not in the table stays as written), and sound
// references "[sound:...]" removed. What a reference stands for is text, never markup: "&lt;b&gt;"
// is "<b>".
class AnkiMarkup
{
public:
    static QString toText(QStringView html);
};

#endif
