#ifndef MEMORANT_KVTMLENTRIES_H
#define MEMORANT_KVTMLENTRIES_H

#include <QCoreApplication>
#include <QList>
#include <QString>

// Where the entries of a KDE vocabulary document, and the texts that KvtmlReader takes from them,
// lie in the document's text: the entries it reads (<entry> of <entries> in version 2, <e> in
// version 1), numbered in document order from 1, each with the first text of either language.
class KvtmlEntries
{
    Q_DECLARE_TR_FUNCTIONS(KvtmlEntries)

public:
    struct Text
    {
        bool found = false;
        // The element's content in the document; for an empty element written "<text/>" both
        // are where its "/>" starts.
        qsizetype start = 0;
        qsizetype end = 0;
        bool selfClosing = false;
        QString name;
        // The characters within it, as the reader gathers them.
        QString value;
    };
    struct Entry
    {
        qint32 place = 0;
        // The element, from its "<" to the end of its end tag.
        qsizetype start = 0;
        qsizetype end = 0;
        QString id;
        Text texts[2];
    };
    // References to an entry elsewhere in the document (a lesson's <entry id="..."/>).
    struct Reference
    {
        qsizetype start = 0;
        qsizetype end = 0;
        QString id;
    };

    // Reads text, the whole document; error() says why it cannot be edited, if it cannot.
    explicit KvtmlEntries(const QString &text);

    const QString &error() const { return problem; }

    QList<Entry> entries;
    QList<Reference> references;
    bool version2 = false;
    // The ids of the two languages (version 2).
    QString ids[2];
    // Where a new entry goes when there is none yet: before the end tag of <entries> (version
    // 2) or of the root (version 1).
    qsizetype entriesClose = -1;

private:
    QString problem;
};

#endif
