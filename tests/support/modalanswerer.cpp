/*
 * Answers modal dialogs from queues the test fills beforehand. A 10 ms timer polls the active
 * modal widget. Each new dialog is recorded once in seen and then gets the first queued answer, or
 * is rejected or closed when none is queued. Progress boxes have their own queue. They are handled
 * only while that queue has entries, and their Show event triggers an extra poll.
 */
#include "modalanswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QProgressDialog>
#include <QTest>

// Example: "&Open" becomes "Open". Button texts are compared and recorded in this form.
QString withoutAccelerator(QString text)
{
    return text.remove(QLatin1Char('&'));
}

ModalAnswerer::ModalAnswerer(QObject *parent) : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    timer.start(10);
    // The filter is installed on the application, so it sees the Show event of every widget.
    qApp->installEventFilter(this);
}

bool ModalAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // A load may be over before the timer comes round again: a progress box that the test waits
    // for is looked at as soon as the event loop turns.
    if (event->type() == QEvent::Show && !progressAnswers.isEmpty() &&
        qobject_cast<QProgressDialog *>(watched))
        QMetaObject::invokeMethod(this, &ModalAnswerer::poll, Qt::QueuedConnection);
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::pressButton(const QString &text)
{
    answers.append([text](QWidget *dialog) {
        for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
            // Only visible buttons are compared, and the first one whose text matches is clicked.
            if (button->isVisible() && withoutAccelerator(button->text()) == text) {
                button->click();
                return;
            }
        }
        qWarning("ModalAnswerer: no button \"%s\"; rejecting", qPrintable(text));
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
    });
}

void ModalAnswerer::pressKey(int key)
{
    answers.append([key](QWidget *dialog) {
        QWidget *target = QApplication::focusWidget();
        // The key goes to the focused widget when that widget is inside the dialog, and to the
        // dialog itself otherwise.
        if (!target || target->window() != dialog)
            target = dialog;
        QTest::keyClick(target, Qt::Key(key));
    });
}

void ModalAnswerer::closeWindow()
{
    answers.append([](QWidget *dialog) { dialog->close(); });
}

void ModalAnswerer::chooseFolder(const QString &path)
{
    answers.append([path](QWidget *dialog) {
        auto *files = qobject_cast<QFileDialog *>(dialog);
        if (!files) {
            qWarning("ModalAnswerer: expected a file dialog, got %s",
                     dialog->metaObject()->className());
            dialog->close();
            return;
        }
        files->setDirectory(path);
        static_cast<QDialog *>(files)->accept();
    });
}

void ModalAnswerer::cancel()
{
    answers.append([](QWidget *dialog) {
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
    });
}

void ModalAnswerer::act(std::function<void(QWidget *)> action)
{
    answers.append(std::move(action));
}

void ModalAnswerer::onProgress(std::function<void(QWidget *)> action)
{
    progressAnswers.append(std::move(action));
}

bool ModalAnswerer::waitForCount(int count, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (seen.size() < count && clock.elapsed() < timeoutMs)
        QTest::qWait(10);
    return seen.size() >= count;
}

void ModalAnswerer::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    if (!dialog || !dialog->isVisible())
        return;
    // handled holds guarded pointers, so a destroyed dialog reads as null and never matches. A
    // dialog that is still showing is answered only once.
    for (const QPointer<QWidget> &done : handled) {
        if (done == dialog)
            return;
    }
    const bool progress = qobject_cast<QProgressDialog *>(dialog);
    // A progress box with nothing queued for it is neither recorded nor answered.
    if (progress && progressAnswers.isEmpty())
        return;
    // A message box takes its focus when it becomes the active window; on a slow run that can
    // come a moment after it is shown, so give it that moment before looking at it.
    if (dialog != pending) {
        pending = dialog;
        pendingSince.start();
    }
    // A message box that has not yet become the active window is given up to 300 ms from when it
    // was first seen. After that it is handled anyway.
    if (qobject_cast<QMessageBox *>(dialog) && QApplication::activeWindow() != dialog &&
        pendingSince.elapsed() < 300)
        return;
    handled.append(dialog);

    Seen record;
    record.className = QString::fromLatin1(dialog->metaObject()->className());
    record.title = dialog->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        record.text = box->text();
        record.informativeText = box->informativeText();
        record.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            record.buttons << withoutAccelerator(button->text());
    }
    if (auto *files = qobject_cast<QFileDialog *>(dialog))
        record.directory = files->directory().absolutePath();
    // focusButton is filled only when the focus widget is a button. This is read before any answer
    // runs.
    if (auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
        record.focusButton = withoutAccelerator(focused->text());
    seen.append(record);

    if (progress) {
        // A progress box takes from progressAnswers only, so the answers queued for ordinary
        // dialogs stay in place.
        progressAnswers.takeFirst()(dialog);
        return;
    }
    if (answers.isEmpty()) {
        if (auto *d = qobject_cast<QDialog *>(dialog))
            d->reject();
        else
            dialog->close();
        return;
    }
    answers.takeFirst()(dialog);
}
