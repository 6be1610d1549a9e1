#ifndef MEMORANT_RECORDEDIT_H
#define MEMORANT_RECORDEDIT_H

#include <QString>
#include <QStringList>

// One change to one record of a dictionary file, as the dictionary view asks it. A record is a
// line of a TAB dictionary, a row of a CSV table or of Anki's text export, or an entry of a KDE
// vocabulary document; its place is the one the readers report (the line the record starts on,
// from 1, or the entry's number in document order, from 1).
struct RecordEdit
{
    enum Op { RenameWord, RemoveWord, SetTranslations, Append };
    Op op = RenameWord;
    // The record's place as it was read; unused for Append.
    qint32 place = 0;
    // The word is a variant of column 2 (the back table's word), its translations are column 1.
    // For Append: the new record holds translations in column 1 and newWord in column 2.
    bool backward = false;
    // The variant the edit is about, as it was loaded.
    QString word;
    // RenameWord: the variant's new text; Append: the new record's word.
    QString newWord;
    // SetTranslations, Append: the word's translations, in order (the other column's variants).
    QStringList translations;
};

#endif
