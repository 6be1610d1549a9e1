/*
 * Points the speech engine at an empty temporary data folder and checks that a speaker with no
 * voices still settles each request. This holds for the automatic choice and for a named language:
 * finished carries the request's id and an empty second value, ready never fires, no synthesis
 * runs and no file appears in its cache folder.
 */
#include "speaker.h"
#include "speechengine.h"
#include "speechworker.h"
#include "testmain.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Without the synthesiser's data. eSpeak NG starts once per process, so this is a program of its
// own.
class TestSpeechData : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silentWithoutData();
};

void TestSpeechData::silentWithoutData()
{
    QTemporaryDir data;
    QTemporaryDir cache;
    SpeechEngine::setDataPath(data.path());
    QVERIFY(SpeechEngine::voices().isEmpty());

    Speaker speaker;
    speaker.cacheRoot = cache.path();
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy ready(&speaker, &Speaker::ready);
    for (const QString &choice : {SpeechWorker::automatic, QStringLiteral("Russian")}) {
        finished.clear();
        // The expected debug line must appear for each request, because QTest fails a test whose
        // ignored message never arrives.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Speech: no ")));
        const quint64 id = speaker.say(QStringLiteral("дом"), choice);
        QVERIFY(id != 0);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
        QCOMPARE(finished.at(0).at(0).toULongLong(), id);
        QVERIFY(finished.at(0).at(1).toString().isEmpty());
    }
    QCOMPARE(ready.size(), 0);
    QCOMPARE(SpeechEngine::synthesisCount(), 0);
    QDirIterator it(cache.path(), QDir::Files, QDirIterator::Subdirectories);
    QVERIFY(!it.hasNext());
}

MEMORANT_TEST_MAIN(TestSpeechData)
#include "tst_speechdata.moc"
