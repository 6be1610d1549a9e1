/*
 * Carries out word edits first in the dictionary files and then in the in-memory tables. For each
 * edit, WordEdits plans the changes per file. Each file is checked against what seen holds (size
 * and time, plus the hash once the file has been written here) and rewritten with
 * DictionaryRewriter. Any failure puts the earlier files' bytes back. After a success the tables
 * are changed, the before and after bytes are pushed as a WordEditCommand, and wordsChanged or
 * wordEdited is emitted. loaded() has to run after every load so that folder and seen match the
 * files.
 */
#include "wordeditor.h"

#include "vocabulary/dictionaryrewriter.h"
#include "vocabulary/word.h"
#include "vocabulary/wordorigins.h"
#include "wordeditcommand.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace {

// A file's size and time as the file system tells them now, as FileSeen counts them; no hash.
FileSeen looked(const QString &path)
{
    // A missing path, a symlink (lstat does not follow it) or a file that is not regular leaves
    // the FileSeen default-constructed.
    FileSeen seen;
    struct stat status = {};
    if (lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode)) {
        seen.size = status.st_size;
        // Milliseconds: 12 s and 345678901 ns give 12345.
        seen.modified = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    }
    return seen;
}

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, just as an empty file does.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

QList<std::pair<const Word *, QString>> WordEditor::atRisk(bool backward, const Word &word,
                                                           const QString &newText) const
{
    // The word, the words of its translations in the other table, and the word it may merge with.
    QList<std::pair<const Word *, QString>> words{{&word, newText}};
    const QHash<int, Word *> &other = backward ? forward : back;
    const QHash<QString, int> &otherNames = backward ? forwardByName : backByName;
    for (const QString &translation : word.translations())
        words.append({other.value(otherNames.value(translation, -1)), translation});
    const QHash<int, Word *> &same = backward ? back : forward;
    const QHash<QString, int> &sameNames = backward ? backByName : forwardByName;
    words.append({same.value(sameNames.value(newText, -1)), newText});
    return words;
}

void WordEditor::announce(bool backward, const QList<std::pair<const Word *, QString>> &words)
{
    const QHash<int, Word *> &same = backward ? back : forward;
    const QHash<QString, int> &sameNames = backward ? backByName : forwardByName;
    const QHash<int, Word *> &other = backward ? forward : back;
    const QHash<QString, int> &otherNames = backward ? forwardByName : backByName;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const auto &[word, name] = words.at(i);
        // Only the first and the last entries are looked up in the word's own table.
        const bool sameSide = i == 0 || i == words.size() - 1;
        const Word *now = sameSide ? same.value(sameNames.value(name, -1))
                                   : other.value(otherNames.value(name, -1));
        // A word that is no longer under its name, for example one merged into another, means the
        // table's words changed; otherwise only the text of words changed.
        if (word && word != now) {
            emit wordsChanged();
            return;
        }
    }
    emit wordEdited();
}

WordEditor::WordEditor(QHash<int, Word *> &forward, QHash<QString, int> &forwardByName,
                       QHash<int, Word *> &back, QHash<QString, int> &backByName,
                       WordOrigins &origins, AnswerHistory &history, QObject *parent)
    : QObject(parent), forward(forward), forwardByName(forwardByName), back(back),
      backByName(backByName), origins(origins),
      edits(forward, forwardByName, back, backByName, origins), history(history)
{
}

void WordEditor::loaded(const QString &loadedFolder)
{
    folder = loadedFolder;
    // Only the files of this load are remembered.
    seen.clear();
    // Size and time only: the bytes were just read, and hashing them all again would make every
    // load longer. The first edit of a file compares these, and takes the whole look.
    for (const WordOrigins::File &file : origins.files())
        seen.insert(file.path, looked(file.path));
}

QStringList WordEditor::newWordFiles() const
{
    QStringList files;
    for (const WordOrigins::File &file : origins.files()) {
        // Writable files other than KDE vocabulary documents, each path once, in load order.
        if (file.writable && file.kind != DictionaryFormat::Kvtml && !files.contains(file.path))
            files << file.path;
    }
    return files;
}

QString WordEditor::newDictionaryName()
{
    return tr("Новые слова.txt");
}

QString WordEditor::lockedReason(const QHash<int, Word *> *table, int key) const
{
    const WordOrigin first = origins.first(isBack(table), key);
    // A key with no known origin gives file -1.
    if (first.file < 0)
        return tr("Неизвестно, из какого словаря это слово");
    if (!origins.file(first.file).writable)
        return tr("Колоды Anki изменяются в Anki");
    return QString();
}

QString WordEditor::changedOutside(const QString &path)
{
    // The reload runs before the message is returned, so that the tables match the changed file
    // when the learner repeats the edit.
    const QString name = QDir::toNativeSeparators(QDir(folder).relativeFilePath(path));
    if (reloadFolder)
        reloadFolder();
    return tr("Файл «%1» изменён другой программой. Он не изменён, словари прочитаны заново: "
              "повторите правку.")
        .arg(name);
}

QString WordEditor::write(const QList<WordEdits::FileEdits> &plans, QList<FileBytes> &written,
                          QList<qint32> *places)
{
    DictionaryRewriter rewriter;
    QString reason;
    for (const WordEdits::FileEdits &plan : plans) {
        // A file not in seen is compared with how it looks right now, so only a hash kept from an
        // earlier write could tell it apart.
        FileSeen was = seen.value(plan.path, looked(plan.path));
        const FileSeen now = FileSeen::of(plan.path);
        // A file never written here has only its size and time from the load.
        if (now.size != was.size || now.modified != was.modified ||
            (!was.hash.isEmpty() && was.hash != now.hash)) {
            reason = QStringLiteral("changed");
        } else {
            const QByteArray before = bytesOf(plan.path);
            // The size is taken as telling whether the file existed; a file that did not is marked
            // as made, so that undo deletes it.
            const bool existed = now.size >= 0;
            reason = rewriter.apply(plan.path, plan.kind, now, plan.edits);
            if (reason.isEmpty()) {
                written.append({plan.path, before, bytesOf(plan.path), !existed});
                // The full look, hash included, so the next edit of this file compares its
                // contents too.
                seen.insert(plan.path, FileSeen::of(plan.path));
                if (places)
                    *places = rewriter.placesWritten();
                continue;
            }
            // The rewriter saw the file change during its own pass, which is reported like a
            // change found beforehand.
            if (rewriter.changedSince())
                reason = QStringLiteral("changed");
        }
        // The files written before this one get their bytes back.
        restoreBytes(written);
        written.clear();
        // The "changed" marker stays internal and becomes the message, which also triggers the
        // reload.
        return reason == QLatin1String("changed") ? changedOutside(plan.path) : reason;
    }
    return QString();
}

bool WordEditor::writePlanned(const QList<WordEdits::FileEdits> &plans, QString &reason,
                              QList<FileBytes> &written, QList<qint32> *places)
{
    // An empty plan reports false and leaves whatever reason the planner gave, so the caller
    // returns that reason and the tables stay as they were.
    if (plans.isEmpty())
        return false;
    reason = write(plans, written, places);
    return reason.isEmpty();
}

void WordEditor::restoreBytes(const QList<FileBytes> &files)
{
    for (const FileBytes &file : files) {
        // A file this edit created is deleted instead of being written empty.
        if (file.made) {
            QFile::remove(file.path);
            continue;
        }
        QSaveFile save(file.path);
        // Commits only when every byte was written; otherwise QSaveFile leaves the file as it was.
        if (save.open(QIODevice::WriteOnly) && save.write(file.before) == file.before.size())
            save.commit();
    }
}

QString WordEditor::restore(const QList<FileBytes> &files, bool after)
{
    // Only files that are still as the edit left them (or found them) are written.
    for (const FileBytes &file : files) {
        // A symlink at the path counts as not being the file the edit wrote.
        const bool there = QFileInfo(file.path).isFile() && !QFileInfo(file.path).isSymLink();
        const bool expected =
            after ? (file.made ? !there : there && bytesOf(file.path) == file.before)
                  : there && bytesOf(file.path) == file.after;
        if (!expected) {
            const QString reason =
                tr("Файл «%1» изменён другой программой: правка не отменена и не повторена.")
                    .arg(QDir::toNativeSeparators(QDir(folder).relativeFilePath(file.path)));
            emit problem(reason);
            return reason;
        }
    }
    for (const FileBytes &file : files) {
        // Undoing the creation of a file removes the file.
        if (!after && file.made) {
            QFile::remove(file.path);
            continue;
        }
        QSaveFile save(file.path);
        const QByteArray &bytes = after ? file.after : file.before;
        if (!save.open(QIODevice::WriteOnly) || save.write(bytes) != bytes.size() ||
            !save.commit()) {
            const QString reason =
                tr("Файл «%1» не записан: %2")
                    .arg(QDir::toNativeSeparators(file.path), save.errorString());
            emit problem(reason);
            return reason;
        }
    }
    // The tables are those of the files again.
    if (reloadFolder)
        reloadFolder();
    return QString();
}

void WordEditor::remember(const QString &text, QList<FileBytes> written,
                          QList<std::pair<QString, QString>> renamed, bool backward)
{
    // push calls redo(), which the command skips because the edit was just made.
    undo.push(new WordEditCommand(*this, history, text, std::move(written), std::move(renamed),
                                  backward ? AnswerHistory::Back : AnswerHistory::Forward));
}

QString WordEditor::rename(const QHash<int, Word *> *table, int key, const QString &text)
{
    const bool backward = isBack(table);
    const Word *word = table->value(key);
    if (!word)
        return QString();
    const QString oldWord = word->word;
    QString reason;
    const QList<WordEdits::FileEdits> plans = edits.planRename(backward, key, text, &reason);
    QList<FileBytes> written;
    if (!writePlanned(plans, reason, written))
        return reason;
    // Taken before the tables change, so that announce can compare the words as they were with the
    // words as they are.
    const auto risked = atRisk(backward, *word, text);
    edits.rename(backward, key, text);
    // The answers follow the new spelling; undo moves them back through the command.
    history.renameWord(backward ? AnswerHistory::Back : AnswerHistory::Forward, oldWord, text);
    remember(tr("Исправление слова «%1»").arg(oldWord), written, {{oldWord, text}}, backward);
    announce(backward, risked);
    return QString();
}

QString WordEditor::setTranslations(const QHash<int, Word *> *table, int key,
                                    const QStringList &translations)
{
    const bool backward = isBack(table);
    const Word *word = table->value(key);
    if (!word)
        return QString();
    QString reason;
    const QList<WordEdits::FileEdits> plans =
        edits.planTranslations(backward, key, translations, &reason);
    QList<FileBytes> written;
    if (!writePlanned(plans, reason, written))
        return reason;
    const QString text = tr("Переводы слова «%1»").arg(word->word);
    // With the spelling unchanged, the last entry is the word itself.
    const auto risked = atRisk(backward, *word, word->word);
    edits.setTranslations(backward, key, translations);
    remember(text, written);
    announce(backward, risked);
    return QString();
}

QString WordEditor::remove(const QHash<int, Word *> *table, int key)
{
    const bool backward = isBack(table);
    const Word *word = table->value(key);
    if (!word)
        return QString();
    QString reason;
    const QList<WordEdits::FileEdits> plans = edits.planRemove(backward, key, &reason);
    QList<FileBytes> written;
    if (!writePlanned(plans, reason, written))
        return reason;
    // The answers stay in the history: a word that comes back finds them.
    remember(tr("Удаление слова «%1»").arg(word->word), written);
    edits.remove(backward, key);
    // Always wordsChanged, because the keys after the removed word have moved.
    emit wordsChanged();
    return QString();
}

QString WordEditor::add(const QHash<int, Word *> *table, const QString &word,
                        const QStringList &translations, const QString &file)
{
    const bool backward = isBack(table);
    QString path = file;
    // No file given: the folder's own new dictionary.
    if (path.isEmpty())
        path = QDir(folder).filePath(newDictionaryName());
    int index = -1;
    // Looks up the file's index among the load's files; if a path is there twice, the last match
    // counts.
    for (int i = 0; i < origins.files().size(); ++i) {
        if (origins.files().at(i).path == path)
            index = i;
    }
    if (index < 0) {
        // A dictionary of the folder's own is made only where nothing is yet.
        if (!file.isEmpty() || QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            return tr("Файл «%1» не из этой папки словарей").arg(QDir::toNativeSeparators(path));
        index = origins.addFile(path, DictionaryFormat::Tab);
    }
    QString reason;
    const QList<WordEdits::FileEdits> plans =
        edits.planAdd(backward, word, translations, index, &reason);
    QList<FileBytes> written;
    QList<qint32> places;
    if (!writePlanned(plans, reason, written, &places))
        return reason;
    remember(tr("Новое слово «%1»").arg(word), written);
    // The first place the rewriter wrote, or 1 when it reported none.
    edits.add(backward, word, translations, index, places.value(0, 1));
    emit wordsChanged();
    return QString();
}
