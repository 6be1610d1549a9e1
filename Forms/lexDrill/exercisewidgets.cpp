/*
 * Simpler builders for shared exercise widgets: each makes a parentless widget, makes it read-only
 * or unfocusable where needed, and appends it to the given box layout. showEnd writes only the end
 * statistics. deleteUnplaced disposes of an orphan layout.
 */
#include "exercisewidgets.h"

#include "words.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

QLineEdit *ExerciseWidgets::addWordLine(QBoxLayout *layout)
{
    auto *line = new QLineEdit;
    line->setReadOnly(true);
    // NoFocus keeps the word display from drawing the focus away from the answers.
    line->setFocusPolicy(Qt::NoFocus);
    line->setAlignment(Qt::AlignHCenter);
    layout->addWidget(line);
    return line;
}

QTextBrowser *ExerciseWidgets::addMessageArea(QBoxLayout *layout)
{
    auto *browser = new QTextBrowser;
    browser->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(browser);
    return browser;
}

QProgressBar *ExerciseWidgets::addProgressBar(QBoxLayout *layout)
{
    auto *bar = new QProgressBar;
    layout->addWidget(bar);
    return bar;
}

QPushButton *ExerciseWidgets::addRestartButton(QBoxLayout *layout)
{
    auto *button = new QPushButton(tr("Начать сначала"));
    button->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(button);
    return button;
}

void ExerciseWidgets::showEnd(QTextBrowser *browser, Words *words)
{
    // Replaces any earlier message; nothing is spoken or returned.
    browser->setPlainText(tr("Упражнение закончено\n") + words->wordsStat());
}

void ExerciseWidgets::deleteUnplaced(QLayout *layout)
{
    // A layout with a parent is left to that parent to delete.
    if (!layout->parent()) {
        // A widget deletes the layout it holds, and the layout's widgets with it.
        QWidget holder;
        // The holder on the stack takes the layout and its widgets and destroys them when this
        // block ends.
        holder.setLayout(layout);
    }
}
