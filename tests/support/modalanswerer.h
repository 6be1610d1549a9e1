#ifndef MEMORANT_TESTS_MODALANSWERER_H
#define MEMORANT_TESTS_MODALANSWERER_H

#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include "testmain.h"

#include <functional>

// Answers the modal dialogs a test provokes, in the order they appear, and records what each one
// showed. A dialog with no answer queued is rejected, so a test never blocks on one. A progress box
// waits for no answer and comes only when work is slow, so it is left alone, and not recorded,
// unless the test queued something for it with onProgress(). Such a box is answered at the first
// turn of the event loop after it shows, however fast the work behind it goes.
class ModalAnswerer : public QObject
{
    Q_OBJECT

public:
    struct Seen
    {
        QString className;
        QString title;
        QString text;
        QString informativeText;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons; // texts without accelerator marks, in the box's order
        QString focusButton; // the button that had the keyboard focus when the box appeared
        QString directory;   // where a file dialog started
    };

    explicit ModalAnswerer(QObject *parent = nullptr);

    // Queue the answer for the next dialog.
    void pressButton(const QString &text);
    void pressKey(int key);
    void closeWindow();
    void act(std::function<void(QWidget *)> action);
    // For the next progress box: what to do while it shows.
    void onProgress(std::function<void(QWidget *)> action);
    // For a file dialog: choose this folder, or cancel.
    void chooseFolder(const QString &path);
    void cancel();

    // Waits (processing events) until count dialogs have been answered; false on time-out.
    bool waitForCount(int count, int timeoutMs = windowTimeoutMs);

    QList<Seen> seen;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void poll();

    QTimer timer;
    QList<std::function<void(QWidget *)>> answers;
    QList<std::function<void(QWidget *)>> progressAnswers;
    QList<QPointer<QWidget>> handled;
    QPointer<QWidget> pending;
    QElapsedTimer pendingSince;
};

QString withoutAccelerator(QString text);

#endif
