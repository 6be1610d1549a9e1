/*
 * Collects the Alt-letter mnemonics of a menu bar, of tab titles and of every visible button,
 * group box and buddied label in a window, and reports each key that more than one text takes.
 * Texts outside any tab page go into one shared map and texts on a page go into that page's own
 * map. Each page's map is merged with the shared one before checking, so controls on different
 * pages never clash with each other. Lines repeated once per page are reported once.
 */
#include "acceleratorclashes.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QTabWidget>

namespace {
using Takers = QMap<QString, QStringList>; // accelerator as text, the texts that take it

void take(Takers &takers, const QString &text)
{
    // QKeySequence::mnemonic gives Alt plus the letter after the '&' ("&File" gives Alt+F). Text
    // without one gives an empty sequence, and the text is not recorded.
    const QKeySequence key = QKeySequence::mnemonic(text);
    if (!key.isEmpty())
        takers[key.toString(QKeySequence::PortableText)] << text;
}

// The text of a control that an accelerator can reach.
QString textOf(const QWidget *widget)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (const auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    // A label counts only when it has a buddy for its accelerator to reach.
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->buddy() ? label->text() : QString();
    return QString();
}
} // namespace

QStringList AcceleratorClashes::find(QMenuBar *menuBar, QWidget *window)
{
    // window must not be null. A null menuBar only leaves the menus out.
    Takers outside;
    if (menuBar)
        for (const QAction *action : menuBar->actions())
            take(outside, action->text());
    QList<QWidget *> pages;
    for (const QTabWidget *tabs : window->findChildren<QTabWidget *>())
        for (int i = 0; i < tabs->count(); ++i) {
            pages << tabs->widget(i);
            // Tab titles are shown whatever page is current, so they share the map of the menu
            // bar.
            take(outside, tabs->tabText(i));
        }
    QHash<QWidget *, Takers> onPage;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const QString text = textOf(widget);
        if (text.isEmpty())
            continue;
        QWidget *page = nullptr;
        // Finds the nearest ancestor that is a tab page, stopping at the window. Finding none
        // means the widget stands outside every page.
        for (QWidget *up = widget->parentWidget(); up && up != window && !page;
             up = up->parentWidget())
            if (pages.contains(up))
                page = up;
        // Visibility is judged against the page, not the window, so controls on a tab that is not
        // current still count.
        if (!widget->isVisibleTo(page ? page : window))
            continue;
        take(page ? onPage[page] : outside, text);
    }
    QStringList clashes;
    const auto report = [&clashes](const Takers &takers) {
        for (auto it = takers.cbegin(); it != takers.cend(); ++it)
            if (it.value().size() > 1) {
                const QString line =
                    it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", "));
                // A clash in the shared map comes back once for every page as well. This check
                // keeps a single line for it.
                if (!clashes.contains(line))
                    clashes << line;
            }
    };
    report(outside);
    for (QWidget *page : std::as_const(pages)) {
        // A fresh copy for each page, so a page is merged with the shared map alone and never with
        // earlier pages.
        Takers together = outside;
        for (auto it = onPage[page].cbegin(); it != onPage[page].cend(); ++it)
            together[it.key()] << it.value();
        report(together);
    }
    return clashes;
}
