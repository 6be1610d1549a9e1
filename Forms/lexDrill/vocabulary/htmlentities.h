#ifndef MEMORANT_HTMLENTITIES_H
#define MEMORANT_HTMLENTITIES_H

#include <QStringView>

// The named character references of HTML: every name of the HTML standard's table with the one
// or two characters it stands for. A name is looked up as it follows "&": with its ";"
// ("auml;"), or, for the legacy names that HTML also reads without it, bare ("auml").
//
// The table is generated from the standard's data by tools/htmlentities.py (htmlentities.cpp).
class HtmlEntities
{
public:
    struct Characters
    {
        char32_t first = 0;  // 0: no such name
        char32_t second = 0; // 0: the name stands for one character
    };

    static Characters find(QStringView name);

    // The number of names, the longest name (with its ";") and the longest legacy name without
    // its ";".
    static const qsizetype count;
    static const qsizetype longestName;
    static const qsizetype longestBareName;
};

#endif
