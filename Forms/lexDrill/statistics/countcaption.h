#ifndef MEMORANT_COUNTCAPTION_H
#define MEMORANT_COUNTCAPTION_H

#include <QString>
#include <QWidget>

// The caption drawn above a count of the statistics ("Коробка 1"). The count itself is named
// with its caption for a screen reader ("Коробка 1: 12"), so the caption is only drawn: as a
// label it would be read a second time. It wraps, centred, in the window's text colour.
class CountCaption : public QWidget
{
public:
    explicit CountCaption(const QString &text, QWidget *parent = nullptr);

    QString text() const { return caption; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int flags = Qt::AlignCenter | Qt::TextWordWrap;

    QString caption;
};

#endif
