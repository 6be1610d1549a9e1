#ifndef MEMORANT_PAGESCROLLAREA_H
#define MEMORANT_PAGESCROLLAREA_H

#include <QScrollArea>

// A tab page that scrolls when the window is too small for it or the font too large, and asks
// for its page's whole size otherwise, so that it scrolls only when it must. Whatever takes the
// keyboard focus on the page is scrolled into view.
class PageScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit PageScrollArea(QWidget *page);

    QSize sizeHint() const override;

protected:
    // Up and Down belong to the dialog, which moves the focus with them.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showFocus(QWidget *now);
};

#endif
