/*
 * Checks SoundFile::problem against WAV files built in memory. Each row of problem_data holds the
 * bytes of one file and the message expected for it. problem writes those bytes to a temporary
 * file, asks SoundFile::problem about it and compares the answer. An empty expected message means
 * the file is accepted and the answer must be a null string. Any other message is expected with ":
 * " and the file's path after it.
 */
#include "soundfile.h"
#include "testmain.h"

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestSoundFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void problem_data();
    void problem();
};

namespace {

// Builds one RIFF chunk from its four-letter name, a little-endian 32-bit length and the bytes,
// padded to an even size with one zero byte. When claimed is not negative it replaces the true
// length in the header, so a chunk can say it is longer than it is. For "abc" the result is the
// name, the length 3, "abc" and a NUL: 12 bytes.
QByteArray chunk(const QByteArray &name, const QByteArray &bytes, qint64 claimed = -1)
{
    QByteArray out = name;
    QDataStream stream(&out, QIODevice::Append);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint32(claimed < 0 ? bytes.size() : claimed);
    out += bytes;
    if (bytes.size() % 2)
        out += '\0';
    return out;
}

// A 16-byte fmt chunk for plain PCM: one channel, 8000 samples a second, 16000 bytes a second, 2
// bytes a block and 16 bits a sample.
QByteArray format()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint16(1) << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
           << quint16(16);
    return chunk("fmt ", bytes);
}

// The RIFF size counts the 4 bytes of "WAVE" and the chunks that follow it, but not the 8 bytes of
// "RIFF" and the size itself.
QByteArray riff(const QByteArray &chunks)
{
    QByteArray out = "RIFF";
    QDataStream stream(&out, QIODevice::Append);
    stream.setByteOrder(QDataStream::LittleEndian);
    stream << quint32(4 + chunks.size());
    return out + "WAVE" + chunks;
}

} // namespace

void TestSoundFile::problem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");
    // 320 bytes of sound make 160 samples at the format's 2 bytes each.
    const QByteArray sound(320, '\1');
    QTest::addRow("complete") << riff(format() + chunk("data", sound)) << "";
    QTest::addRow("a list chunk of odd length first")
        << riff(chunk("LIST", "abc") + format() + chunk("data", sound)) << "";
    QTest::addRow("no sound at all") << riff(format() + chunk("data", "")) << "";
    QTest::addRow("empty file") << QByteArray() << "not a WAV file";
    QTest::addRow("only RIFF") << QByteArray("RIFF") << "not a WAV file";
    QTest::addRow("another kind of RIFF") << QByteArray("RIFF\4\0\0\0AVI ") << "not a WAV file";
    // The data chunk claims 1000 bytes but holds only 10.
    QTest::addRow("sound ends early")
        << riff(format() + chunk("data", sound.left(10), 1000)) << "a WAV file that ends early";
    // Keeps the 12 bytes of the RIFF header, the fmt chunk's name and length, and 10 of its 16
    // bytes, which is 30 bytes in all.
    QTest::addRow("header cut in the format")
        << riff(format()).left(30) << "a WAV file without sound";
    QTest::addRow("no format") << riff(chunk("data", sound))
                               << "a WAV file without a format before its sound";
    QTest::addRow("no data chunk") << riff(format()) << "a WAV file without sound";
    // The LIST chunk claims 0x7fffffff bytes, which reach far past the end of the file, so the
    // format and data after it are never found.
    QTest::addRow("chunk longer than the file")
        << riff(chunk("LIST", "abc", 0x7fffffff) + format() + chunk("data", sound))
        << "a WAV file without sound";
}

void TestSoundFile::problem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("s.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString found = SoundFile::problem(file.fileName());
    if (problem.isEmpty())
        QCOMPARE(found, QString());
    else
        QCOMPARE(found, problem + QStringLiteral(": ") + file.fileName());
}

MEMORANT_TEST_MAIN(TestSoundFile)
#include "tst_soundfile.moc"
