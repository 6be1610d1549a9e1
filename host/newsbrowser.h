#ifndef MEMORANT_NEWSBROWSER_H
#define MEMORANT_NEWSBROWSER_H

#include <QAbstractTextDocumentLayout>
#include <QTextBrowser>

// Shows the news, which come from a server, as rich text with clickable links while loading
// nothing that the text names: no file, no network address, no resource of the program.
class NewsBrowser : public QTextBrowser, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    explicit NewsBrowser(QWidget *parent = nullptr);

    // Answers every request, of the browser or of its document, with no data.
    QVariant loadResource(int type, const QUrl &name) override;

    // Images take no room and draw nothing.
    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};

#endif
