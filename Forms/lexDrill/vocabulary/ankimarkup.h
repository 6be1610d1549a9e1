#ifndef MEMORANT_ANKIMARKUP_H
#define MEMORANT_ANKIMARKUP_H

#include <QString>
#include <QStringView>

// The plain text of a field that Anki keeps as HTML: tags removed (a line break or a block
// becomes a space; scripts and styles go with their content), character references decoded
// ("&amp;", "&nbsp;", "&#1076;", "&#x434;"), and sound references "[sound:...]" removed.
class AnkiMarkup
{
public:
    static QString toText(QStringView html);
};

#endif
