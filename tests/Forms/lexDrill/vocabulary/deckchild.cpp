// A second program for the loading tests: it reads an Anki package and is killed in the middle.
//   deckchild <package>
//       reads the package; once the first batch of pairs arrives, prints "reading" and waits for
//       ever, its copy of the collection in the temporary folder, until it is killed.
#include "vocabulary/ankipackagereader.h"
#include "vocabulary/wordpairs.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2)
        return 2;
    QFile package(arguments.at(1));
    if (!package.open(QIODevice::ReadOnly))
        return 1;
    WordPairs pairs(WordPairs::Entries, [](DictionaryChunk &) {
        std::puts("reading");
        std::fflush(stdout);
        for (;;)
            QThread::sleep(60);
        return true;
    });
    AnkiPackageReader::read(package, pairs);
    std::puts("read whole");
    return 0;
}
