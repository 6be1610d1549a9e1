#ifndef MEMORANT_VARIANTSPANS_H
#define MEMORANT_VARIANTSPANS_H

#include <QList>
#include <QString>
#include <QStringView>

// The variants of one column of a record, separated by ";", with where each lies in the column's
// text, as the readers take them: a TAB dictionary's variants trimmed of white space, another
// program's (cleaned) also of control characters, which inside a variant read as spaces.
class VariantSpans
{
public:
    struct Span
    {
        // The variant's characters without the blanks around them.
        qsizetype start = 0;
        qsizetype end = 0;
        // The variant as the tables hold it.
        QString text;
    };

    VariantSpans(QStringView column, bool cleaned);

    // The variant that reads as word, or -1.
    qsizetype find(const QString &word) const;
    // The column with the variant at index replaced by replacement.
    QString renamed(qsizetype index, const QString &replacement) const;
    // The column without the variant at index and a separator next to it; the range taken out
    // goes to from and to.
    QString removed(qsizetype index, qsizetype *from = nullptr, qsizetype *to = nullptr) const;
    QStringList texts() const;

    QList<Span> spans;

    static const QString separator;

private:
    QString column;
};

#endif
