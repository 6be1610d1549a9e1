#ifndef MEMORANT_BENCH_STAGEDTREE_H
#define MEMORANT_BENCH_STAGEDTREE_H

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A private tree for a start of the staged program: <home>/bin/release, its working directory,
// holds the environment file and nothing else; the program itself comes from the stage.
// Returns that directory, or an empty string when the file cannot be written.
inline QString makeStagedTree(const QTemporaryDir &home)
{
    const QString bin = home.filePath(QStringLiteral("bin/release"));
    QDir().mkpath(bin);
    QFile settings(bin + QStringLiteral("/settings"));
    if (!settings.open(QIODevice::WriteOnly))
        return QString();
    settings.write("userName bench calc c newsHost 127.0.0.1:1 mainDir " MEMORANT_STAGE_DIR "/\n");
    return bin;
}

#endif
