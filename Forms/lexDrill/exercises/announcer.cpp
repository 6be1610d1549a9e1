#include "exercises/announcer.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLayout>
#include <QTimer>

namespace {
const QLatin1String windowName("announcerWindow");
const QLatin1String noticeName("announcerNotice");

// The announcer reads as a status bar, which holds a window that holds the notification. Orca
// speaks a notification that comes up with the window around it, and with no name of its role
// inside a status bar. Inside a dialog, such as the trainer, it would say the dialog's name and
// the names of all that is between them first, each time.
QAccessibleInterface *accessibleOf(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == QLatin1String("Announcer"))
        return new QAccessibleWidget(widget, QAccessible::StatusBar);
    if (className != QLatin1String("QWidget"))
        return nullptr;
    QWidget *parent = widget->parentWidget();
    if (widget->objectName() == windowName && qobject_cast<Announcer *>(parent))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (widget->objectName() == noticeName && parent && parent->objectName() == windowName &&
        qobject_cast<Announcer *>(parent->parentWidget()))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}
} // namespace

Announcer::Announcer(QLayout *layout, QWidget *owner)
    : QWidget(owner), layout(layout), window(new QWidget(this))
{
    static const bool installed = [] {
        QAccessible::installFactory(accessibleOf);
        return true;
    }();
    Q_UNUSED(installed)
    setAccessibleName(tr("Сообщения экранному диктору"));
    setGeometry(0, 0, 1, 1);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    window->setObjectName(windowName);
    window->setGeometry(0, 0, 1, 1);
    hide();
}

void Announcer::say(const QString &text)
{
    if (text.trimmed().isEmpty())
        return;
    if (pending.isEmpty())
        QTimer::singleShot(0, this, &Announcer::publish);
    pending << text.trimmed();
}

QString Announcer::lastSaid() const
{
    return last;
}

void Announcer::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (notice)
        notice->hide();
}

void Announcer::publish()
{
    // Each line of a text ends in a full stop unless it ends in a mark of its own, so that the
    // lines and the texts of one turn are read as sentences.
    QStringList sentences;
    for (const QString &text : std::as_const(pending)) {
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (!line.isEmpty())
                sentences << (line.back().isPunct() ? line : line + QLatin1Char('.'));
        }
    }
    pending.clear();
    QWidget *page = layout ? layout->parentWidget() : nullptr;
    if (!page)
        return;
    if (parentWidget() != page) {
        setParent(page);
        setGeometry(0, 0, 1, 1);
    }
    last = sentences.join(QLatin1Char(' '));
    // A screen reader speaks a notification when it comes up. Each text comes up in one of its
    // own: a screen reader keeps the names it has read, and may miss that the name of one it
    // knows has changed.
    delete notice;
    notice = new QWidget(window);
    notice->setObjectName(noticeName);
    notice->setGeometry(0, 0, 1, 1);
    notice->setFocusPolicy(Qt::NoFocus);
    notice->setAccessibleName(last);
    show();
    notice->show();
    emit said(last);
}
