#ifndef MEMORANT_TESTS_DICTIONARYFOLDER_H
#define MEMORANT_TESTS_DICTIONARYFOLDER_H

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A temporary folder of dictionary files.
class DictionaryFolder
{
public:
    QString path() const { return dir.path(); }
    // Writes bytes to a file at a path relative to the folder, making the folders it needs.
    QString add(const QString &relative, const QByteArray &bytes);
    QString makeDir(const QString &relative);

private:
    QTemporaryDir dir;
};

#endif
