#include "helpbrowser.h"

#include "newsmarkup.h"
#include "regularfile.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QShortcut>
#include <QStringDecoder>
#include <QTextBlock>
#include <QUrl>

HelpBrowser::HelpBrowser(const QString &folder, QWidget *parent)
    : QTextBrowser(parent), folder(QFileInfo(folder).canonicalFilePath())
{
    setOpenExternalLinks(true);
    // A cursor that the arrows move, line by line, for a reader who cannot see the page.
    setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, &QWidget::close);
    }
    connect(this, &QTextBrowser::highlighted, this, &HelpBrowser::announceLink);
    connect(this, &QTextEdit::textChanged, this, [this] { ++version; });
}

bool HelpBrowser::open(const QString &page)
{
    lastProblem.clear();
    // doSetSource() refuses a page it may not read and says why in lastProblem.
    setSource(QUrl::fromLocalFile(page), QTextDocument::HtmlResource);
    return lastProblem.isEmpty();
}

void HelpBrowser::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    if (read(name).isNull())
        return;
    QTextBrowser::doSetSource(name, type);
}

QVariant HelpBrowser::loadResource(int type, const QUrl &name)
{
    // An image the page names that may not be read is left out; the page itself stays shown.
    const QString pageProblem = lastProblem;
    const QByteArray bytes = read(name);
    lastProblem = pageProblem;
    // Empty data rather than none: on none the document would open the file by itself.
    if (bytes.isNull())
        return QVariant(QByteArray());
    if (type == QTextDocument::HtmlResource) {
        // Only the markup a help page needs, in the encoding the page declares (UTF-8 unless it
        // says otherwise).
        QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringConverter::Utf8);
        return NewsMarkup::filterHelp(decoder.decode(bytes));
    }
    return QVariant(bytes);
}

QByteArray HelpBrowser::read(const QUrl &url)
{
    if (!url.isLocalFile()) {
        lastProblem = tr("это не файл справки");
        return QByteArray();
    }
    const QFileInfo info(url.toLocalFile());
    const QString path = info.canonicalFilePath();
    if (path.isEmpty()) {
        lastProblem = tr("файл не найден");
        return QByteArray();
    }
    if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/'))) {
        lastProblem = tr("файл лежит вне папки справки");
        return QByteArray();
    }
    QFile file;
    switch (RegularFile::open(file, QFile::encodeName(path))) {
    case RegularFile::Opened:
        break;
    case RegularFile::NotRegular:
        lastProblem = tr("не обычный файл");
        return QByteArray();
    case RegularFile::Failed:
        lastProblem = tr("файл не удаётся открыть");
        return QByteArray();
    }
    // The size read, not the size told: a file may grow meanwhile.
    QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize) {
        lastProblem = tr("файл слишком велик");
        return QByteArray();
    }
    // An empty page is a page.
    return bytes.isNull() ? QByteArray("") : bytes;
}

QList<HelpBrowser::Part> HelpBrowser::parts() const
{
    QList<Part> found;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if (level > 0 && !block.text().trimmed().isEmpty()) {
            Part heading;
            heading.level = level;
            heading.start = block.position();
            heading.end = block.position() + block.length() - 1;
            heading.text = block.text().trimmed();
            found << heading;
        }
        // A link's text may be cut into fragments of different formats.
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextFragment piece = fragment.fragment();
            const QTextCharFormat format = piece.charFormat();
            if (!piece.isValid() || !format.isAnchor() || format.anchorHref().isEmpty())
                continue;
            if (!found.isEmpty() && found.last().link && found.last().end == piece.position() &&
                found.last().href == format.anchorHref()) {
                found.last().end += piece.length();
                found.last().text += piece.text();
                continue;
            }
            Part link;
            link.link = true;
            link.start = piece.position();
            link.end = piece.position() + piece.length();
            link.text = piece.text();
            link.href = format.anchorHref();
            found << link;
        }
    }
    for (Part &part : found)
        part.text = part.text.simplified();
    return found;
}

void HelpBrowser::follow(const QString &href)
{
    const QUrl url = source().resolved(QUrl(href));
    if (url.isLocalFile() || url.isRelative())
        setSource(url);
    else
        QDesktopServices::openUrl(url);
}

void HelpBrowser::announceLink()
{
    if (!QAccessible::isActive())
        return;
    const QTextCursor cursor = textCursor();
    const QList<Part> all = parts();
    for (int i = 0; i < all.size(); ++i) {
        if (all.at(i).link && all.at(i).start <= cursor.selectionStart() &&
            cursor.selectionStart() < all.at(i).end) {
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(i);
            QAccessible::updateAccessibility(&event);
            return;
        }
    }
}
