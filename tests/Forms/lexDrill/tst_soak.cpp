#include "modalanswerer.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "wordsremember.h"
#include "wordsselect.h"
#include "wordswrite.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <malloc.h>

// Thousands of answers in all three exercises, with restarts and reloads, on a large dictionary:
// nothing may break, and the heap must not grow from one thousand answers to the next.
class TestSoak : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fiveThousandAnswers();
};

namespace {
size_t heapInUse()
{
    return mallinfo2().uordblks;
}

void answer(LexDrill *d, Words *words, QRandomGenerator &random)
{
    Word *word = words->currentWord();
    const bool right = random.bounded(4) != 0;
    if (d->wordsSelect->active) {
        const int key = right ? d->wordsSelect->rightIndex : (d->wordsSelect->rightIndex + 1) % 5;
        d->wordsSelect->buttonWords.value(key)->click();
    } else if (d->wordsRemember->active) {
        d->wordsRemember->buttonWords.value(0)->click();
        d->wordsRemember->buttonWords.value(right ? 0 : 1)->click();
    } else if (d->wordsWrite->active && word) {
        QString entry = QStringLiteral("wrong");
        for (const QString &t : word->translations)
            if (right && !d->wordsWrite->enteredVariants.contains(t))
                entry = t;
        d->wordsWrite->lineEditAnswer->setText(entry);
        QTest::keyClick(d->wordsWrite->lineEditAnswer, Qt::Key_Return);
    }
}
} // namespace

void TestSoak::fiveThousandAnswers()
{
    TrainerFixture f;
    QByteArray dictionary;
    for (int i = 0; i < 20000; ++i)
        dictionary += "word" + QByteArray::number(i) + "\tслово" + QByteArray::number(i) +
                      ";вариант" + QByteArray::number(i % 700) + "\n";
    f.load(dictionary);
    QCOMPARE(f.words->wordsForward.size(), 20000);
    f.setSize("300");
    LexDrill *d = f.dialog.get();
    QPushButton *starts[] = {d->buttonSelect, d->buttonRemember, d->buttonWrite};
    QRandomGenerator random(2026);
    QList<size_t> heap;
    for (int answers = 0; answers < 5000; ++answers) {
        if (answers % 1000 == 0) {
            // A reload and a fresh start: the same state at every thousand answers.
            f.words->loadFolder(f.folder.path());
            f.setSize("300");
            heap << heapInUse();
        }
        if (answers % 250 == 0)
            starts[(answers / 250) % 3]->click();
        answer(d, f.words, random);
        if (d->wordsSelect->active || d->wordsRemember->active || d->wordsWrite->active)
            QVERIFY(f.current());
        else
            starts[random.bounded(3)]->click();
    }
    f.words->loadFolder(f.folder.path());
    heap << heapInUse();
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("The heap figures are the sanitizer's here; LeakSanitizer checks for leaks instead");
#else
    const qint64 growth = qint64(heap.last()) - qint64(heap.at(1));
    qInfo("heap in use after each thousand answers: %s", qPrintable([&] {
              QStringList items;
              for (const size_t bytes : heap)
                  items << QString::number(bytes / 1024) + QStringLiteral(" KiB");
              return items.join(QStringLiteral(", "));
          }()));
    QVERIFY2(growth < 512 * 1024, qPrintable(QString::number(growth)));
#endif
}

MEMORANT_TEST_MAIN(TestSoak)
#include "tst_soak.moc"
