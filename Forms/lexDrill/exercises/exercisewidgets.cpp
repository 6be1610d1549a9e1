/*
 * Static builders for the widgets that every exercise page shares. Each one creates a parentless
 * widget, sets its text, accessible name and focus policy, and appends it to the box layout it is
 * given; ownership passes to the widget that layout is later installed on. The word line is the
 * only builder that is returned without being placed. showEnd writes the closing statistics into a
 * message area, speaks them, and returns the number of words still due. deleteUnplaced disposes of
 * a layout that never got a parent.
 */
#include "exercises/exercisewidgets.h"

#include "drill/exercisestatus.h"
#include "exercises/announcer.h"
#include "words.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>

QLineEdit *ExerciseWidgets::wordLine(const QString &name)
{
    auto *line = new QLineEdit;
    // An empty name falls back to the translated "Слово", so a screen reader always has a name to
    // read.
    line->setAccessibleName(name.isEmpty() ? tr("Слово") : name);
    line->setReadOnly(true);
    // NoFocus keeps Tab and clicks from moving the focus out of the answer widgets into this
    // display.
    line->setFocusPolicy(Qt::NoFocus);
    line->setAlignment(Qt::AlignHCenter);
    return line;
}

void ExerciseWidgets::enlarge(QWidget *widget)
{
    // Starts from the application font, not the widget's own, so a second call still gives 1.5
    // times and does not keep growing the text.
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead: 12
    // pt becomes 18 pt, and 13 px becomes 13*3/2 = 19 px in integer arithmetic.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.5);
    else
        font.setPixelSize(font.pixelSize() * 3 / 2);
    widget->setFont(font);
}

QLabel *ExerciseWidgets::addStatusLine(QBoxLayout *layout)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("labelStatus"));
    label->setAlignment(Qt::AlignHCenter);
    label->setWordWrap(true);
    // Plain text keeps markup-like characters in a status from being read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(ExerciseStatus::waiting());
    layout->addWidget(label);
    return label;
}

QTextBrowser *ExerciseWidgets::addMessageArea(QBoxLayout *layout)
{
    auto *browser = new QTextBrowser;
    browser->setAccessibleName(tr("Сообщение"));
    browser->setFocusPolicy(Qt::NoFocus);
    // The minimum height is three lines of the application font plus 16 px; with a line spacing of
    // 17 px that is 3*17+16 = 67 px.
    browser->setMinimumHeight(3 * QFontMetrics(QApplication::font()).lineSpacing() + 16);
    layout->addWidget(browser);
    return browser;
}

QProgressBar *ExerciseWidgets::addProgressBar(QBoxLayout *layout)
{
    auto *bar = new QProgressBar;
    bar->setAccessibleName(tr("Пройдено в упражнении"));
    layout->addWidget(bar);
    return bar;
}

QPushButton *ExerciseWidgets::addRestartButton(QBoxLayout *layout)
{
    auto *button = new QPushButton(tr("Начать сначала"));
    button->setFocusPolicy(Qt::NoFocus);
    // Only the button of the page on screen answers, as the others are hidden with their pages.
    button->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The tool tip takes the shortcut's native text, so the key is written as the platform writes
    // it.
    button->setToolTip(tr("Начать упражнение сначала (%1)")
                           .arg(button->shortcut().toString(QKeySequence::NativeText)));
    layout->addWidget(button);
    return button;
}

QPushButton *ExerciseWidgets::addNextButton(QBoxLayout *layout)
{
    auto *button = new QPushButton(tr("Следующие слова"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tr("Начать упражнение со следующими словами к повторению (Enter)"));
    button->hide();
    layout->addWidget(button);
    return button;
}

QPushButton *ExerciseWidgets::addUndoButton(QBoxLayout *layout)
{
    auto *button = new QPushButton(tr("Отменить ответ"));
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(
        tr("Отменить последний ответ упражнения (%1)")
            .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
    layout->addWidget(button);
    return button;
}

int ExerciseWidgets::showEnd(QTextBrowser *browser, Words *words, Announcer *announcer)
{
    QString text = tr("Упражнение закончено\n") + words->wordsStat();
    // The count is read once, so the extra line and the return value agree.
    const int due = words->stillDue();
    // A count of 0 leaves the line out; a count of 3 adds "…: 3 — Enter: следующие".
    if (due > 0)
        text += QLatin1Char('\n') + tr("Ещё к повторению сегодня: %1 — Enter: следующие").arg(due);
    browser->setPlainText(text);
    // The browser's own plain text is spoken, so the announcement matches exactly what is shown.
    announcer->say(browser->toPlainText());
    return due;
}

void ExerciseWidgets::deleteUnplaced(QLayout *layout)
{
    // A layout with a parent is deleted by that parent, so only an orphan is handled here.
    if (!layout->parent()) {
        // A widget deletes the layout it holds, and the layout's widgets with it.
        QWidget holder;
        // holder becomes the layout's parent and takes its widgets, so leaving this block destroys
        // holder, the layout and those widgets together.
        holder.setLayout(layout);
    }
}
