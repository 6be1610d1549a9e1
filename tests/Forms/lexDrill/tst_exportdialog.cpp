// "Экспорт…" on the settings tab: the words of the exercise, those missed today or the whole
// folder, in the kind the save dialog's filter or the name's suffix asks for, read back the same.
#include "exportdialog.h"
#include "history/answerhistory.h"
#include "loadedtables.h"
#include "modalanswerer.h"
#include "testmain.h"
#include "trainerfixture.h"
#include "vocabulary/dictionaryloader.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

// Registering DictionaryFormat::Kind as a metatype lets it be a QTest data column and be read back
// with QFETCH in both data-driven tests.
Q_DECLARE_METATYPE(DictionaryFormat::Kind)

namespace {

// The history clock returns this one moment for every answer, so all recorded answers fall on the
// same day whenever the test runs.
const QDateTime nine(QDate(2026, 3, 10), QTime(9, 0));

// Six words w0 ... w5; w2 has two translations.
QByteArray sixWords()
{
    // A tab separates a word from its translations and a semicolon separates translations.
    // readBack joins the two of w2 as "tw2; другое", as the full list in exportedAsChosen_data
    // spells out.
    return "w0\ttw0\nw1\ttw1\nw2\ttw2;другое\nw3\ttw3\nw4\ttw4\nw5\ttw5\n";
}

// The trainer on a history of its own in which w1 and w3 were missed today.
struct ExportFixture : TrainerFixture
{
    // The clock is set before the history opens, and record is called only once isLoaded holds.
    // The fourth argument of record is false for w1 and w3 and true for w4, and only w1 and w3 are
    // expected in the missed export, so w4 checks that a right answer stays out.
    ExportFixture()
    {
        AnswerHistory *history = words->history;
        history->setClock([] { return nine; });
        words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
        load(sixWords());
        QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
        for (const char *word : {"w1", "w3"})
            history->record(QString::fromLatin1(word), AnswerHistory::Forward,
                            AnswerHistory::Choice, false, true);
        history->record(QStringLiteral("w4"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                        true);
        // The exercise takes two words, in dictionary order.
        setSize(QStringLiteral("2"));
    }

    // Members are built before the constructor body runs, so data already exists when the body
    // asks it for the history path, and it keeps that file as long as the fixture lives.
    QTemporaryDir data;
};

// The forward table of the file at path as the loader reads it, "word: translations".
QStringList readBack(const QString &path)
{
    // A loader with fresh tables of its own, so the check reads only the exported file and nothing
    // of the trainer's loaded words.
    LoadedTables tables;
    DictionaryLoader loader(tables.forward, tables.forwardByName, tables.back, tables.backByName);
    loader.load({path});
    QStringList lines;
    // Keys run from 0 to size - 1 and the result is an ordered list, so the comparison checks the
    // order of the words as well as their content.
    for (int key = 0; key < int(tables.forward.size()); ++key)
        lines << tables.forward.value(key)->word + QStringLiteral(": ") +
                     tables.forward.value(key)->getWords();
    return lines;
}

} // namespace

class TestExportDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exportedAsChosen_data();
    void exportedAsChosen();
    void cancelledWritesNothing();
    void kindOf_data();
    void kindOf();
};

void TestExportDialog::exportedAsChosen_data()
{
    // source is the object name of a radio button in ExportDialog, filter an index into
    // ExportDialog::filters(), and name what is typed in the save dialog. kind is the format the
    // file must have, and pairs what readBack must then give.
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<DictionaryFormat::Kind>("kind");
    QTest::addColumn<QStringList>("pairs");

    const QStringList exercise{QStringLiteral("w0: tw0"), QStringLiteral("w1: tw1")};
    const QStringList missed{QStringLiteral("w1: tw1"), QStringLiteral("w3: tw3")};
    QStringList all;
    for (int i = 0; i < 6; ++i)
        all << QStringLiteral("w%1: tw%1").arg(i) +
                   (i == 2 ? QStringLiteral("; другое") : QString());
    QTest::newRow("exercise, TAB")
        << "exportExercise" << 0 << "a.txt" << DictionaryFormat::Tab << exercise;
    // Without a dot in the name the kind comes from the filter: index 1 picks CSV, so the file is
    // expected as "b." plus the CSV suffix.
    QTest::newRow("missed, CSV by its filter, no suffix given")
        << "exportMissed" << 1 << "b" << DictionaryFormat::Csv << missed;
    QTest::newRow("folder, Anki text")
        << "exportFolder" << 2 << "c.txt" << DictionaryFormat::AnkiText << all;
    // Filter 0 is the TAB filter of the first row, yet the .kvtml suffix decides: the name wins
    // over the filter.
    QTest::newRow("folder, KDE by the name's suffix")
        << "exportFolder" << 0 << "d.kvtml" << DictionaryFormat::Kvtml << all;
}

void TestExportDialog::exportedAsChosen()
{
    QFETCH(QString, source);
    QFETCH(int, filter);
    QFETCH(QString, name);
    QFETCH(DictionaryFormat::Kind, kind);
    QFETCH(QStringList, pairs);
    ExportFixture f;
    QVERIFY(f.active);
    QTemporaryDir target;
    ModalAnswerer answerer;
    answerer.act([source](QWidget *widget) {
        auto *radio = widget->findChild<QRadioButton *>(source);
        // A missing radio leaves the dialog's default source, and the pair comparison at the end
        // catches the difference.
        if (radio)
            radio->setChecked(true);
        static_cast<QDialog *>(widget)->accept();
    });
    answerer.act([&target, filter, name](QWidget *widget) {
        auto *save = qobject_cast<QFileDialog *>(widget);
        // Anything other than a save dialog is closed at once, so the test fails on the class-name
        // check instead of waiting on a window nobody answers.
        if (!save) {
            widget->close();
            return;
        }
        // filters() is the list the save dialog offers, so the row's index picks a filter by its
        // position.
        save->selectNameFilter(ExportDialog::filters().at(filter));
        save->setDirectory(target.path());
        save->selectFile(target.filePath(name));
        // The dialog reads its folder on a thread of its own and may select its first name
        // again meanwhile: the name field says what is taken.
        if (auto *field = save->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            field->setText(name);
        static_cast<QDialog *>(save)->accept();
    });
    answerer.act([](QWidget *widget) { static_cast<QDialog *>(widget)->accept(); });
    f.words->buttonExport->click();
    QVERIFY(answerer.waitForCount(3));
    QCOMPARE(answerer.seen.at(0).className, QStringLiteral("ExportDialog"));
    QCOMPARE(answerer.seen.at(1).className, QStringLiteral("QFileDialog"));
    const QString suffix = DictionaryExport::suffixOf(kind);
    // A name with a dot is kept as it is; one without gets the kind's suffix, so "b" with Csv
    // becomes "b." + suffixOf(Csv) inside target.
    const QString path = target.filePath(name.contains(u'.') ? name : name + u'.' + suffix);
    // The message shows the path with native separators, backslashes on Windows, so the expected
    // path is converted the same way.
    QVERIFY2(answerer.seen.at(2).text.contains(QDir::toNativeSeparators(path)),
             qPrintable(answerer.seen.at(2).text));
    QVERIFY(QFileInfo::exists(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Each line compares two booleans, so a header must appear for its own kind and for no other;
    // a TAB export starts with none of the three.
    QCOMPARE(kind == DictionaryFormat::AnkiText, bytes.startsWith("#separator:tab\n"));
    QCOMPARE(kind == DictionaryFormat::Csv, bytes.startsWith("word,translation\r\n"));
    QCOMPARE(kind == DictionaryFormat::Kvtml, bytes.startsWith("<?xml"));
    QCOMPARE(readBack(path), pairs);
}

void TestExportDialog::cancelledWritesNothing()
{
    ExportFixture f;
    QVERIFY(f.active);
    QTemporaryDir target;
    ModalAnswerer answerer;
    answerer.act([](QWidget *widget) { static_cast<QDialog *>(widget)->accept(); });
    // The save dialog is pointed at target before it is rejected, so a file written despite the
    // rejection would land where the emptiness check looks.
    answerer.act([&target](QWidget *widget) {
        if (auto *save = qobject_cast<QFileDialog *>(widget))
            save->setDirectory(target.path());
        static_cast<QDialog *>(widget)->reject();
    });
    f.words->buttonExport->click();
    QVERIFY(answerer.waitForCount(2));
    QVERIFY(QDir(target.path()).isEmpty());
}

// Filter -1 means none. The rows show the rules: .txt takes the kind of the TAB or Anki filter but
// stays TAB under the CSV filter. A .csv suffix decides in any letter case, and .kvtml decides
// over any filter. An unknown suffix falls back to the filter, and no suffix with no filter gives
// TAB.
void TestExportDialog::kindOf_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("filter");
    QTest::addColumn<DictionaryFormat::Kind>("kind");
    QTest::newRow("txt, TAB filter") << "a.txt" << 0 << DictionaryFormat::Tab;
    QTest::newRow("txt, Anki filter") << "a.txt" << 2 << DictionaryFormat::AnkiText;
    QTest::newRow("txt, CSV filter") << "a.txt" << 1 << DictionaryFormat::Tab;
    QTest::newRow("csv, Anki filter") << "a.CSV" << 2 << DictionaryFormat::Csv;
    QTest::newRow("kvtml") << "a.kvtml" << 0 << DictionaryFormat::Kvtml;
    QTest::newRow("other suffix, KDE filter") << "a.xml" << 3 << DictionaryFormat::Kvtml;
    QTest::newRow("no filter") << "a" << -1 << DictionaryFormat::Tab;
}

void TestExportDialog::kindOf()
{
    QFETCH(QString, path);
    QFETCH(int, filter);
    QFETCH(DictionaryFormat::Kind, kind);
    QCOMPARE(ExportDialog::kindOf(path, filter), kind);
}

MEMORANT_TEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
