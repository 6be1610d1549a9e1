// Other programs' files as the loader reads them beside the window: on a thread of its own, and
// with no copy of a deck left behind by a program that was killed while it read one.
#include "ankipackagedata.h"
#include "dictionaryfolder.h"
#include "loadedtables.h"
#include "privatetemporaryfolder.h"
#include "vocabulary/dictionaryloader.h"
#include "vocabulary/word.h"
#include "vocabulary/wordpairs.h"

#include <QDir>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <memory>

// QtTest runs these slots in the order declared. initTestCase points TMPDIR at a folder of its
// own, so every copy that a loader or a child program leaves can be counted there. cleanup clears
// the reading hook after each test function.
class TestDeckLoading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void otherKindsOffTheCallingThread_data();
    void otherKindsOffTheCallingThread();
    void killedLoadLeavesNothing();
    void livingLoadKeepsItsCopy();
    void lookalikesLeftAlone_data();
    void lookalikesLeftAlone();

private:
    // Takes hidden and system entries too, so a leftover whose name starts with a dot still shows
    // up. "." and ".." are excluded, so an empty list means nothing is left.
    QStringList leftInTemporary() const;
    void readSmallDeck();
    QString bigDeck();

    // Where TMPDIR points during the tests. Decks the tests write go into fixtures instead, so
    // they never count as leftovers.
    std::unique_ptr<QTemporaryDir> temporary;
    std::unique_ptr<QTemporaryDir> fixtures;
    // TMPDIR as it was before the tests. qgetenv gives a null array when the variable is unset,
    // which lets cleanupTestCase tell unset from empty.
    QByteArray oldTemporary;
    // Empty until bigDeck first writes the file; later calls reuse it.
    QString bigDeckPath;
};

namespace {

// Walks the keys 0 to size() - 1 in turn, giving rows shaped like the expected lists, such as
// "cat: кошка" for the one note of each fixture.
QStringList entries(const QHash<int, Word *> &table)
{
    QStringList result;
    for (int key = 0; key < table.size(); ++key)
        result << table.value(key)->word + QStringLiteral(": ") + table.value(key)->getWords();
    return result;
}

// The helper program is looked for next to the test binary. The two process tests start it with
// the big deck's path.
QString childPath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/deckchild");
}
} // namespace

void TestDeckLoading::initTestCase()
{
    // Both folders are made before TMPDIR is changed, so they sit in the old temporary location
    // and not inside each other.
    temporary = std::make_unique<QTemporaryDir>();
    fixtures = std::make_unique<QTemporaryDir>();
    QVERIFY(temporary->isValid());
    QVERIFY(fixtures->isValid());
    oldTemporary = qgetenv("TMPDIR");
    // QDir::tempPath reads TMPDIR on Unix, so from here on a loader in this process puts its
    // copies under temporary.
    qputenv("TMPDIR", QFile::encodeName(temporary->path()));
}

void TestDeckLoading::cleanupTestCase()
{
    DictionaryLoader::readingHook = nullptr;
    if (oldTemporary.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemporary);
}

void TestDeckLoading::cleanup()
{
    // Runs after every test function, failed ones included. The hook captures that test's locals
    // by reference, so it must not outlive them.
    DictionaryLoader::readingHook = nullptr;
}

QStringList TestDeckLoading::leftInTemporary() const
{
    return QDir(temporary->path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes a one-note package and loads it with a fresh loader. The process tests use this as "the
// next load", whose removal of abandoned copies they then observe.
void TestDeckLoading::readSmallDeck()
{
    AnkiPackageData data(fixtures->path());
    const QByteArray bytes =
        data.package(AnkiPackageData::Container::Anki21b, AnkiPackageData::Layout::Newer,
                     {{1, AnkiPackageData::basicType, AnkiPackageData::fieldsOf("cat", "кошка")}});
    const QString path = fixtures->filePath(QStringLiteral("small.apkg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    // One path is given, so 1 is expected, with no stops reported.
    QCOMPARE(loader.load({path}), 1);
    QVERIFY(loader.stops().isEmpty());
}

QString TestDeckLoading::bigDeck()
{
    // Built once and shared by both process tests.
    if (bigDeckPath.isEmpty()) {
        // Notes for more than one batch of pairs: the child stops at the first.
        AnkiPackageData data(fixtures->path());
        bigDeckPath = fixtures->filePath(QStringLiteral("big.apkg"));
        QFile file(bigDeckPath);
        // Three batches' worth of notes, so the child is still inside the deck when it reports,
        // and its copy exists while the test looks.
        if (file.open(QIODevice::WriteOnly))
            file.write(data.package(AnkiPackageData::Container::Anki21b,
                                    AnkiPackageData::Layout::Newer,
                                    AnkiPackageData::numberedNotes(3 * WordPairs::batchPairs)));
    }
    return bigDeckPath;
}

void TestDeckLoading::otherKindsOffTheCallingThread_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("forward");

    AnkiPackageData data(fixtures->path());
    // Each kind carries the same single pair, so the rows differ only in which reader runs, not in
    // what it yields.
    QTest::addRow("CSV") << "a.csv" << QByteArray("cat,кошка\n") << QStringList{"cat: кошка"};
    QTest::addRow("Anki text") << "b.txt" << QByteArray("#separator:tab\ncat\tкошка\n")
                               << QStringList{"cat: кошка"};
    QTest::addRow("KDE") << "c.kvtml"
                         << QByteArray("<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
                                       "<identifier id=\"0\"><name>English</name></identifier>"
                                       "<identifier id=\"1\"><name>Русский</name></identifier>"
                                       "</identifiers><entries>"
                                       "<entry id=\"0\"><translation id=\"0\"><text>cat</text>"
                                       "</translation><translation id=\"1\"><text>кошка</text>"
                                       "</translation></entry></entries></kvtml>")
                         << QStringList{"cat: кошка"};
    QTest::addRow("Anki package") << "d.apkg"
                                  << data.package(AnkiPackageData::Container::Anki21b,
                                                  AnkiPackageData::Layout::Newer,
                                                  {{1, AnkiPackageData::basicType,
                                                    AnkiPackageData::fieldsOf("cat", "кошка")}})
                                  << QStringList{"cat: кошка"};
}

void TestDeckLoading::otherKindsOffTheCallingThread()
{
    // The reader is held before it starts; meanwhile the calling thread goes on reporting
    // progress, and so letting the window's events through.
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, forward);
    DictionaryFolder folder;
    const QString path = folder.add(name, bytes);

    // Compared in the hook and in the progress callback to tell which thread each one runs on.
    const Qt::HANDLE caller = QThread::currentThreadId();
    // These are atomic because the hook writes them on the reading thread while the progress
    // callback reads held on the caller.
    std::atomic<bool> held = false;
    std::atomic<bool> onCaller = false;
    QSemaphore reported;
    bool reportedWhileHeld = false;
    // The hook runs when reading starts. On the caller it only marks onCaller; elsewhere it blocks
    // until progress arrives.
    DictionaryLoader::readingHook = [&] {
        if (QThread::currentThreadId() == caller) {
            onCaller = true;
            return;
        }
        held = true;
        // Never reached when the progress goes quiet: the test fails instead of waiting on.
        reportedWhileHeld = reported.tryAcquire(1, 120000);
        held = false;
    };
    LoadedTables t;
    DictionaryLoader loader(t.forward, t.forwardByName, t.back, t.backByName);
    bool otherThread = false;
    QCOMPARE(loader.load({path},
                         [&](int) {
                             otherThread = otherThread || QThread::currentThreadId() != caller;
                             // A permit is given only while the reader is held and none is
                             // pending, so at most one ever waits.
                             if (held && reported.available() == 0)
                                 reported.release();
                         }),
             1);
    // The reader never ran on the caller, progress reached it while it was held, every progress
    // call came on the caller, and the pair still arrived in forward.
    QVERIFY(!onCaller);
    QVERIFY(reportedWhileHeld);
    QVERIFY(!otherThread);
    QCOMPARE(entries(t.forward), forward);
}

void TestDeckLoading::killedLoadLeavesNothing()
{
    // A program killed in the middle of a deck leaves its copy; the next load removes it.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's TMPDIR is the same folder, so its copy lands where leftInTemporary looks.
    environment.insert(QStringLiteral("TMPDIR"), temporary->path());
    child.setProcessEnvironment(environment);
    child.start(childPath(), {bigDeck()});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(120000));
    // The child prints this line once it is inside the deck; the check before the kill shows its
    // copy is already there.
    QCOMPARE(child.readLine().trimmed(), QByteArray("reading"));
    QVERIFY(!leftInTemporary().isEmpty());
    child.kill(); // SIGKILL
    QVERIFY(child.waitForFinished());
    // CrashExit confirms the child died from the kill and had no chance to remove its own copy.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QVERIFY(!leftInTemporary().isEmpty());

    readSmallDeck();
    // Empty means this load removed the dead child's folder and kept none of its own.
    QCOMPARE(leftInTemporary(), QStringList());
}

void TestDeckLoading::livingLoadKeepsItsCopy()
{
    // The folder of a program still reading is its own: nobody else removes it.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary->path());
    child.setProcessEnvironment(environment);
    child.start(childPath(), {bigDeck()});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(120000));
    const QStringList before = leftInTemporary();
    // Exactly one entry: the folder of the child that is still running.
    QCOMPARE(before.size(), 1);
    // Returns how many folders were removed. None may be removed while their owner lives.
    QCOMPARE(PrivateTemporaryFolder::removeAbandoned(QStringLiteral("memorant-deck")), 0);
    readSmallDeck();
    QCOMPARE(leftInTemporary(), before);
    // The child's copy, named collection, is still inside its folder.
    QVERIFY(QFileInfo::exists(temporary->filePath(before.first() + QStringLiteral("/collection"))));
    child.kill();
    QVERIFY(child.waitForFinished());
    // Once the child is gone, the same call removes exactly that one folder.
    QCOMPARE(PrivateTemporaryFolder::removeAbandoned(QStringLiteral("memorant-deck")), 1);
    QCOMPARE(leftInTemporary(), QStringList());
}

void TestDeckLoading::lookalikesLeftAlone_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to a folder") << "link";
    QTest::newRow("a folder others may read") << "open folder";
    QTest::newRow("a file") << "file";
    QTest::newRow("another name") << "other name";
}

void TestDeckLoading::lookalikesLeftAlone()
{
    // Only the folders made here are removed: nothing that merely looks like one, and nothing
    // a link leads to.
    QFETCH(QString, kind);
    // Holds the file kept, which must survive whatever the load removes.
    QTemporaryDir elsewhere(fixtures->filePath(QStringLiteral("elsewhere-XXXXXX")));
    QVERIFY(elsewhere.isValid());
    const QString kept = elsewhere.filePath(QStringLiteral("kept"));
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // The "other name" row uses a name other than the one the remaining rows share, so only its
    // name sets it apart.
    const QString name = kind == QLatin1String("other name")
                             ? QStringLiteral("memorant-deck-abc")
                             : QStringLiteral("memorant-deck-Ab12Cd");
    const QString path = temporary->filePath(name);
    if (kind == QLatin1String("link")) {
        // The target is made private, so only the link itself sets it apart from a real copy.
        QVERIFY(::chmod(QFile::encodeName(elsewhere.path()).constData(), 0700) == 0);
        QVERIFY(QFile::link(elsewhere.path(), path));
    } else if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        QVERIFY(QDir().mkdir(path));
        // 0755 for the open folder. The "other name" folder gets 0700, so only its name sets it
        // apart.
        QVERIFY(::chmod(QFile::encodeName(path).constData(),
                        kind == QLatin1String("open folder") ? 0755 : 0700) == 0);
        // A file named collection inside makes the folder look like a copy of a deck.
        QVERIFY(QFile::copy(kept, path + QStringLiteral("/collection")));
    }
    readSmallDeck();
    // Only the planted entry is left, and the load left nothing of its own.
    QCOMPARE(leftInTemporary().join(u' '), name);
    // The link was not followed into the folder it leads to.
    QVERIFY(QFileInfo::exists(kept));
    if (kind != QLatin1String("link") && kind != QLatin1String("file"))
        QVERIFY(QFileInfo::exists(path + QStringLiteral("/collection")));
    // The planted entry is removed so the next row starts empty. QFile::remove deletes a link
    // without touching its target.
    QVERIFY(kind == QLatin1String("link") || kind == QLatin1String("file")
                ? QFile::remove(path)
                : QDir(path).removeRecursively());
}

QTEST_GUILESS_MAIN(TestDeckLoading)
#include "tst_deckloading.moc"
