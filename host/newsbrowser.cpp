#include "newsbrowser.h"

#include <QByteArray>
#include <QTextFormat>

NewsBrowser::NewsBrowser(QWidget *parent) : QTextBrowser(parent)
{
    // The toolkit's image handler reads an image file itself when no data came for it, so ours
    // takes its place before any text is set.
    document()->documentLayout()->registerHandler(QTextFormat::ImageObject, this);
}

QVariant NewsBrowser::loadResource(int type, const QUrl &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    // Empty data rather than none: on none the document would open a local file by itself.
    return QVariant(QByteArray());
}

QSizeF NewsBrowser::intrinsicSize(QTextDocument *document, int position, const QTextFormat &format)
{
    Q_UNUSED(document);
    Q_UNUSED(position);
    Q_UNUSED(format);
    return QSizeF(0, 0);
}

void NewsBrowser::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document,
                             int position, const QTextFormat &format)
{
    Q_UNUSED(painter);
    Q_UNUSED(rect);
    Q_UNUSED(document);
    Q_UNUSED(position);
    Q_UNUSED(format);
}
