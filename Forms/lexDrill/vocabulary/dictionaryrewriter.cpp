/*
 * Writes edits back into a dictionary file so that every byte outside the edited records stays as
 * it was. rewrite() works on bytes alone. It probes the encoding and requires that decoding and
 * encoding again give back the very same bytes. RecordRewrite then applies the edits, with a check
 * that each new piece can be encoded, and the result is encoded, given back its BOM and refused if
 * it would probe to another encoding or read with other columns or headers. apply() adds the file
 * checks: a regular file reached directly, writable, in a writable folder, not locked and as seen;
 * it then writes through QSaveFile after a last lstat comparison.
 */
#include "vocabulary/dictionaryrewriter.h"

#include "vocabulary/ankitextreader.h"
#include "vocabulary/dictionaryreader.h"
#include "vocabulary/dictionarytext.h"
#include "vocabulary/recordrewrite.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
using Encoding = DictionaryReader::Encoding;

// Windows-1251 backwards: the byte of each character the code page has, from the reader's table.
const QHash<char16_t, char> &windows1251Bytes()
{
    // Built once, on the first call, by decoding each high byte through the reader; a byte that
    // decodes to the replacement character gets no entry, so encode() refuses that character.
    static const QHash<char16_t, char> bytes = [] {
        QHash<char16_t, char> table;
        for (int b = 0x80; b < 0x100; ++b) {
            const QString c =
                DictionaryReader::decode(DictionaryReader::Windows1251, QByteArray(1, char(b)));
            if (c.size() == 1 && c.at(0) != QChar(QChar::ReplacementCharacter))
                table.insert(c.at(0).unicode(), char(b));
        }
        return table;
    }();
    return bytes;
}

// text in encoding; false when the encoding cannot write every character of it.
bool encode(Encoding encoding, const QString &text, QByteArray &bytes)
{
    if (encoding == DictionaryReader::Windows1251) {
        // One byte per character, so the output is sized to the text; on false the partly written
        // bytes are of no use.
        bytes.resize(text.size());
        char *out = bytes.data();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                *out++ = char(c.unicode());
                continue;
            }
            const auto found = windows1251Bytes().constFind(c.unicode());
            if (found == windows1251Bytes().constEnd())
                return false;
            *out++ = found.value();
        }
        return true;
    }
    // Lone surrogates are refused before encoding, and hasError() catches anything else the
    // encoder cannot write.
    if (!text.isValidUtf16())
        return false;
    QStringEncoder encoder(encoding == DictionaryReader::Utf8      ? QStringEncoder::Utf8
                           : encoding == DictionaryReader::Utf16LE ? QStringEncoder::Utf16LE
                                                                   : QStringEncoder::Utf16BE);
    bytes = encoder.encode(text);
    return !encoder.hasError();
}

// Whether a KDE document says it is in an encoding other than UTF-8.
bool declaresOtherEncoding(const QString &text)
{
    if (!text.startsWith(u"<?xml"))
        return false;
    // Only the XML declaration, up to "?>", is searched; with no "?>" it is empty and the document
    // counts as UTF-8.
    const qsizetype end = text.indexOf(u"?>");
    const QStringView declaration = QStringView(text).first(end < 0 ? 0 : end);
    const qsizetype at = declaration.indexOf(u"encoding");
    if (at < 0)
        return false;
    QStringView value = declaration.sliced(at + 8).trimmed();
    if (!value.startsWith(u'='))
        return true;
    value = value.sliced(1).trimmed();
    // Skips the opening quote and compares the rest: encoding="utf-8" gives false,
    // encoding="ISO-8859-1" true; a missing '=' or a value of under two characters counts as
    // another encoding.
    return value.size() < 2 || !value.sliced(1).startsWith(u"UTF-8", Qt::CaseInsensitive);
}

// Another program holds the file open with a lock (an advisory lock of either kind, or the
// lock file an office suite keeps beside it).
bool lockedByOthers(int handle, const QFileInfo &info)
{
    // A non-blocking exclusive flock fails with EWOULDBLOCK only when someone else holds one; if
    // taken, it is let go at once, and other errors fall through to the next test.
    if (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return true;
    } else {
        flock(handle, LOCK_UN);
    }
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // With l_start and l_len zeroed, F_GETLK asks about a write lock over the whole file and
    // reports any conflicting lock in l_type; it does not report this process's own locks.
    if (fcntl(handle, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK)
        return true;
    return QFileInfo::exists(
        info.dir().filePath(QStringLiteral(".~lock.") + info.fileName() + u'#'));
}
// Whether the new text of a file is read as the old one was: the same separator of a table's
// fields, the same headers of an Anki export, a table's first row a header or not as before.
bool readsAlike(const QString &before, const QString &after, DictionaryFormat::Kind kind,
                const AnkiTextReader::Layout &layout, const QByteArray &afterBytes)
{
    // An Anki export must keep every header field as read from the new bytes; for CSV both texts
    // are parsed to compare the separator and whether the first record is a header. Other kinds
    // pass.
    if (kind == DictionaryFormat::AnkiText) {
        DictionaryReader reader(afterBytes);
        const AnkiTextReader::Layout now = AnkiTextReader::readHeaders(reader);
        return now.separator == layout.separator && now.html == layout.html &&
               now.wordColumn == layout.wordColumn &&
               now.translationColumn == layout.translationColumn &&
               now.headerLines == layout.headerLines;
    }
    if (kind == DictionaryFormat::Csv) {
        const DictionaryText old(before, kind);
        const DictionaryText now(after, kind);
        const bool wasHeader = !old.records.isEmpty() && old.records.first().header;
        const bool isHeader = !now.records.isEmpty() && now.records.first().header;
        return old.separator == now.separator && wasHeader == isHeader;
    }
    return true;
}
} // namespace

QByteArray DictionaryRewriter::rewrite(const QByteArray &bytes, DictionaryFormat::Kind kind,
                                       const QList<RecordEdit> &edits, QString *refusal)
{
    // Cleared first, so a refusal leaves no places from an earlier call.
    written.clear();
    moved.clear();
    if (kind == DictionaryFormat::AnkiPackage) {
        *refusal = tr("колоды Anki изменяются в Anki");
        return QByteArray();
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const DictionaryReader::Probe probe = DictionaryReader::probe(buffer);
    const QByteArray body = bytes.sliced(probe.textStart);
    const QString text = DictionaryReader::decode(probe.encoding, body);
    QByteArray again;
    // Any byte that does not survive decoding and encoding again would be changed by writing, even
    // in a record that is not edited.
    if (!encode(probe.encoding, text, again) || again != body) {
        *refusal = tr("в файле есть байты, которые не прочесть как текст: он не изменяется, "
                      "чтобы не испортить их");
        return QByteArray();
    }
    AnkiTextReader::Layout layout;
    if (kind == DictionaryFormat::AnkiText) {
        // The reader skips a BOM itself, so the whole bytes are given.
        DictionaryReader reader(bytes);
        layout = AnkiTextReader::readHeaders(reader);
    }
    if (kind == DictionaryFormat::Kvtml &&
        (probe.encoding != DictionaryReader::Utf8 || declaresOtherEncoding(text))) {
        *refusal = tr("документы KDE изменяются, только когда они в UTF-8");
        return QByteArray();
    }
    const Encoding encoding = probe.encoding;
    // RecordRewrite asks this about each piece it would write; the encoding is captured by value
    // and the bytes are thrown away.
    RecordRewrite rewrite(text, kind, layout, [encoding](const QString &piece) {
        QByteArray unused;
        return encode(encoding, piece, unused);
    });
    if (!rewrite.apply(edits, *refusal))
        return QByteArray();
    QByteArray result;
    if (!encode(encoding, rewrite.result, result)) {
        *refusal = tr("новый текст нельзя записать в кодировке файла");
        return QByteArray();
    }
    // The original BOM bytes, if any, go back in front, so the probe and readsAlike below see the
    // file as it would be written.
    result.prepend(bytes.first(probe.textStart));
    // A file in Windows-1251 whose edit leaves it valid UTF-8 would be read as UTF-8.
    QBuffer newBytes(&result);
    newBytes.open(QIODevice::ReadOnly);
    if (DictionaryReader::probe(newBytes).encoding != encoding ||
        !readsAlike(text, rewrite.result, kind, layout, result)) {
        *refusal = tr("после этой правки файл читался бы иначе (кодировка, разделитель столбцов, "
                      "заголовки): она не записана");
        return QByteArray();
    }
    // Places are copied only once the result has passed every check.
    written = rewrite.written;
    moved = rewrite.moved;
    refusal->clear();
    return result;
}

qint32 DictionaryRewriter::placeAfter(qint32 place) const
{
    // moved is sorted by the place as read. With (5, 6) in it, place 5 gives 6, while a place with
    // no entry, such as 4, is returned as it is.
    const auto found = std::lower_bound(
        moved.cbegin(), moved.cend(), place,
        [](const std::pair<qint32, qint32> &entry, qint32 wanted) { return entry.first < wanted; });
    return found != moved.cend() && found->first == place ? found->second : place;
}

QString DictionaryRewriter::apply(const QString &path, DictionaryFormat::Kind kind,
                                  const FileSeen &seen, const QList<RecordEdit> &edits)
{
    // Reset first, so changedSince() and the places tell only of this call.
    changed = false;
    written.clear();
    moved.clear();
    if (kind == DictionaryFormat::AnkiPackage)
        return tr("колоды Anki изменяются в Anki");
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (info.isSymLink())
        return tr("«%1» — ссылка на другой файл: через ссылки словари не изменяются").arg(name);
    const QByteArray localPath = QFile::encodeName(info.absoluteFilePath());
    struct stat before = {};
    // lstat does not follow links; these fields are compared twice later, once against the opened
    // file and once just before the commit.
    const bool exists = lstat(localPath.constData(), &before) == 0;
    QByteArray bytes;
    if (!exists) {
        // all_of is true for no edits at all, so an empty list counts as only appends.
        const bool onlyAppends = std::all_of(edits.cbegin(), edits.cend(), [](const RecordEdit &e) {
            return e.op == RecordEdit::Append;
        });
        // A seen size of zero or more means the file existed when it was read, so it has vanished
        // since.
        if (seen.size >= 0) {
            changed = true;
            return tr("файла «%1» больше нет").arg(name);
        }
        if (kind != DictionaryFormat::Tab || !onlyAppends)
            return tr("файла «%1» нет").arg(name);
    } else {
        if (!S_ISREG(before.st_mode))
            return tr("«%1» — не обычный файл").arg(name);
        // The owner's write permission too: a file made read-only stays so also for root.
        if (!info.isWritable() || !info.permissions().testFlag(QFileDevice::WriteOwner))
            return tr("файл «%1» только для чтения").arg(name);
        QFile file;
        if (DictionaryReader::openRegular(file, localPath) != DictionaryReader::Opened)
            return tr("файл «%1» не открывается: %2").arg(name, file.errorString());
        // The file opened must be the one looked at: not a link put in its place meanwhile.
        struct stat opened = {};
        // The device and inode must match the lstat above, or something else was put at the path
        // between the two.
        if (fstat(file.handle(), &opened) != 0 || opened.st_dev != before.st_dev ||
            opened.st_ino != before.st_ino)
            return tr("«%1» — ссылка на другой файл: через ссылки словари не изменяются").arg(name);
        if (lockedByOthers(file.handle(), info))
            return tr("файл «%1» занят другой программой").arg(name);
        // Taken from the open handle before reading, so the time and the bytes compared with seen
        // belong to the same file.
        const qint64 modified = FileSeen::modifiedOf(file.handle());
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return tr("файл «%1» не читается: %2").arg(name, file.errorString());
        if (FileSeen::ofBytes(bytes, modified) != seen) {
            changed = true;
            return tr("файл «%1» изменён другой программой").arg(name);
        }
    }
    const QFileInfo folder(info.absolutePath());
    // QSaveFile writes a temporary file in this folder and renames it over the old one, so the
    // folder must be writable.
    if (!folder.isWritable() || !folder.permissions().testFlag(QFileDevice::WriteOwner))
        return tr("в папку файла «%1» нельзя писать").arg(name);

    QString refusal;
    // For a missing file, bytes is empty and the appends make the whole text.
    const QByteArray result = rewrite(bytes, kind, edits, &refusal);
    if (!refusal.isEmpty())
        return refusal;
    // An existing file whose bytes would not change is not touched at all.
    if (exists && result == bytes)
        return QString();

    QSaveFile save(info.absoluteFilePath());
    if (!save.open(QIODevice::WriteOnly))
        return tr("файл «%1» не записывается: %2").arg(name, save.errorString());
    // Written and flushed whole before the file is replaced: the toolkit's commit may take a
    // write that the disk cut short (a full disk) for a whole one.
    if (save.write(result) != result.size() || !save.flush() || save.size() != result.size()) {
        // The reason is taken before cancelWriting(), which could change the error string.
        const QString reason = save.errorString();
        save.cancelWriting();
        return tr("файл «%1» не записывается: %2").arg(name, reason);
    }
    // The last look: another program may have written the file while the edit was made.
    struct stat now = {};
    const bool stillThere = lstat(localPath.constData(), &now) == 0;
    // Any difference from the first lstat, in whether the file exists, its inode, size or
    // modification time to the nanosecond, means another writer came in between; the write is then
    // dropped and the places cleared.
    if (stillThere != exists ||
        (exists && (now.st_ino != before.st_ino || now.st_size != before.st_size ||
                    now.st_mtim.tv_sec != before.st_mtim.tv_sec ||
                    now.st_mtim.tv_nsec != before.st_mtim.tv_nsec))) {
        save.cancelWriting();
        changed = true;
        written.clear();
        moved.clear();
        return tr("файл «%1» изменён другой программой").arg(name);
    }
    if (!save.commit()) {
        // Nothing was replaced, so the places from rewrite() no longer hold.
        written.clear();
        moved.clear();
        return tr("файл «%1» не записан: %2").arg(name, save.errorString());
    }
    return QString();
}
