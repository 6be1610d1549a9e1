#include "delimitedtext.h"

#include "dictionaryreader.h"

DelimitedText::DelimitedText(DictionaryReader &text, QChar separator)
    : text(text), separator(separator)
{
}

bool DelimitedText::next(QList<QString> &fields)
{
    fields.clear();
    return false;
}

QString DelimitedText::failMessage() const
{
    return tr("кавычка не закрыта");
}
