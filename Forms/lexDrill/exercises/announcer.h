#ifndef MEMORANT_ANNOUNCER_H
#define MEMORANT_ANNOUNCER_H

#include <QStringList>
#include <QWidget>

class QLayout;

// What an exercise tells a screen reader without the focus moving: the word shown, the verdict with
// the right answer, the translations revealed, the end with its figures. Screen readers speak a
// notification that comes up wherever the focus is; each text comes up in one of its own, named
// by the text. It is a widget of one pixel that draws nothing and stands on the page
// that layout is placed on, from the first text said. The texts said in one turn of the
// event loop are said together, in order, once everything the key that brought them did is done,
// so that they come after what the key itself made the screen reader say.
class Announcer : public QWidget
{
    Q_OBJECT

public:
    // owner keeps the announcer until it stands on the page of layout.
    Announcer(QLayout *layout, QWidget *owner);

    void say(const QString &text);
    // What was said last, as it was said; empty before the first.
    QString lastSaid() const;

Q_SIGNALS:
    void said(const QString &text);

protected:
    // A page that goes out of sight takes the last text with it: it is not said again when the
    // page comes back.
    void hideEvent(QHideEvent *event) override;

private:
    void publish();

    QLayout *layout;
    QWidget *window;
    QWidget *notice = nullptr;
    QStringList pending;
    QString last;
};

#endif
