#ifndef MEMORANT_RECORDEDIT_H
#define MEMORANT_RECORDEDIT_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One change to one record of a file, as the view asks it.
struct RecordEdit
{
    enum Op { RenameWord, RemoveWord, SetTranslations, Append };
    Op op;
    qint32 place = 0;         // the record's place (WordOrigin::place); unused for Append
    bool backward = false;    // the word is a variant of column 2 (the back table's word), its
                              // translations are column 1
    QString word;             // the variant the edit is about (as loaded)
    QString newWord;          // RenameWord; Append: the new record's column 1
    QStringList translations; // SetTranslations, Append: the new column 2, variants in order
};

#endif
