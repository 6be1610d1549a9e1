#include "newsbrowser.h"

#include <QByteArray>
#include <QTextFormat>

NewsBrowser::NewsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // The toolkit's image handler reads an image file itself when no data came for it, so ours
    // takes its place before any text is set.
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}

QVariant NewsBrowser::loadResource(int, const QUrl &)
{
    // Empty data rather than none: on none the document would open a local file by itself.
    return QVariant(QByteArray());
}

QSizeF NewsBrowser::intrinsicSize(QTextDocument *, int, const QTextFormat &)
{
    return QSizeF(0, 0);
}

void NewsBrowser::drawObject(QPainter *, const QRectF &, QTextDocument *, int, const QTextFormat &)
{
}
