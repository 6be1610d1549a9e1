#include "answerdriver.h"
#include "dictionarydata.h"
#include "settingkeys.h"
#include "testmain.h"
#include "trainerfixture.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <malloc.h>

#include <algorithm>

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
} // namespace

void TestSoak::fiveThousandAnswers()
{
    TrainerFixture f;
    // What the speech thread and the sound output hold at a sample depends on how far they have
    // got; without them the samples compare like with like.
    f.environment.settings->setValue(SettingKeys::speechOn.path, 0);
    f.load(sharedVariantWords(20000));
    QCOMPARE(f.words->wordsForward.size(), 20000);
    f.setSize("300");
    LexDrill *d = f.dialog.get();
    AnswerDriver driver(d);
    const QList<Exercise *> &exercises = d->exercises;
    const int count = int(exercises.size());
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
            exercises.at((answers / 250) % count)->buttonStart->click();
        driver.answer(random.bounded(4) != 0);
        if (driver.running())
            QVERIFY(f.current());
        else
            exercises.at(random.bounded(count))->buttonStart->click();
    }
    f.words->loadFolder(f.folder.path());
    heap << heapInUse();
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("The heap figures are the sanitizer's here; LeakSanitizer checks for leaks instead");
#else
    // The sound output keeps the sounds of the last words, which comes and goes by a couple of
    // megabytes from one sample to the next; a leak raises even the lowest of the last samples.
    const size_t lowest = *std::min_element(heap.cend() - 3, heap.cend());
    const qint64 growth = qint64(lowest) - qint64(heap.at(1));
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
