/*
 * Tests the speech path. VoicePicker picks a language from a text's script. SpeechCache names WAV
 * files by voice folder and text hash, and stores, touches and trims them. SpeechEngine
 * synthesises, and Speaker ties these together on a speech thread: each say gets a finished signal
 * (id, path, whether it synthesised) and a ready signal with the path of a sound to play. Rows
 * cover bad input, cache bounds, files the cache must leave alone, a disk that fills, broken
 * cached files and requests that pile up while the synthesiser is busy; a message handler counts
 * the speech code's lines so a test can require none, or exactly one.
 */
#include "speaker.h"
#include "speechcache.h"
#include "speechengine.h"
#include "speechworker.h"
#include "testmain.h"
#include "voicepicker.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

namespace {

// The debug lines of the speech code, counted while a test looks.
QStringList speechLines;
// The handler in place before initTestCase. countSpeechLines passes every message on to it, so the
// usual output still appears.
QtMessageHandler previousHandler = nullptr;

// Records only messages that start with "Speech:", but hands every message on to the previous
// handler.
void countSpeechLines(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("Speech:")))
        speechLines << message;
    previousHandler(type, context, message);
}

// Finds every .wav file below root at any depth of folders. It shows which sounds the cache made
// or kept.
QStringList wavFiles(const QString &root)
{
    QStringList files;
    QDirIterator it(root, {QStringLiteral("*.wav")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// What readWav found. valid is set only when the header matched. samples counts 16-bit values of
// all channels together, and rms is their root mean square.
struct WavFacts
{
    bool valid = false;
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
    qint64 samples = 0;
    double rms = 0;
};

// Reads the canonical header that a PCM WAV file starts with and measures its samples.
WavFacts readWav(const QString &path)
{
    WavFacts facts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return facts;
    const QByteArray bytes = file.readAll();
    // Only the 44-byte layout is accepted, with fmt right after WAVE and data at byte 36. A file
    // with any other chunk in between comes back invalid.
    if (bytes.size() < 44 || !bytes.startsWith("RIFF") || bytes.mid(8, 8) != "WAVEfmt " ||
        bytes.mid(36, 4) != "data")
        return facts;
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    // The RIFF size must be the file size less 8, the format must be PCM (1), and the data size
    // must be everything after byte 44. A file that was cut or padded is therefore invalid.
    if (u32(4) != quint32(bytes.size() - 8) || u16(20) != 1 ||
        u32(40) != quint32(bytes.size() - 44))
        return facts;
    facts.channels = u16(22);
    facts.sampleRate = int(u32(24));
    facts.bits = u16(34);
    // Samples are read in pairs of bytes: 44100 bytes of data give 22050 samples.
    facts.samples = (bytes.size() - 44) / 2;
    double sum = 0;
    for (qint64 i = 0; i < facts.samples; ++i) {
        const double v = qFromLittleEndian<qint16>(bytes.constData() + 44 + 2 * i);
        sum += v * v;
    }
    // An empty data chunk gives an rms of 0 instead of a division by zero.
    facts.rms = facts.samples ? std::sqrt(sum / double(facts.samples)) : 0;
    facts.valid = true;
    return facts;
}

// Stores count sounds of samples in the cache, by turns in an English and a Russian voice and one
// minute apart in age, the first a day old; paths gets their files, oldest first.
void fill(const SpeechCache &speechCache, int count, const QByteArray &samples, QStringList &paths)
{
    // All ages lie a day back, so a later touch makes a file clearly the newest.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < count; ++i) {
        // Even i goes to English and odd i to Russian, so the oldest files lie in both voice
        // folders.
        const QString path = speechCache.filePath(
            i % 2 ? QStringLiteral("Russian") : QStringLiteral("English"), QString::number(i));
        QString problem;
        QVERIFY2(speechCache.store(path, samples, 22050, &problem), qPrintable(problem));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Ages are set as modification times one minute apart: file i is i minutes younger than
        // file 0.
        QVERIFY(file.setFileTime(start.addSecs(i * 60), QFileDevice::FileModificationTime));
        paths << path;
    }
}

} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void languageFor_data();
    void languageFor();
    void voiceFolder_data();
    void voiceFolder();
    void synthesisedWav_data();
    void synthesisedWav();
    void secondRequestFromCache();
    void badInput_data();
    void badInput();
    void cacheBoundRemovesOldest();
    void workerKeepsCacheBound();
    void trimLeavesOtherFiles_data();
    void trimLeavesOtherFiles();
    void storeOnFullDisk();
    void brokenCacheFileMadeAgain_data();
    void brokenCacheFileMadeAgain();
    void onlyNewestPlays();

private:
    // Waits until the speaker has dealt with request id; the path it gave, and whether it
    // synthesised.
    static bool waitFor(QSignalSpy &finished, quint64 id, QString *path = nullptr,
                        bool *synthesised = nullptr);
    // One temporary folder for the whole test case, used where a test needs only a cache path.
    QTemporaryDir cache;
};

void TestSpeech::initTestCase()
{
    // Installed once for the whole run; init clears the counted lines before each test.
    previousHandler = qInstallMessageHandler(countSpeechLines);
}

void TestSpeech::cleanupTestCase()
{
    qInstallMessageHandler(previousHandler);
}

void TestSpeech::init()
{
    // Each test starts with no counted lines, so a count measures only its own messages.
    speechLines.clear();
    QVERIFY(cache.isValid());
}

bool TestSpeech::waitFor(QSignalSpy &finished, quint64 id, QString *path, bool *synthesised)
{
    // Gives the index of the first finished emission that carries this id, or -1.
    const auto find = [&]() -> int {
        for (int i = 0; i < finished.size(); ++i)
            if (finished.at(i).at(0).toULongLong() == id)
                return i;
        return -1;
    };
    // Waits up to 600 rounds of 100 ms, about a minute, and stops early once the id shows up. The
    // spy's wait turns the event loop, so signals from the speech thread get delivered.
    for (int tries = 0; tries < 600 && find() < 0; ++tries)
        finished.wait(100);
    const int at = find();
    // When the id is not found in time, the caller's QVERIFY fails.
    if (at < 0)
        return false;
    if (path)
        *path = finished.at(at).at(1).toString();
    if (synthesised)
        *synthesised = finished.at(at).at(2).toBool();
    return true;
}

void TestSpeech::languageFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("language");
    // Each row maps a text to the language code that VoicePicker picks. The code is empty when
    // there is no letter or no voice fits.
    QTest::addRow("latin") << "house"
                           << "en";
    QTest::addRow("latin with accents") << "café"
                                        << "en";
    QTest::addRow("cyrillic") << "дом"
                              << "ru";
    // Leading digits and spaces are passed over up to the first letter.
    QTest::addRow("digits and spaces first") << " 12 дом"
                                             << "ru";
    QTest::addRow("greek") << "σπίτι"
                           << "el";
    QTest::addRow("georgian") << "სახლი"
                              << "ka";
    QTest::addRow("han") << "房子"
                         << "cmn";
    QTest::addRow("hiragana") << "いえ"
                              << "ja";
    QTest::addRow("hangul") << "집"
                            << "ko";
    QTest::addRow("arabic") << "بيت"
                            << "ar";
    QTest::addRow("no letter") << "123 !?"
                               << "";
    QTest::addRow("empty") << ""
                           << "";
    // Runic letters: a script with no voice gives no language, the same as a text with no letter.
    QTest::addRow("script without a voice") << "ᚠᚢᚦ"
                                            << "";
}

void TestSpeech::languageFor()
{
    QFETCH(QString, text);
    QFETCH(QString, language);
    QCOMPARE(VoicePicker::languageFor(text), language);
}

void TestSpeech::voiceFolder_data()
{
    QTest::addColumn<QString>("voice");
    QTest::addColumn<QString>("folder");
    QTest::addRow("one word") << "Russian"
                              << "russian";
    QTest::addRow("words and brackets") << "English (Great Britain)"
                                        << "english-great-britain";
    // Dots and slashes are dropped, so no voice name can lead out of the cache folder: "../../x/y"
    // becomes "x-y".
    QTest::addRow("path characters") << "../../x/y"
                                     << "x-y";
}

void TestSpeech::voiceFolder()
{
    QFETCH(QString, voice);
    QFETCH(QString, folder);
    QCOMPARE(SpeechCache::voiceFolder(voice), folder);
    // Whatever the voice, its cache stays inside the cache folder, named by the hash.
    SpeechCache speechCache(cache.path());
    const QString path = speechCache.filePath(voice, QStringLiteral("../../a/b"));
    // The file's folder is exactly the voice's folder right below the cache, and never a place
    // reached through the text.
    QCOMPARE(QFileInfo(path).absolutePath(), QDir(cache.path()).absoluteFilePath(folder));
    QCOMPARE(QFileInfo(path).fileName(),
             SpeechCache::textHash(QStringLiteral("../../a/b")) + QStringLiteral(".wav"));
}

void TestSpeech::synthesisedWav_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("voiceWord");
    QTest::addRow("english") << "house"
                             << "english";
    QTest::addRow("russian") << "дом"
                             << "russian";
}

void TestSpeech::synthesisedWav()
{
    QFETCH(QString, text);
    QFETCH(QString, voiceWord);
    QTemporaryDir root;
    Speaker speaker;
    speaker.cacheRoot = root.path();
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy ready(&speaker, &Speaker::ready);
    // say returns the request's id at once. It returns 0 only when there is nothing to wait for.
    const quint64 id = speaker.say(text, SpeechWorker::automatic);
    QVERIFY(id != 0);
    QString path;
    bool synthesised = false;
    QVERIFY(waitFor(finished, id, &path, &synthesised));
    QVERIFY(synthesised);
    // There is exactly one ready signal, for the sound just made, and it carries the same path
    // that finished reported.
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.at(0).at(0).toString(), path);

    // In the folder of the voice that speaks the script, named by the hash of the text.
    const QString voice = SpeechEngine::voiceForLanguage(VoicePicker::languageFor(text));
    // voiceWord checks that the script chose the right voice: "дом" gives ru, and a voice whose
    // name holds "russian".
    QVERIFY(voice.toLower().contains(voiceWord));
    QCOMPARE(path, SpeechCache(root.path()).filePath(voice, text));
    QCOMPARE(QFileInfo(path).dir().dirName(), SpeechCache::voiceFolder(voice));
    QVERIFY(QFileInfo(path).dir().dirName().contains(voiceWord));

    const WavFacts wav = readWav(path);
    QVERIFY(wav.valid);
    QCOMPARE(wav.channels, 1);
    QCOMPARE(wav.bits, 16);
    QVERIFY(SpeechEngine::sampleRate() > 0);
    QCOMPARE(wav.sampleRate, SpeechEngine::sampleRate());
    // The sound must last at least a fifth of a second; at a rate of 22050 that is 4410 samples.
    QVERIFY2(wav.samples >= wav.sampleRate / 5, qPrintable(QString::number(wav.samples)));
    // An rms above 200 on the 16-bit scale shows the sound is not silence.
    QVERIFY2(wav.rms > 200, qPrintable(QString::number(wav.rms)));
    // No speech line was logged, so the engine reported no problem.
    QVERIFY(speechLines.isEmpty());
}

void TestSpeech::secondRequestFromCache()
{
    QTemporaryDir root;
    Speaker speaker;
    speaker.cacheRoot = root.path();
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy ready(&speaker, &Speaker::ready);
    QString first;
    bool synthesised = false;
    QVERIFY(waitFor(finished, speaker.say(QStringLiteral("window"), SpeechWorker::automatic),
                    &first, &synthesised));
    QVERIFY(synthesised);
    // The engine's count of syntheses, read after the first sound; later requests for the same
    // word must leave it unchanged.
    const int count = SpeechEngine::synthesisCount();

    QString second;
    QVERIFY(waitFor(finished, speaker.say(QStringLiteral("window"), SpeechWorker::automatic),
                    &second, &synthesised));
    QVERIFY(!synthesised);
    QCOMPARE(second, first);
    QCOMPARE(SpeechEngine::synthesisCount(), count);
    // ready fires for the cached answer too, so a repeated word is still played.
    QCOMPARE(ready.size(), 2);
    // Both answers share one file.
    QCOMPARE(wavFiles(root.path()).size(), 1);

    // The cache outlives its speaker: a new one, as after a restart, finds the file.
    Speaker again;
    again.cacheRoot = root.path();
    QSignalSpy finishedAgain(&again, &Speaker::finished);
    QVERIFY(waitFor(finishedAgain, again.say(QStringLiteral("window"), SpeechWorker::automatic),
                    &second, &synthesised));
    QVERIFY(!synthesised);
    QCOMPARE(second, first);
    QCOMPARE(SpeechEngine::synthesisCount(), count);
}

void TestSpeech::badInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("unwritableCache");
    const QString automatic = SpeechWorker::automatic;
    QTest::addRow("unknown voice") << "house"
                                   << "No Such Voice" << false;
    QTest::addRow("word of a megabyte")
        << QString(1024 * 1024, QLatin1Char('a')) << automatic << false;
    // Control and escape characters, as a terminal would read them.
    QTest::addRow("control characters") << "ho\x01use\x1b[2J" << automatic << false;
    QTest::addRow("parent folder") << "../../house" << automatic << false;
    QTest::addRow("slash") << "in/out" << automatic << false;
    QTest::addRow("backslash") << "in\\out" << automatic << false;
    QTest::addRow("empty") << "" << automatic << false;
    QTest::addRow("only spaces") << "   " << automatic << false;
    QTest::addRow("script without a voice") << "ᚠᚢᚦ" << automatic << false;
    QTest::addRow("no letters") << "?!" << automatic << false;
    // The only row whose text is good; it fails because its cache sits below a plain file.
    QTest::addRow("cache cannot be written") << "garden" << automatic << true;
}

void TestSpeech::badInput()
{
    QFETCH(QString, text);
    QFETCH(QString, choice);
    QFETCH(bool, unwritableCache);
    QTemporaryDir root;
    // A plain file where the cache folder should be: not even root can write below it.
    QFile blocker(root.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Speaker speaker;
    speaker.cacheRoot = unwritableCache ? blocker.fileName() + QStringLiteral("/speech")
                                        : root.filePath(QStringLiteral("speech"));
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy ready(&speaker, &Speaker::ready);

    const quint64 id = speaker.say(text, choice);
    // Some inputs are refused at once with id 0. Every other one must finish with an empty path.
    if (id != 0) {
        QString path;
        QVERIFY(waitFor(finished, id, &path));
        QVERIFY(path.isEmpty());
    }
    // Each bad request plays nothing, logs exactly one speech line and leaves no .wav file
    // anywhere below root.
    QCOMPARE(ready.size(), 0);
    QCOMPARE(speechLines.size(), 1);
    QVERIFY(wavFiles(root.path()).isEmpty());

    // And the next word is spoken as ever.
    speaker.cacheRoot = root.filePath(QStringLiteral("speech"));
    QString path;
    QVERIFY(
        waitFor(finished, speaker.say(QStringLiteral("house"), SpeechWorker::automatic), &path));
    QVERIFY(!path.isEmpty());
    QCOMPARE(ready.size(), 1);
    // The good word adds no line of its own, so the count stays at 1.
    QCOMPARE(speechLines.size(), 1);
}

void TestSpeech::cacheBoundRemovesOldest()
{
    QTemporaryDir root;
    // A bound of 2500 bytes on files of about 500 bytes each.
    const SpeechCache speechCache(root.path(), 2500);
    const QByteArray samples(478, '\x10'); // 500 bytes with the header
    QStringList paths;
    fill(speechCache, 8, samples, paths);
    // A QVERIFY that fails inside fill returns only from fill, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // The first file was used again just now: it is the newest.
    speechCache.touch(paths.at(0));
    // Files 1 to 4 go, because after the touch they are the oldest. File 0 stays because the touch
    // made it the newest.
    speechCache.trim();
    QStringList left = wavFiles(root.path());
    left.sort();
    QStringList expected = {paths.at(0), paths.at(5), paths.at(6), paths.at(7)};
    expected.sort();
    QCOMPARE(left, expected);

    // Under the bound nothing goes.
    speechCache.trim();
    QCOMPARE(wavFiles(root.path()).size(), 4);
}

void TestSpeech::workerKeepsCacheBound()
{
    QTemporaryDir root;
    Speaker speaker;
    speaker.cacheRoot = root.path();
    // Room for about one word.
    speaker.cacheBound = 30000;
    QSignalSpy finished(&speaker, &Speaker::finished);
    QString first;
    QVERIFY(
        waitFor(finished, speaker.say(QStringLiteral("table"), SpeechWorker::automatic), &first));
    // The first word alone fits within the bound.
    QVERIFY(QFileInfo(first).size() <= 30000);
    {
        QFile file(first);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Dated a minute back, so it is the older of the two when the next sound pushes the cache
        // over its bound.
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60),
                                 QFileDevice::FileModificationTime));
    }
    QString second;
    QVERIFY(
        waitFor(finished, speaker.say(QStringLiteral("chair"), SpeechWorker::automatic), &second));
    QVERIFY(QFileInfo::exists(second));
    // The speech thread trimmed after storing the second word and removed the first.
    QVERIFY(!QFileInfo::exists(first));
}

void TestSpeech::trimLeavesOtherFiles_data()
{
    // The user's files are made under the folder "user"; the cache root is the folder "cache",
    // or a link to "user". Links are "where below the root=what below the temporary folder".
    QTest::addColumn<bool>("rootIsLink");
    QTest::addColumn<QStringList>("foreign");
    QTest::addColumn<QStringList>("links");
    // Names of 64 letters and .wav, in lower and upper case, shaped like the names of the cache's
    // hash files.
    const QString lowerHash = QString(64, QLatin1Char('a')) + QStringLiteral(".wav");
    const QString upperHash = QString(64, QLatin1Char('A')) + QStringLiteral(".wav");
    // Foreign files sit beside the voice folders, inside them under other names, in a deeper
    // folder, and under an upper-case hash.
    QTest::addRow("other names beside the cache's files")
        << false
        << QStringList{QStringLiteral("music.wav"),
                       lowerHash,
                       QStringLiteral("english/song.wav"),
                       QStringLiteral("english/") + upperHash,
                       QStringLiteral("english/x") + lowerHash,
                       QStringLiteral("russian/deeper/") + lowerHash}
        << QStringList();
    // Folders that are not voice folders: other case, spaces, hidden, or a voice name with a
    // suffix.
    QTest::addRow("other folders")
        << false
        << QStringList{QStringLiteral("Music/") + lowerHash, QStringLiteral("my songs/a.wav"),
                       QStringLiteral(".hidden/") + lowerHash,
                       QStringLiteral("english_old/") + lowerHash}
        << QStringList();
    // Links below the root point to the user's folder and to a user's file with a cache-like name.
    // Trim must leave both the links and what they point at.
    QTest::addRow("linked folders and files below the root")
        << false << QStringList()
        << QStringList{QStringLiteral("german=user"), QStringLiteral("music=user"),
                       QStringLiteral("english/") + lowerHash + QStringLiteral("=user/") +
                           lowerHash};
    // The whole cache root is itself a link to the user's folder.
    QTest::addRow("root a link to the user's folder")
        << true
        << QStringList{QStringLiteral("music.wav"), QStringLiteral("Music/") + lowerHash,
                       QStringLiteral("english/song.wav")}
        << QStringList();
}

void TestSpeech::trimLeavesOtherFiles()
{
    QFETCH(bool, rootIsLink);
    QFETCH(QStringList, foreign);
    QFETCH(QStringList, links);
    QTemporaryDir temporary;
    const QDir top(temporary.path());
    QVERIFY(top.mkpath(QStringLiteral("user")));
    // Files of the user's own, older and larger than the cache's, named like them where that can
    // be: the first to go if they counted.
    const QDateTime old = QDateTime::currentDateTimeUtc().addDays(-30);
    // Writes the bytes, making any folders that are needed, and dates the file 30 days back.
    // Returns false if any step fails.
    const auto userFile = [&](const QString &path, const QByteArray &bytes) {
        QFileInfo(path).dir().mkpath(QStringLiteral("."));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        return file.setFileTime(old, QFileDevice::FileModificationTime);
    };
    QVERIFY(userFile(top.filePath(QStringLiteral("user/")) + QString(64, QLatin1Char('a')) +
                         QStringLiteral(".wav"),
                     QByteArray(5000, 'u')));
    QVERIFY(userFile(top.filePath(QStringLiteral("user/old.wav")), QByteArray(5000, 'o')));
    const QString root = top.filePath(QStringLiteral("cache"));
    if (rootIsLink)
        QVERIFY(QFile::link(top.filePath(QStringLiteral("user")), root));
    else
        QVERIFY(top.mkpath(QStringLiteral("cache")));
    // Each foreign file gets its own size, 4000 + i, and its own fill byte, so a swapped or
    // shortened file shows.
    for (int i = 0; i < foreign.size(); ++i)
        QVERIFY(
            userFile(root + QLatin1Char('/') + foreign.at(i), QByteArray(4000 + i, char('a' + i))));
    for (const QString &link : links) {
        const QString at = root + QLatin1Char('/') + link.section(QLatin1Char('='), 0, 0);
        // The link's folders must exist before QFile::link can place the link there.
        QVERIFY(QFileInfo(at).dir().mkpath(QStringLiteral(".")));
        QVERIFY(QFile::link(top.filePath(link.section(QLatin1Char('='), 1)), at));
    }
    // Everything below the temporary folder that is not the cache's, byte for byte.
    QHash<QString, QByteArray> before;
    // Hidden files count too, and a link to a file is listed like a file. Keys are canonical
    // paths, so a file and a link to it make one entry.
    QDirIterator all(temporary.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        QFile file(all.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        before.insert(QFileInfo(file).canonicalFilePath(), file.readAll());
    }

    // Four cache files against a bound of 1000. The two oldest cache files must go and every user
    // file must stay, even though the user's files are older and larger.
    const SpeechCache speechCache(root, 1000);
    const QByteArray samples(456, '\x10'); // 500 bytes with the header
    QStringList paths;
    fill(speechCache, 4, samples, paths);
    if (QTest::currentTestFailed())
        return;
    speechCache.trim();

    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(it.key());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(it.key()));
        QVERIFY2(file.readAll() == it.value(), qPrintable(it.key()));
    }
    // Each link is still a link: it was neither removed nor replaced by what it points at.
    for (const QString &link : links)
        QVERIFY(
            QFileInfo(root + QLatin1Char('/') + link.section(QLatin1Char('='), 0, 0)).isSymLink());
    QVERIFY(!QFileInfo::exists(paths.at(0)));
    QVERIFY(!QFileInfo::exists(paths.at(1)));
    QVERIFY(QFileInfo::exists(paths.at(2)));
    QVERIFY(QFileInfo::exists(paths.at(3)));
}

namespace {

// Lets files of this process grow to at most a given size while it lives; a write past it fails
// with EFBIG, as on a full disk, instead of ending the process.
class FileSizeLimit
{
public:
    // Reads the current limit, then ignores SIGXFSZ so that a write past the limit returns an
    // error. Only the soft limit is lowered. ok is false if any of the three steps failed.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ok = getrlimit(RLIMIT_FSIZE, &previous) == 0;
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = previous;
        lower.rlim_cur = bytes;
        ok = ok && previousHandler != SIG_ERR && setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // Puts back the old limit and signal handler, so later tests can write large files again.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        if (previousHandler != SIG_ERR)
            std::signal(SIGXFSZ, previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool ok = false;

private:
    rlimit previous{};
    // SIG_ERR here means no handler was saved, and then the destructor leaves SIGXFSZ alone.
    void (*previousHandler)(int) = SIG_ERR;
};

} // namespace

void TestSpeech::storeOnFullDisk()
{
    QTemporaryDir root;
    const SpeechCache speechCache(root.path());
    const QString path = speechCache.filePath(QStringLiteral("English"), QStringLiteral("river"));
    // A sound stored before the limit, used to show that a failed store over it keeps it whole.
    const QString older =
        speechCache.filePath(QStringLiteral("English"), QStringLiteral("mountain"));
    // 64 KiB of samples, far over the 4096-byte limit below.
    const QByteArray samples(64 * 1024, '\x20');
    QString problem;
    QVERIFY2(speechCache.store(older, QByteArray(2000, '\x30'), 22050, &problem),
             qPrintable(problem));
    QFile olderFile(older);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    const QByteArray olderBytes = olderFile.readAll();
    olderFile.close();

    // No other thread of this process writes a file meanwhile: the speech thread is not running.
    bool stored = true;
    bool storedOver = true;
    QString overProblem;
    {
        // The limit holds only in this block. Its destructor lifts it before any QVERIFY below
        // could return while it is still set.
        const FileSizeLimit limit(4096);
        QVERIFY(limit.ok);
        stored = speechCache.store(path, samples, 22050, &problem);
        storedOver = speechCache.store(older, samples, 22050, &overProblem);
    }
    QVERIFY(!stored);
    QVERIFY(!storedOver);
    QVERIFY2(problem.startsWith(QStringLiteral("cannot write ") + path), qPrintable(problem));
    // The system's own reason, as a full disk would give its own.
    QVERIFY2(problem.endsWith(QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(EFBIG))),
             qPrintable(problem));
    QVERIFY2(overProblem.startsWith(QStringLiteral("cannot write ") + older),
             qPrintable(overProblem));
    // Nothing half written is left: not at the path, not beside it; the older sound stays whole.
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(older).fileName()});
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    QCOMPARE(olderFile.readAll(), olderBytes);

    // With room again the same sound is stored whole.
    QVERIFY2(speechCache.store(path, samples, 22050, &problem), qPrintable(problem));
    // The whole file is 44 header bytes plus the samples.
    QCOMPARE(QFileInfo(path).size(), qint64(44 + samples.size()));
}

void TestSpeech::brokenCacheFileMadeAgain_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // A whole WAV as SpeechCache writes it, to be cut into broken files.
    const QByteArray whole = SpeechCache::wav(QByteArray(2000, '\x40'), 22050);
    QTest::addRow("sound cut short") << whole.left(whole.size() / 2);
    QTest::addRow("header cut short") << whole.left(20);
    QTest::addRow("empty") << QByteArray();
    QTest::addRow("junk") << QByteArray("this is no sound at all, only some text\n");
}

void TestSpeech::brokenCacheFileMadeAgain()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir root;
    const QString voice = SpeechEngine::voiceForLanguage(QStringLiteral("en"));
    QVERIFY(!voice.isEmpty());
    // The path where the cache would look for "garden" in the English voice. The broken file is
    // put there first.
    const QString expected = SpeechCache(root.path()).filePath(voice, QStringLiteral("garden"));
    QVERIFY(QDir().mkpath(QFileInfo(expected).absolutePath()));
    {
        QFile broken(expected);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        QCOMPARE(broken.write(bytes), qint64(bytes.size()));
    }
    Speaker speaker;
    speaker.cacheRoot = root.path();
    QSignalSpy finished(&speaker, &Speaker::finished);
    const int count = SpeechEngine::synthesisCount();
    QString path;
    bool synthesised = false;
    QVERIFY(waitFor(finished, speaker.say(QStringLiteral("garden"), SpeechWorker::automatic), &path,
                    &synthesised));
    QCOMPARE(path, expected);
    QVERIFY(synthesised);
    // Exactly one synthesis: the broken file was not served but made again.
    QCOMPARE(SpeechEngine::synthesisCount(), count + 1);
    QVERIFY(readWav(path).valid);
    QVERIFY(readWav(path).samples > 1000);

    // The sound made again is whole, and from now on it comes from the cache.
    QVERIFY(waitFor(finished, speaker.say(QStringLiteral("garden"), SpeechWorker::automatic), &path,
                    &synthesised));
    QVERIFY(!synthesised);
    QCOMPARE(SpeechEngine::synthesisCount(), count + 1);
}

void TestSpeech::onlyNewestPlays()
{
    QTemporaryDir root;
    Speaker speaker;
    speaker.cacheRoot = root.path();
    QSignalSpy finished(&speaker, &Speaker::finished);
    QSignalSpy ready(&speaker, &Speaker::ready);
    const QStringList texts = {QStringLiteral("one"), QStringLiteral("two"),
                               QStringLiteral("three"), QStringLiteral("четыре"),
                               QStringLiteral("five")};
    quint64 last = 0;
    {
        // Another thread holds the synthesiser in the middle of a sound: a request that waited
        // for it would never return, yet each returns at once.
        std::atomic<bool> inside{false};
        std::atomic<bool> release{false};
        // The callback runs inside synthesize. It marks inside and then spins until release, which
        // keeps the synthesiser busy on this other thread.
        QThread *holder = QThread::create([&] {
            QByteArray samples;
            int rate = 0;
            QString problem;
            SpeechEngine::synthesize(SpeechEngine::voiceForLanguage(QStringLiteral("en")),
                                     QStringLiteral("a long sentence to hold the synthesiser"),
                                     &samples, &rate, &problem, [&] {
                                         inside = true;
                                         while (!release)
                                             QThread::msleep(1);
                                         return false;
                                     });
        });
        holder->start();
        // Waits until the synthesiser is really held before making any request.
        QTRY_VERIFY_WITH_TIMEOUT(inside, 30000);
        // Five requests are made while it is held, and only the id of the last is kept.
        for (const QString &text : texts)
            last = speaker.say(text, SpeechWorker::automatic);
        // No request could finish while the synthesiser was held.
        QCOMPARE(finished.size(), 0);
        release = true;
        holder->wait();
        delete holder;
    }
    QString path;
    QVERIFY(waitFor(finished, last, &path));
    QVERIFY(!path.isEmpty());
    // Leaves time for any late ready from an older request to arrive and show in the count.
    QTest::qWait(200);
    QCOMPARE(ready.size(), 1);
    QCOMPARE(ready.at(0).at(0).toString(), path);
    QCOMPARE(path, SpeechCache(root.path())
                       .filePath(SpeechEngine::voiceForLanguage("en"), QStringLiteral("five")));
    // The older ones were superseded before they started: no sound was made for them.
    QCOMPARE(wavFiles(root.path()), QStringList{path});
    for (const QVariantList &row : finished)
        if (row.at(0).toULongLong() != last)
            QVERIFY(row.at(1).toString().isEmpty());

    // A sound that becomes ready after a newer request was made is not played either.
    const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-1);
    {
        QFile cached(path);
        QVERIFY(cached.open(QIODevice::ReadWrite));
        // Dated a day back, so the cache's touch on the next request shows as a newer time.
        QVERIFY(cached.setFileTime(past, QFileDevice::FileModificationTime));
    }
    const quint64 older = speaker.say(QStringLiteral("five"), SpeechWorker::automatic);
    // Served from the cache, which marks the file used just before the answer leaves the speech
    // thread; the answer then waits for this thread, which turns no event loop meanwhile.
    QDeadlineTimer deadline(windowTimeoutMs);
    // Polls until the touch is seen, so the older answer is already on its way before "six" is
    // asked for.
    while (QFileInfo(path).fileTime(QFileDevice::FileModificationTime) <= past &&
           !deadline.hasExpired())
        QThread::msleep(5);
    const quint64 newest = speaker.say(QStringLiteral("six"), SpeechWorker::automatic);
    QString olderPath;
    QVERIFY(waitFor(finished, newest, &path));
    QVERIFY(waitFor(finished, older, &olderPath));
    // olderPath is the same cached file as the first ready, yet the only new ready belongs to
    // "six". The older answer finished with its path but was not played.
    QCOMPARE(olderPath, ready.at(0).at(0).toString());
    QCOMPARE(ready.size(), 2);
    QCOMPARE(ready.at(1).at(0).toString(), path);
}

MEMORANT_TEST_MAIN(TestSpeech)
#include "tst_speech.moc"
