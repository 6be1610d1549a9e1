#include "databaseholder.h"
#include "folderreader.h"
#include "modalanswerer.h"
#include "pronunciation.h"
#include "settingkeys.h"
#include "silentwav.h"
#include "speaker.h"
#include "speechcache.h"
#include "speechengine.h"
#include "testmain.h"
#include "trickytext.h"
#include "wordsfixture.h"
#include "wordsview.h"
#include "wordtables.h"

#include "loadprogressdialog.h"
#include "vocabulary/myfunctions.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSoundEffect>
#include <QTableView>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class TestWords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordRecord();
    void wordCopies();
    void loadBuildsBothTables();
    void wordAddSlot();
    void partialRead_data();
    void partialRead();
    void reportAfterTheLoad();
    void reportOfOtherKinds();
    void reportOnEveryLoadPath_data();
    void reportOnEveryLoadPath();
    void emptyFolder();
    void selection_data();
    void selection();
    void kolvoCheck_data();
    void kolvoCheck();
    void directionChange();
    void passes();
    void stat_data();
    void stat();
    void initAsksForDictionaries();
    void folderDialog();
    void folderDialogAtTheSamples();
    void choicesReturn_data();
    void choicesReturn();
    void choicesFromAStrangeStore();
    void view_data();
    void view();
    void viewAfterReload();
    void viewReadByKeys_data();
    void viewReadByKeys();
    void viewShowsTextAsItIs_data();
    void viewShowsTextAsItIs();
    void dueCountByDirection_data();
    void dueCountByDirection();
    void dueFirst_data();
    void dueFirst();
    void dueFirstWhileAnotherProgramWrites();
    void desiredRetentionFromSettings();
    void orderWithTies_data();
    void orderWithTies();
    void wordSay();
    void sayAgain();
    void recordingWinsOverSynthesis();
    void synthesisVoiceBySide_data();
    void synthesisVoiceBySide();
    void voiceOfThePass();
    void longLoadShowsProgress();
    void folderVanishesWhileLoading();
    void loadRefusesReentry();
    void progressBoxCannotBeClosed();
    void stoppedLoadKeepsTheWordsBefore();
    void stopWhileWalkingTheFolders();
    void folderChangesDuringTheWalk_data();
    void folderChangesDuringTheWalk();
    void boxDuringLoad();
    void hostileFolder();
    void stopInTheLastProgressCall();

private:
    static void checkInvariants(const Words &words);
};

namespace {
int rowsOf(const QTableView *table)
{
    return table->model()->rowCount();
}

QString cellText(const QTableView *table, int row, int column)
{
    return table->model()->index(row, column).data().toString();
}

// Dictionaries named prefix1.txt ... prefixN.txt, each with lines words of its own:
// "<prefix><file>_<line>\tt<prefix><file>_<line>".
void addDictionaries(DictionaryFolder &folder, const QString &prefix, int files, int lines)
{
    for (int file = 1; file <= files; ++file) {
        QByteArray bytes;
        for (int line = 0; line < lines; ++line) {
            const QByteArray word =
                prefix.toUtf8() + QByteArray::number(file) + '_' + QByteArray::number(line);
            bytes += word + "\tt" + word + '\n';
        }
        folder.add(prefix + QString::number(file) + QStringLiteral(".txt"), bytes);
    }
}

// The generator of the trainer, computed here on its own: its first count values after a reset.
QList<int> generatorValues(quint32 &state, int count)
{
    QList<int> values;
    for (int i = 0; i < count; ++i) {
        state = state * 214013u + 2531011u;
        values << int((state >> 16) & 0x7FFF);
    }
    return values;
}

// Word keys in asking order for the given sort keys: by sort key, and of equal sort keys the
// word with the higher key first.
QList<int> orderOf(const QList<int> &sortKeys)
{
    QList<int> keys;
    for (int key = int(sortKeys.size()) - 1; key >= 0; --key)
        keys << key;
    std::stable_sort(keys.begin(), keys.end(),
                     [&](int a, int b) { return sortKeys.at(a) < sortKeys.at(b); });
    return keys;
}

} // namespace

void TestWords::checkInvariants(const Words &words)
{
    WordTables::check(words.wordsForward, words.wordsForwardByName, words.wordsBack,
                      words.wordsBackByName);
}

void TestWords::wordRecord()
{
    Word word(QStringLiteral("house"));
    QCOMPARE(word.repeatsLeft, 1);
    QVERIFY(!word.selected && !word.missed);
    QCOMPARE(word.getWords(), QString());
    QVERIFY(word.addTranslation(QStringLiteral("дом")));
    QCOMPARE(word.getWords(), QStringLiteral("дом"));
    QVERIFY(!word.addTranslation(QStringLiteral("дом")));
    QVERIFY(!word.addTranslation(QString()));
    QVERIFY(word.addTranslation(QStringLiteral("Дом")));
    QVERIFY(word.addTranslation(QStringLiteral("жильё")));
    QCOMPARE(word.getWords(), QStringLiteral("дом; Дом; жильё"));
    // Past a handful of translations the lookup changes its form; the answers must not.
    for (int i = 0; i < 50; ++i)
        QVERIFY(word.addTranslation(QString::number(i)));
    for (int i = 0; i < 50; ++i)
        QVERIFY(!word.addTranslation(QString::number(i)));
    QCOMPARE(word.translations().size(), 53);
    QCOMPARE(word.translationKey(QStringLiteral("Дом")), 1);
    QCOMPARE(word.translationKey(QStringLiteral("49")), 52);
}

void TestWords::wordCopies()
{
    // One translation is held in the record, more in a list: copies and assignments between the
    // two forms keep everything, and a copy changes without its original.
    Word one(QStringLiteral("cat"));
    one.addTranslation(QStringLiteral("кошка"));
    Word many(QStringLiteral("house"));
    for (const char *translation : {"дом", "здание", "жильё"})
        many.addTranslation(QString::fromUtf8(translation));
    many.selected = true;
    many.repeatsLeft = 3;

    Word copy(many);
    QCOMPARE(copy.word, QStringLiteral("house"));
    QVERIFY(copy.translations() == many.translations());
    QCOMPARE(copy.repeatsLeft, 3);
    QVERIFY(copy.selected);
    QVERIFY(copy.addTranslation(QStringLiteral("хата")));
    QCOMPARE(many.translations().size(), 3);
    QVERIFY(copy.translations() != many.translations());

    copy = one;
    QCOMPARE(copy.word, QStringLiteral("cat"));
    QCOMPARE(copy.translations().toList(), QStringList{QStringLiteral("кошка")});
    QVERIFY(copy.addTranslation(QStringLiteral("кот")));
    QCOMPARE(one.translations().size(), 1);
    QCOMPARE(copy.getWords(), QStringLiteral("кошка; кот"));

    const Word none(QStringLiteral("x"));
    copy = none;
    QVERIFY(copy.translations().isEmpty());
    QCOMPARE(copy.translations().value(0), QString());
    QCOMPARE(copy.translationKey(QStringLiteral("кошка")), -1);

    one = many;
    const Word &same = one;
    one = same;
    QCOMPARE(one.getWords(), QStringLiteral("дом; здание; жильё"));
    QCOMPARE(one.translations().value(2), QStringLiteral("жильё"));
    QCOMPARE(one.translations().value(3), QString());
    QCOMPARE(one.translations().value(-1), QString());
    QCOMPARE(one.translationKey(QStringLiteral("здание")), 1);
}

void TestWords::loadBuildsBothTables()
{
    WordsFixture f;
    f.folder.add("1.txt", "house;home\tдом\ncat\tкошка;кот\n");
    f.folder.add("sub/2.txt", "house\tдом\n");
    f.folder.add("sub/3.txt", "dog\tсобака\nHouse\tдом\n");
    QSignalSpy reloaded(f.words, &Words::reloaded);
    f.load();

    QCOMPARE(
        WordTables::entries(f.words->wordsForward),
        (QStringList{"house: дом", "home: дом", "cat: кошка; кот", "dog: собака", "House: дом"}));
    QCOMPARE(WordTables::entries(f.words->wordsBack),
             (QStringList{"дом: house; home; House", "кошка: cat", "кот: cat", "собака: dog"}));
    checkInvariants(*f.words);
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("2"));
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("5"));
    QCOMPARE(f.words->lineEditBackCount->text(), QStringLiteral("4"));
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), f.folder.path());
    QCOMPARE(reloaded.size(), 1);
    // A fresh selection: everything, since the size field is empty.
    QCOMPARE(f.selectedKeys(), (QList<int>{0, 1, 2, 3, 4}));
    QCOMPARE(f.words->pass.learnCount(), 5);

    // A second load replaces everything.
    f.folder.add("1.txt", "one\tодин\n");
    QDir(f.folder.path() + "/sub").removeRecursively();
    f.load();
    QCOMPARE(WordTables::entries(f.words->wordsForward), QStringList{"one: один"});
    QCOMPARE(WordTables::entries(f.words->wordsBack), QStringList{"один: one"});
    QCOMPARE(reloaded.size(), 2);
}

void TestWords::wordAddSlot()
{
    WordsFixture f;
    QHash<int, Word *> words;
    QHash<QString, int> byName;
    QCOMPARE(f.words->wordAdd(words, byName, " a ; b;a", "x;;y"), 2);
    QCOMPARE(WordTables::entries(words), (QStringList{"a: x; y", "b: x; y"}));
    QCOMPARE(byName.size(), words.size());
    qDeleteAll(words);
}

namespace {
const QString reportTitle = QStringLiteral("Словари прочитаны не полностью");
const QString reportFirstLine =
    QStringLiteral("Чтение этих словарей остановлено на ошибочной строке:");
} // namespace

void TestWords::partialRead_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArrayList>("contents");
    QTest::addColumn<QStringList>("forward");
    QTest::addColumn<QString>("dictionaries");
    QTest::addColumn<QStringList>("report"); // the lines under the first; none: no box

    const QByteArray header = QString("Англо-русский словарь ").repeated(6).toUtf8();
    QTest::addRow("a header over 100 characters")
        << QStringList{"a.txt", "b.txt"} << QByteArrayList{header + "\nw\tx\n", "v\ty\n"}
        << QStringList{"v: y"} << "1" << QStringList{"a.txt, строка 1: Слишком длинное слово №1"};
    QTest::addRow("a blank line in the middle")
        << QStringList{"a.txt"} << QByteArrayList{"w\tx\nv\ty\n\nu\tz\n"}
        << QStringList{"w: x", "v: y"} << "1"
        << QStringList{"a.txt, строка 3: Неожиданные конец строки"};
    QTest::addRow("a line without TAB")
        << QStringList{"a.txt"} << QByteArrayList{"w\tx\nv y\nu\tz\n"} << QStringList{"w: x"} << "1"
        << QStringList{"a.txt, строка 2: Неожиданные конец строки"};
    QTest::addRow("an empty first column")
        << QStringList{"a.txt"} << QByteArrayList{"w\tx\n\ty\n"} << QStringList{"w: x"} << "1"
        << QStringList{"a.txt, строка 2: Пустое слово №1"};
    QTest::addRow("a trailing blank line") << QStringList{"a.txt"} << QByteArrayList{"w\tx\n\n"}
                                           << QStringList{"w: x"} << "1" << QStringList{};
    QTest::addRow("a trailing CR LF") << QStringList{"a.txt"} << QByteArrayList{"w\tx\r\n\r\n"}
                                      << QStringList{"w: x"} << "1" << QStringList{};
    QTest::addRow("blank lines at the end")
        << QStringList{"a.txt"} << QByteArrayList{"w\tx\n\n\r\n \n\n"} << QStringList{"w: x"} << "1"
        << QStringList{};
    QTest::addRow("trailing spaces") << QStringList{"a.txt"} << QByteArrayList{"w\tx\n   "}
                                     << QStringList{"w: x"} << "1" << QStringList{};
    QTest::addRow("a clean folder")
        << QStringList{"a.txt", "sub/b.txt"} << QByteArrayList{"w\tx\n", "v\ty"}
        << QStringList{"w: x", "v: y"} << "2" << QStringList{};
    QTest::addRow("several bad files, in reading order")
        << QStringList{"b.txt", "sub/c.txt", "ok.txt", "a.txt"}
        << QByteArrayList{"w\tx\nv\ty\nu", "t\t\n", "s\tq\n", "\n\nr\tp\n"}
        << QStringList{"w: x", "v: y", "s: q"} << "2"
        << QStringList{"a.txt, строка 1: Неожиданные конец строки",
                       "b.txt, строка 3: Пустое слово №2", "sub/c.txt, строка 1: Пустое слово №2"};

    QStringList names{"ok.txt"};
    QByteArrayList contents{"w\tx\n"};
    QStringList report;
    for (int i = 1; i <= 13; ++i) {
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        names << name;
        contents << "\tx\n";
        if (i <= 10)
            report << name + ", строка 1: Пустое слово №1";
    }
    report << "и ещё 3";
    QTest::addRow("more than ten bad files")
        << names << contents << QStringList{"w: x"} << "1" << report;
}

void TestWords::partialRead()
{
    QFETCH(QStringList, names);
    QFETCH(QByteArrayList, contents);
    QFETCH(QStringList, forward);
    QFETCH(QString, dictionaries);
    QFETCH(QStringList, report);
    WordsFixture f;
    for (int i = 0; i < names.size(); ++i)
        f.folder.add(names.at(i), contents.at(i));
    QSignalSpy reloaded(f.words, &Words::reloaded);
    ModalAnswerer answerer;
    answerer.pressButton("OK");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    QCOMPARE(WordTables::entries(f.words->wordsForward), forward);
    QCOMPARE(f.words->lineEditDictsCount->text(), dictionaries);
    checkInvariants(*f.words);
    QCOMPARE(reloaded.size(), 1);
    if (report.isEmpty()) {
        QCOMPARE(answerer.seen.size(), 0);
        return;
    }
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, reportTitle);
    QCOMPARE(answerer.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.seen[0].text.split('\n'), QStringList{reportFirstLine} + report);
    QCOMPARE(answerer.seen[0].buttons, QStringList{"OK"});
}

// The report comes when the load is over: the counts are shown, the progress box is gone, the
// trainer takes input again, and the exercises have not been reset yet.
void TestWords::reportAfterTheLoad()
{
    WordsFixture f;
    addDictionaries(f.folder, "a", 3, 5000);
    f.folder.add("bad.txt", "w\tx\nv\n");
    QSignalSpy reloaded(f.words, &Words::reloaded);
    QString counts;
    int reloadedBefore = -1;
    bool loading = true;
    bool progressGone = false;
    QWidget *parent = nullptr;
    bool closedByKey = false;
    bool progressShown = false;
    const auto answer = [&](QWidget *dialog) {
        counts = f.words->lineEditDictsCount->text() + " " + f.words->lineEditForwardCount->text() +
                 " " + f.words->lineEditBackCount->text();
        reloadedBefore = int(reloaded.size());
        loading = f.words->isLoading();
        progressGone = !f.dialog->findChild<LoadProgressDialog *>();
        parent = dialog->parentWidget();
        // A key reaches the box only when no input is held back any more.
        QTest::keyClick(dialog, Qt::Key_Return);
        closedByKey = !dialog->isVisible();
        if (!closedByKey)
            dialog->close();
    };
    ModalAnswerer answerer;
    answerer.onProgress([&](QWidget *dialog) { // left to the load
        progressShown = qobject_cast<LoadProgressDialog *>(dialog);
    });
    answerer.act(answer);
    const int delay = Words::progressDelayMs;
    const int interval = Words::eventIntervalMs;
    Words::progressDelayMs = 0;
    Words::eventIntervalMs = 0;
    f.load();
    Words::progressDelayMs = delay;
    Words::eventIntervalMs = interval;

    QVERIFY(progressShown);
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[0].className, QStringLiteral("LoadProgressDialog"));
    QCOMPARE(answerer.seen[1].title, reportTitle);
    QCOMPARE(answerer.seen[1].text,
             reportFirstLine + QStringLiteral("\nbad.txt, строка 2: Неожиданные конец строки"));
    QCOMPARE(counts, QStringLiteral("4 15001 15001"));
    QCOMPARE(reloadedBefore, 0);
    QVERIFY(!loading);
    QVERIFY(progressGone);
    QCOMPARE(parent, f.dialog.get());
    QVERIFY(closedByKey);
    QCOMPARE(reloaded.size(), 1);
}

void TestWords::reportOnEveryLoadPath_data()
{
    QTest::addColumn<bool>("exercise"); // started by an exercise, else by " Обзор ... "
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QStringList>("titles");
    const QString folder = QStringLiteral("Выберите папку со словарями");
    QTest::addRow("settings tab") << false << false << QStringList{folder, reportTitle};
    QTest::addRow("settings tab, cancelled") << false << true << QStringList{folder};
    QTest::addRow("exercise start")
        << true << false << QStringList{"Информация", folder, reportTitle};
    QTest::addRow("exercise start, cancelled") << true << true << QStringList{"Информация", folder};
}

void TestWords::reportOnEveryLoadPath()
{
    QFETCH(bool, exercise);
    QFETCH(bool, cancel);
    QFETCH(QStringList, titles);
    WordsFixture f;
    f.folder.add("sub/d.txt", "w\tx\n\nv\ty\n");
    QSignalSpy reloaded(f.words, &Words::reloaded);
    ModalAnswerer answerer;
    if (exercise)
        answerer.pressButton("OK");
    if (cancel)
        answerer.cancel();
    else
        answerer.chooseFolder(f.folder.path());
    answerer.pressButton("OK");
    if (exercise)
        QCOMPARE(f.words->wordsInit(), !cancel);
    else
        f.words->buttonDir->click();
    QStringList seen;
    for (const ModalAnswerer::Seen &box : std::as_const(answerer.seen))
        seen << box.title;
    QCOMPARE(seen, titles);
    QCOMPARE(reloaded.size(), cancel ? 0 : 1);
    QCOMPARE(f.words->wordsForward.size(), cancel ? 0 : 1);
    if (!cancel)
        QCOMPARE(answerer.seen.last().text,
                 reportFirstLine +
                     QStringLiteral("\nsub/d.txt, строка 2: Неожиданные конец строки"));
}

void TestWords::emptyFolder()
{
    WordsFixture f;
    f.folder.add("readme.md", "a\tb\n");
    f.load();
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("0"));
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("0"));
    QCOMPARE(f.words->lineEditBackCount->text(), QStringLiteral("0"));
    QVERIFY(f.words->wordsForward.isEmpty() && f.words->wordsBack.isEmpty());
    QCOMPARE(f.words->pass.learnCount(), 0);
}

void TestWords::selection_data()
{
    QTest::addColumn<QString>("ordering");
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QList<int>>("circle");

    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    QTest::addRow("forward, 3") << "forward"
                                << "3"
                                << "3" << QList<int>{0, 1, 2} << QList<int>{0, 1, 2};
    QTest::addRow("backward, 3") << "back"
                                 << "3"
                                 << "3" << QList<int>{7, 8, 9} << QList<int>{9, 8, 7};
    QTest::addRow("forward, empty") << "forward"
                                    << ""
                                    << "" << all << all;
    QTest::addRow("forward, 50 is cut to 10") << "forward"
                                              << "50"
                                              << "10" << all << all;
    QTest::addRow("forward, not a number") << "forward"
                                           << "many"
                                           << "" << all << all;
    QTest::addRow("forward, 0") << "forward"
                                << "0"
                                << "" << all << all;
    QTest::addRow("forward, -5 selects nothing") << "forward"
                                                 << "-5"
                                                 << "-5" << QList<int>{} << QList<int>{};
}

void TestWords::selection()
{
    QFETCH(QString, ordering);
    QFETCH(QString, size);
    QFETCH(QString, field);
    QFETCH(QList<int>, selected);
    QFETCH(QList<int>, circle);

    WordsFixture f;
    f.folder.add("w.txt", numberedWords(10));
    f.load();
    (ordering == "back" ? f.words->radioSortBack : f.words->radioSortForward)->setChecked(true);
    f.words->lineEditKolvo->setText(size);
    f.words->wordsKolvoCheck();
    QCOMPARE(f.words->lineEditKolvo->text(), field);
    QCOMPARE(f.selectedKeys(), selected);

    QVERIFY(f.words->wordsInit());
    f.words->lexDrillInit();
    QCOMPARE(f.circleKeys(), circle);
    QCOMPARE(f.words->pass.position(), 0);
    QCOMPARE(f.words->pass.lastPosition(), circle.size() - 1);
}

void TestWords::kolvoCheck_data()
{
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addRow("nothing loaded: cleared") << false << false << "7"
                                             << "";
    QTest::addRow("over the count") << true << false << "50"
                                    << "20";
    QTest::addRow("within the count") << true << false << "12"
                                      << "12";
    QTest::addRow("backward count applies") << true << true << "50"
                                            << "15";
    QTest::addRow("negative kept") << true << false << "-5"
                                   << "-5";
    QTest::addRow("leading zeros") << true << false << "007"
                                   << "7";
}

void TestWords::kolvoCheck()
{
    QFETCH(bool, loaded);
    QFETCH(bool, back);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    WordsFixture f;
    // 20 forward words sharing translations: 15 backward words.
    QByteArray bytes;
    for (int i = 0; i < 20; ++i)
        bytes += "w" + QByteArray::number(i) + "\tt" + QByteArray::number(i % 15) + "\n";
    f.folder.add("w.txt", bytes);
    if (loaded)
        f.load();
    if (back)
        f.words->radioBack->click();
    f.words->lineEditKolvo->setText(typed);
    // Leaving the field is what runs the check.
    f.dialog->show();
    f.words->lineEditKolvo->setFocus();
    emit f.words->lineEditKolvo->editingFinished();
    QCOMPARE(f.words->lineEditKolvo->text(), field);
}

void TestWords::directionChange()
{
    WordsFixture f;
    f.folder.add("d.txt", "a;b\tx\nc\ty;z\nd\tw\n");
    f.load();
    f.words->radioSortForward->setChecked(true);
    f.words->lineEditKolvo->setText("2");
    f.words->wordsKolvoCheck();
    QCOMPARE(f.selectedKeys(), (QList<int>{0, 1})); // a, b
    const int learnCount = f.words->pass.learnCount();

    f.words->radioBack->click();
    QCOMPARE(&f.words->pass.table(), &f.words->wordsBack);
    QCOMPARE(f.selectedKeys(), QList<int>{0}); // x
    QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("1"));
    QCOMPARE(f.words->pass.learnCount(), learnCount);

    // Clicking the button that is already on recomputes from the other table.
    f.words->radioBack->click();
    QCOMPARE(f.selectedKeys(), QList<int>{0});

    f.words->radioForward->click();
    QCOMPARE(&f.words->pass.table(), &f.words->wordsForward);
    QCOMPARE(f.selectedKeys(), (QList<int>{0, 1}));
    QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("2"));

    // c has two translations: choosing it alone gives two backward words.
    for (Word *word : std::as_const(f.words->wordsForward))
        word->selected = word->word == QLatin1String("c");
    f.words->radioBack->click();
    QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("2"));

    for (Word *word : std::as_const(f.words->wordsForward))
        word->selected = false;
    f.words->radioBack->click();
    QCOMPARE(f.selectedKeys(), QList<int>{});
    QCOMPARE(f.words->lineEditKolvo->text(), QStringLiteral("0"));
}

void TestWords::passes()
{
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(30));
    f.load();
    QVERIFY(f.words->wordsInit());

    MyFunctions::resetRand();
    f.words->lexDrillInit();
    const QList<int> first = f.circleKeys();
    f.words->lexDrillInit();
    const QList<int> second = f.circleKeys();
    QCOMPARE(first.size(), 30);
    QVERIFY(first != second);
    QList<int> sorted = first;
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted.first(), 0);
    QCOMPARE(sorted.last(), 29);
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());

    // The same actions after a new start give the same orders.
    MyFunctions::resetRand();
    f.words->lexDrillInit();
    QCOMPARE(f.circleKeys(), first);

    // Words that need no more answers stay out of the next pass.
    f.words->wordsForward.value(3)->repeatsLeft = 0;
    f.words->wordsForward.value(7)->repeatsLeft = 0;
    f.words->lexDrillInit();
    QCOMPARE(f.circleKeys().size(), 28);
    QVERIFY(!f.circleKeys().contains(3) && !f.circleKeys().contains(7));
    QCOMPARE(f.words->pass.lastPosition(), 27);
}

void TestWords::stat_data()
{
    QTest::addColumn<int>("selected");
    // The first of them missed at their first answer of the day, the last not answered today.
    QTest::addColumn<int>("missed");
    QTest::addColumn<int>("unanswered");
    QTest::addColumn<QString>("text");
    const QString total = QStringLiteral("Общее количество изучаемых слов: ");
    const QString first = QStringLiteral("\nКоличество слов, верных с первого ответа за день: ");
    QTest::addRow("12 with 4 missed") << 12 << 4 << 0 << total + "12" + first + "8 (67 %)";
    QTest::addRow("a half rounds up") << 8 << 7 << 0 << total + "8" + first + "1 (13 %)";
    QTest::addRow("all first time") << 3 << 0 << 0 << total + "3" + first + "3 (100 %)";
    QTest::addRow("none first time") << 3 << 3 << 0 << total + "3" + first + "0 (0 %)";
    QTest::addRow("nothing selected") << 0 << 0 << 0 << total + "0" + first + "0 (0 %)";
    // The share is of the words answered today.
    QTest::addRow("one not answered today") << 4 << 1 << 1 << total + "4" + first + "2 (67 %)";
    QTest::addRow("none answered today") << 2 << 0 << 2 << total + "2" + first + "0 (0 %)";
}

void TestWords::stat()
{
    QFETCH(int, selected);
    QFETCH(int, missed);
    QFETCH(int, unanswered);
    QFETCH(QString, text);
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(20));
    f.load();
    const QDateTime clock(QDate(2026, 12, 16), QTime(10, 0));
    f.history->setClock([clock] { return clock; });
    for (int key = 0; key < 20; ++key) {
        Word *word = f.words->wordsForward.value(key);
        word->selected = key < selected;
        // Answers to unselected words do not count.
        if (key < selected - unanswered || key >= selected) {
            const bool right = key >= missed && key < selected;
            f.history->record(word->word, AnswerHistory::Forward, AnswerHistory::Choice, right,
                              right);
        }
    }
    QCOMPARE(f.words->wordsStat(), text);
}

void TestWords::initAsksForDictionaries()
{
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(4));
    {
        ModalAnswerer answerer;
        answerer.pressButton("OK");
        answerer.cancel();
        QVERIFY(!f.words->wordsInit());
        QCOMPARE(answerer.seen.size(), 2);
        QCOMPARE(answerer.seen[0].title, QStringLiteral("Информация"));
        QCOMPARE(answerer.seen[0].text, QStringLiteral("Выберите папку со словарями"));
        QCOMPARE(answerer.seen[1].title, QStringLiteral("Выберите папку со словарями"));
        QVERIFY(f.words->wordsForward.isEmpty());
        QVERIFY(f.words->lineEditDir->text().isEmpty());
    }
    ModalAnswerer answerer;
    answerer.pressButton("OK");
    answerer.chooseFolder(f.folder.path());
    QVERIFY(f.words->wordsInit());
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.words->wordsForward.size(), 4);
    for (const Word *word : std::as_const(f.words->wordsForward))
        QCOMPARE(word->repeatsLeft, 1);
    // With words loaded, no question.
    answerer.seen.clear();
    QVERIFY(f.words->wordsInit());
    QVERIFY(answerer.seen.isEmpty());
}

void TestWords::folderDialog()
{
    WordsFixture f;
    f.folder.add("sub/w.txt", numberedWords(2));
    const QString sub = f.folder.path() + "/sub";
    f.environment.settings->setValue("Words/dictDir", sub + "/gone/deeper");
    QSignalSpy reloaded(f.words, &Words::reloaded);
    {
        ModalAnswerer answerer;
        answerer.cancel();
        QVERIFY(!f.words->loadWords());
        QCOMPARE(answerer.seen.size(), 1);
        // The dialog starts at the nearest folder of the saved path that exists.
        QCOMPARE(answerer.seen[0].directory, sub);
        QVERIFY(f.words->lineEditDir->text().isEmpty());
        QVERIFY(f.words->lineEditForwardCount->text().isEmpty());
        QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), sub + "/gone/deeper");
        QCOMPARE(reloaded.size(), 0);
    }
    ModalAnswerer answerer;
    answerer.chooseFolder(sub);
    f.words->buttonDir->click();
    QCOMPARE(reloaded.size(), 1);
    QCOMPARE(f.words->lineEditDir->text(), sub);
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), sub);
    QCOMPARE(f.words->wordsForward.size(), 2);
}

// Before any folder was chosen the dialog starts at the dictionaries that come with the program.
void TestWords::folderDialogAtTheSamples()
{
    WordsFixture f;
    QVERIFY(QDir().mkpath(f.environment.mainDir + "dictionaries"));
    ModalAnswerer answerer;
    answerer.cancel();
    QVERIFY(!f.words->loadWords());
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].directory, f.environment.mainDir + "dictionaries");
}

void TestWords::choicesReturn_data()
{
    QTest::addColumn<QString>("size");      // typed
    QTest::addColumn<QString>("direction"); // the radio button pressed, or none
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("back"); // the size, direction and order after a new start
    QTest::addRow("nothing chosen") << ""
                                    << ""
                                    << "" << QStringList{"", "forward", "random"};
    QTest::addRow("all three") << "7"
                               << "back"
                               << "due" << QStringList{"7", "back", "due"};
    // Both directions are a third value; the two before keep theirs.
    QTest::addRow("both directions") << "12"
                                     << "both"
                                     << "sortForward" << QStringList{"12", "both", "sortForward"};
    QTest::addRow("a size larger than the folder")
        << "50"
        << ""
        << "sortBack" << QStringList{"50", "forward", "sortBack"};
    QTest::addRow("the size cleared") << "-"
                                      << "forward"
                                      << "sortForward" << QStringList{"", "forward", "sortForward"};
}

// The size, the direction and the order come back at the next start as the learner left them;
// what the program itself puts in the size field is not taken for a choice.
void TestWords::choicesReturn()
{
    QFETCH(QString, size);
    QFETCH(QString, direction);
    QFETCH(QString, order);
    QFETCH(QStringList, back);
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(10));
    const auto radios = [](Words *w) {
        return QHash<QString, QRadioButton *>{{"forward", w->radioForward},
                                              {"back", w->radioBack},
                                              {"both", w->radioBoth},
                                              {"random", w->radioSortRandom},
                                              {"sortForward", w->radioSortForward},
                                              {"sortBack", w->radioSortBack},
                                              {"due", w->radioSortDue}};
    };
    {
        auto *words = new Words(f.dialog.get(), &f.environmentPointer, f.history, f.dialog.get());
        words->loadFolder(f.folder.path());
        if (!size.isEmpty()) {
            words->lineEditKolvo->setText("3");
            words->lineEditKolvo->selectAll();
            if (size == "-")
                QTest::keyClick(words->lineEditKolvo, Qt::Key_Delete);
            else
                QTest::keyClicks(words->lineEditKolvo, size);
            emit words->lineEditKolvo->editingFinished();
        }
        if (!direction.isEmpty())
            radios(words).value(direction)->click();
        if (!order.isEmpty())
            radios(words).value(order)->click();
        delete words;
    }
    auto *words = new Words(f.dialog.get(), &f.environmentPointer, f.history, f.dialog.get());
    QCOMPARE(words->lineEditKolvo->text(), back.at(0));
    QVERIFY(radios(words).value(back.at(1))->isChecked());
    QVERIFY(radios(words).value(back.at(2))->isChecked());
    // The words are read in the direction restored.
    words->loadFolder(f.folder.path());
    QCOMPARE(&words->pass.table(), back.at(1) == "back" ? &words->wordsBack : &words->wordsForward);
    QCOMPARE(words->pass.bothWays(), back.at(1) == "both");
    const QHash<QString, int> stored{{"forward", 0}, {"back", 1}, {"both", 2}};
    QCOMPARE(SettingKeys::direction.read(*f.environment.settings), stored.value(back.at(1)));
    delete words;
}

// Values that no choice of the tab writes leave the tab as it first is.
void TestWords::choicesFromAStrangeStore()
{
    WordsFixture f;
    QSettings &store = *f.environment.settings;
    for (const QVariant &bad : {QVariant(-1), QVariant(9), QVariant(QStringLiteral("x"))}) {
        store.setValue("Words/direction", bad);
        store.setValue("Words/order", bad);
        store.setValue("Words/exerciseSize", bad.toString() + QStringLiteral("\n<b>"));
        auto *words = new Words(f.dialog.get(), &f.environmentPointer, f.history, f.dialog.get());
        QVERIFY(words->lineEditKolvo->text().isEmpty());
        QVERIFY(words->radioForward->isChecked());
        QVERIFY(words->radioSortRandom->isChecked());
        delete words;
    }
}

void TestWords::view_data()
{
    QTest::addColumn<int>("which"); // 0 forward, 1 backward, 2 the exercise words
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("rows");
    QTest::addRow("forward") << 0 << "Просмотр словаря, прямой перевод"
                             << QStringList{"a|x; y; z", "b|y", "c|z"};
    QTest::addRow("backward") << 1 << "Просмотр словаря, обратный перевод"
                              << QStringList{"x|a", "y|a; b", "z|a; c"};
    QTest::addRow("exercise words in key order")
        << 2 << "Просмотр словаря, участвующего в упражнениях" << QStringList{"b|y", "c|z"};
}

void TestWords::view()
{
    QFETCH(int, which);
    QFETCH(QString, title);
    QFETCH(QStringList, rows);
    WordsFixture f;
    f.folder.add("v.txt", "a\tx;y;z\nb\ty\nc\tz\n");
    f.load();
    f.words->radioSortBack->setChecked(true);
    f.words->lineEditKolvo->setText("2");
    f.words->wordsKolvoCheck(); // selects c and b

    QPushButton *button = which == 0   ? f.words->buttonForwardShow
                          : which == 1 ? f.words->buttonBackShow
                                       : f.words->buttonLearnShow;
    button->click();
    WordsView *view = f.words->view;
    QVERIFY(view->isVisible());
    QVERIFY(view->isModal());
    QCOMPARE(view->windowTitle(), title);
    QTableView *table = view->tableWords;
    QStringList shown;
    for (int row = 0; row < rowsOf(table); ++row) {
        shown << cellText(table, row, 0) + "|" + cellText(table, row, 1);
        for (int column = 0; column < 2; ++column) {
            const QModelIndex cell = table->model()->index(row, column);
            QCOMPARE(table->model()->flags(cell), Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(),
                     int(Qt::AlignLeft | Qt::AlignVCenter));
        }
        QCOMPARE(table->rowHeight(row), int(1.2 * QFontMetrics(QApplication::font()).height()));
    }
    QCOMPARE(shown, rows);
    const int w = QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
    QCOMPARE(table->columnWidth(0), 20 * w);
    QCOMPARE(table->minimumWidth(), 45 * w);
    view->close();
}

void TestWords::viewAfterReload()
{
    WordsFixture f;
    f.words->buttonForwardShow->click();
    QCOMPARE(rowsOf(f.words->view->tableWords), 0);
    QCOMPARE(f.words->view->windowTitle(), QStringLiteral("Просмотр словаря, прямой перевод"));
    f.words->view->close();

    f.folder.add("w.txt", numberedWords(30));
    f.load();
    f.words->buttonForwardShow->click();
    QCOMPARE(rowsOf(f.words->view->tableWords), 30);
    f.words->view->close();

    f.folder.add("w.txt", numberedWords(3));
    f.load();
    f.words->buttonForwardShow->click();
    QCOMPARE(rowsOf(f.words->view->tableWords), 3);
    QCOMPARE(cellText(f.words->view->tableWords, 2, 0), QStringLiteral("w2"));

    // Nothing selected: the exercise list is empty.
    f.words->lineEditKolvo->setText("-1");
    f.words->wordsKolvoCheck();
    f.words->buttonLearnShow->click();
    QCOMPARE(rowsOf(f.words->view->tableWords), 0);
}

void TestWords::viewReadByKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("row"); // -1: a page down, -2: the last row
    QTest::addColumn<int>("column");

    const auto keys = [](std::initializer_list<int> list) { return QList<int>(list); };
    const int last = -2;
    QTest::addRow("at first") << keys({}) << 0 << 0;
    QTest::addRow("down") << keys({Qt::Key_Down, Qt::Key_Down}) << 2 << 0;
    QTest::addRow("down and up") << keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) << 1 << 0;
    QTest::addRow("up at the top") << keys({Qt::Key_Up}) << 0 << 0;
    QTest::addRow("right") << keys({Qt::Key_Right}) << 0 << 1;
    QTest::addRow("right and left") << keys({Qt::Key_Down, Qt::Key_Right, Qt::Key_Left}) << 1 << 0;
    QTest::addRow("page down") << keys({Qt::Key_PageDown}) << -1 << 0;
    QTest::addRow("to the end") << keys({(Qt::CTRL | Qt::Key_End).toCombined()}) << last << 1;
    QTest::addRow("down at the end")
        << keys({(Qt::CTRL | Qt::Key_End).toCombined(), Qt::Key_Down}) << last << 1;
    QTest::addRow("end and home") << keys({(Qt::CTRL | Qt::Key_End).toCombined(),
                                           (Qt::CTRL | Qt::Key_Home).toCombined()})
                                  << 0 << 0;
}

// The arrows move the current cell, which stays in view and is what a screen reader reads: the
// cell's text, focused. Nothing is edited on the way.
void TestWords::viewReadByKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(int, row);
    QFETCH(int, column);
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(500));
    f.load();
    f.words->buttonForwardShow->click();
    QTableView *table = f.words->view->tableWords;
    QVERIFY(QTest::qWaitForWindowExposed(f.words->view, windowTimeoutMs));
    table->setFocus();
    for (const int key : keys)
        QTest::keyClick(table, Qt::Key(key & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask)));
    const QModelIndex current = table->currentIndex();
    QVERIFY(current.isValid());
    if (row == -1)
        QVERIFY2(current.row() > 5, qPrintable(QString::number(current.row())));
    else
        QCOMPARE(current.row(), row == -2 ? 499 : row);
    QCOMPARE(current.column(), column);
    QVERIFY(table->viewport()->rect().intersects(table->visualRect(current)));
    QVERIFY(!table->indexWidget(current) && !table->isPersistentEditorOpen(current));

    QAccessibleInterface *node = QAccessible::queryAccessibleInterface(table);
    QVERIFY(node && node->tableInterface());
    QAccessibleInterface *cell = node->tableInterface()->cellAt(current.row(), current.column());
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), current.data().toString());
    QVERIFY(cell->state().focusable);
    QVERIFY(cell->state().focused);
    QVERIFY(!cell->state().editable);
    f.words->view->close();
}

void TestWords::viewShowsTextAsItIs_data()
{
    TrickyText::addRows();
}

void TestWords::viewShowsTextAsItIs()
{
    QFETCH(QString, text);
    WordsFixture f;
    // The text as a word and as a translation.
    f.folder.add("v.txt", text.toUtf8() + "\tone\nw\t" + text.toUtf8() + ";two\n");
    f.load();
    f.words->buttonForwardShow->click();
    QTableView *table = f.words->view->tableWords;
    QCOMPARE(rowsOf(table), 2);
    QCOMPARE(cellText(table, 0, 0), text);
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("one"));
    QCOMPARE(cellText(table, 1, 0), QStringLiteral("w"));
    QCOMPARE(cellText(table, 1, 1), text + "; two");
    f.words->view->close();
    f.words->buttonBackShow->click();
    QCOMPARE(cellText(table, 1, 0), text);
    QCOMPARE(cellText(table, 1, 1), QStringLiteral("w"));
    f.words->view->close();
}

void TestWords::dueFirst_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("when"); // what makes the selection: the size, the order, the load
    QTest::addColumn<QList<int>>("selected");
    // Due, by the recall predicted today: w3 (55 %), w7 (66 %), w9 (71 %), w1 (91 %); new: w0
    // w2 w4 w6; later: w5 (95 %), w8 (100 %).
    QTest::addRow("all words") << ""
                               << "size" << QList<int>{3, 7, 9, 1, 0, 2, 4, 6, 5, 8};
    QTest::addRow("six words") << "6"
                               << "size" << QList<int>{3, 7, 9, 1, 0, 2};
    QTest::addRow("two words") << "2"
                               << "size" << QList<int>{3, 7};
    QTest::addRow("two words, the order chosen") << "2"
                                                 << "order" << QList<int>{3, 7};
    QTest::addRow("two words, the folder loaded") << "2"
                                                  << "load" << QList<int>{3, 7};
}

// "Сначала к повторению": the words due today or before, the one most likely forgotten first, then
// the new words mixed (which of them, tst_wordpass tells), then the rest, again by their recall;
// the size takes them in that order.
// The order is the same for a vocabulary started later on the same history.
void TestWords::dueFirst()
{
    QFETCH(QString, size);
    QFETCH(QString, when);
    QFETCH(QList<int>, selected);
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    const QDate today(2026, 3, 10);
    QDateTime clock;
    const auto open = [&](WordsFixture &f) {
        f.words->history->setClock([&clock] { return clock; });
        f.words->openHistory(path);
        // The window does not wait for the boxes; here they are in place before the load.
        QTRY_VERIFY_WITH_TIMEOUT(f.words->history->isLoaded(), windowTimeoutMs);
    };
    // The circle of the first pass in the chosen order, and the selection.
    const auto firstPass = [&](WordsFixture &f) {
        clock = QDateTime(today, QTime(9, 0));
        f.folder.add("w.txt", numberedWords(10));
        if (when == "load") {
            f.words->radioSortDue->setChecked(true);
            f.words->lineEditKolvo->setText(size);
            f.load();
        } else if (when == "order") {
            f.load();
            f.words->lineEditKolvo->setText(size);
            f.words->radioSortDue->click();
        } else {
            f.load();
            f.words->radioSortDue->setChecked(true);
            f.words->lineEditKolvo->setText(size);
            f.words->wordsKolvoCheck();
        }
        QCOMPARE(f.words->labelDueToday->text(), QStringLiteral("К повторению сегодня: 4"));
        // The new words w0 w2 w4 w6 are told apart only from the others.
        const auto masked = [](QList<int> keys) {
            for (int &key : keys)
                key = key < 7 && key % 2 == 0 ? -1 : key;
            return keys;
        };
        QList<int> keys = masked(selected);
        std::sort(keys.begin(), keys.end());
        QList<int> chosen = masked(f.selectedKeys());
        std::sort(chosen.begin(), chosen.end());
        QCOMPARE(chosen, keys);
        QVERIFY(f.words->wordsInit());
        f.words->lexDrillInit();
        QCOMPARE(masked(f.circleKeys()), masked(selected));
    };

    {
        WordsFixture f;
        open(f);
        const auto answer = [&](int daysAgo, const QString &word, bool right,
                                AnswerHistory::Direction direction = AnswerHistory::Forward) {
            clock = QDateTime(today.addDays(-daysAgo), QTime(12, 0));
            f.words->history->record(word, direction, AnswerHistory::Choice, right, right);
        };
        answer(20, "w9", true);  // box 2, due 18 days ago
        answer(10, "w3", false); // box 1, due 9 days ago
        answer(3, "w7", false);  // due 2 days ago: a miss is forgotten faster
        answer(2, "w1", true);   // box 2, due today
        answer(1, "w5", true);   // box 2, due tomorrow
        answer(0, "w8", true);   // box 2, due in two days
        // The same text in the other direction is another word.
        answer(30, "w0", false, AnswerHistory::Back);
        answer(30, "w2", true, AnswerHistory::Back);
        f.words->history->endPass();
        f.words->history->flush();
        firstPass(f);
        if (QTest::currentTestFailed())
            return;
    }
    // A later start reads the same boxes from the file.
    WordsFixture g;
    open(g);
    firstPass(g);
}

void TestWords::dueCountByDirection_data()
{
    QTest::addColumn<QString>("direction");
    QTest::addColumn<int>("due");
    QTest::addRow("forward") << "forward" << 3;
    QTest::addRow("back") << "back" << 1;
    QTest::addRow("both: the sum") << "both" << 4;
    QTest::addRow("back again after both") << "both back" << 1;
}

// The count of due words on the settings tab is that of the direction chosen, and of both
// directions together when both are.
void TestWords::dueCountByDirection()
{
    QFETCH(QString, direction);
    QFETCH(int, due);
    QTemporaryDir data;
    const QDate today(2026, 3, 10);
    QDateTime clock(today.addDays(-10), QTime(12, 0));
    WordsFixture f;
    f.words->history->setClock([&clock] { return clock; });
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    QTRY_VERIFY_WITH_TIMEOUT(f.words->history->isLoaded(), windowTimeoutMs);
    for (const auto &[word, side] :
         {std::pair{"w1", AnswerHistory::Forward}, std::pair{"w3", AnswerHistory::Forward},
          std::pair{"w7", AnswerHistory::Forward}, std::pair{"t4", AnswerHistory::Back},
          std::pair{"x9", AnswerHistory::Back}}) // in no dictionary
        f.words->history->record(QString::fromLatin1(word), side, AnswerHistory::Choice, false,
                                 false);
    clock = QDateTime(today, QTime(9, 0));
    f.folder.add("w.txt", numberedWords(10));
    f.load();
    const QHash<QString, QRadioButton *> radios{{"forward", f.words->radioForward},
                                                {"back", f.words->radioBack},
                                                {"both", f.words->radioBoth}};
    for (const QString &name : direction.split(QLatin1Char(' ')))
        radios.value(name)->click();
    QCOMPARE(f.words->labelDueToday->text(), QStringLiteral("К повторению сегодня: %1").arg(due));
}

// Another program holds the history while the trainer starts with "Сначала к повторению": the
// window never waits for the database, and the due words are chosen once the boxes are read.
void TestWords::dueFirstWhileAnotherProgramWrites()
{
    QTemporaryDir data;
    const QString path = data.filePath(QStringLiteral("history.sqlite"));
    const QDateTime clock(QDate(2026, 3, 10), QTime(9, 0));
    {
        AnswerHistory before;
        before.setClock([&clock] { return clock.addDays(-10); });
        before.open(path);
        before.record(QStringLiteral("w3"), AnswerHistory::Forward, AnswerHistory::Choice, false,
                      false);
        before.record(QStringLiteral("w7"), AnswerHistory::Forward, AnswerHistory::Choice, true,
                      true);
    }
    DatabaseHolder other(path);
    QVERIFY(other.held());
    {
        WordsFixture f;
        AnswerHistory *history = f.words->history;
        history->setClock([&clock] { return clock; });
        history->setBusyTimeout(50);
        f.words->openHistory(path);
        f.folder.add("w.txt", numberedWords(10));
        f.words->radioSortDue->setChecked(true);
        f.words->lineEditKolvo->setText(QStringLiteral("2"));
        f.load();
        QCOMPARE(history->waits(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(f.selectedKeys(), (QList<int>{3, 7}), windowTimeoutMs);
        QCOMPARE(history->waits(), 0);
        // Reading the boxes took no write lock.
        QCOMPARE(history->busyWaits(), 0);
    }
    QVERIFY(other.release());
}

// The desired retention of the settings reaches the history when it opens, and again when the
// settings dialog has saved them (applyDesiredRetention()), not when words are chosen.
void TestWords::desiredRetentionFromSettings()
{
    QTemporaryDir data;
    WordsFixture f;
    QSettings &store = *f.environment.settings;
    store.setValue(SettingKeys::desiredRetention.path, 80);
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    QCOMPARE(f.words->history->desiredRetention(), 0.8);
    f.folder.add("w.txt", numberedWords(10));
    f.load();
    store.setValue(SettingKeys::desiredRetention.path, 95);
    QCOMPARE(f.words->history->desiredRetention(), 0.8);
    f.words->radioSortDue->click();
    f.words->lineEditKolvo->setText(QStringLiteral("3"));
    f.words->wordsKolvoCheck();
    QCOMPARE(f.words->history->desiredRetention(), 0.8);
    f.words->applyDesiredRetention();
    QCOMPARE(f.words->history->desiredRetention(), 0.95);
    // Beyond the range, its nearest end.
    store.setValue(SettingKeys::desiredRetention.path, 40);
    f.words->applyDesiredRetention();
    QCOMPARE(f.words->history->desiredRetention(), 0.7);
}

void TestWords::orderWithTies_data()
{
    QTest::addColumn<QString>("size");
    QTest::addColumn<int>("selected");

    // Where the size cuts through a group of words with equal sort keys, the tie rule decides
    // which of them take part.
    quint32 state = 1;
    const QList<int> sortKeys = generatorValues(state, 2000);
    const QList<int> order = orderOf(sortKeys);
    int cut = 1;
    while (cut < 2000 && sortKeys.at(order.at(cut - 1)) != sortKeys.at(order.at(cut)))
        ++cut;
    QVERIFY(cut < 1000);
    QTest::addRow("the size cuts a tie (%d)", cut) << QString::number(cut) << cut;
    QTest::addRow("one word") << "1" << 1;
    QTest::addRow("half of them") << "1000" << 1000;
    QTest::addRow("all of them") << "" << 2000;
}

// With "Вразброс" a 2000-word table draws equal sort keys; the order and the selection follow
// the generator exactly, a later word first among equal keys.
void TestWords::orderWithTies()
{
    QFETCH(QString, size);
    QFETCH(int, selected);
    WordsFixture f;
    f.folder.add("w.txt", numberedWords(2000));
    f.load();
    QVERIFY(f.words->radioSortRandom->isChecked());
    f.words->lineEditKolvo->setText(size);

    MyFunctions::resetRand();
    f.words->lexDrillSelect();
    quint32 state = 1;
    const QList<int> firstKeys = generatorValues(state, 2000);
    QCOMPARE(QSet<int>(firstKeys.begin(), firstKeys.end()).size() < 2000, true); // ties exist
    QList<int> chosen = orderOf(firstKeys).mid(0, selected);
    std::sort(chosen.begin(), chosen.end());
    QCOMPARE(f.words->pass.learnCount(), selected);
    QCOMPARE(f.selectedKeys(), chosen);

    QVERIFY(f.words->wordsInit());
    f.words->lexDrillInit();
    const QList<int> secondKeys = generatorValues(state, 2000);
    QCOMPARE(QSet<int>(secondKeys.begin(), secondKeys.end()).size() < 2000, true);
    QList<int> circle;
    for (const int key : orderOf(secondKeys))
        if (std::binary_search(chosen.begin(), chosen.end(), key))
            circle << key;
    QCOMPARE(f.circleKeys(), circle);
}

// The key that says the word again plays the last text said, from its beginning; before any text
// it does nothing.
void TestWords::sayAgain()
{
    WordsFixture f;
    f.words->wordSayAgain();
    QVERIFY(!f.words->pronunciation->sound);
    QDir().mkpath(f.environment.mainDir + "sounds");
    QFile file(f.environment.mainDir + "sounds/owl.wav");
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(silentWav());
    file.close();
    f.words->wordSay("owl");
    QSoundEffect *sound = f.words->pronunciation->sound;
    QVERIFY(sound);
    sound->stop();
    sound->setSource(QUrl());
    f.words->wordSayAgain();
    QCOMPARE(sound->source(), QUrl::fromLocalFile(file.fileName()));
    QVERIFY(sound->isPlaying());
}

void TestWords::wordSay()
{
    {
        WordsFixture f;
        QCOMPARE(f.words->pronunciation->soundPath("a b c"),
                 f.environment.mainDir + "sounds/a_b_c.wav");
        QCOMPARE(f.words->pronunciation->soundPath("Ice"),
                 f.environment.mainDir + "sounds/Ice.wav");

        // No file and synthesis off: nothing happens at all, now or later.
        f.environment.settings->setValue(SettingKeys::speechOn.path, 0);
        f.words->wordSay("ice cream");
        QVERIFY(!f.words->pronunciation->speaker);
        QVERIFY(!f.words->pronunciation->sound);
        f.environment.settings->setValue(SettingKeys::speechOn.path, 1);

        QDir().mkpath(f.environment.mainDir + "sounds");
        QFile file(f.environment.mainDir + "sounds/ice_cream.wav");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWav());
        file.close();
        f.words->wordSay("ice cream");
        QVERIFY(f.words->pronunciation->sound);
        QCOMPARE(f.words->pronunciation->sound->source(), QUrl::fromLocalFile(file.fileName()));
        // Playing has begun, once, and goes on after the call returned: it never waits for the
        // sound. With no audio output on the machine the effect still takes the request: it
        // counts as playing, with the one loop it was asked for.
        QVERIFY(f.words->pronunciation->sound->isPlaying());
        QCOMPARE(f.words->pronunciation->sound->loopsRemaining(), 1);

        // A file that is no sound does no harm either.
        QFile broken(f.environment.mainDir + "sounds/Ice.wav");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("RIFF");
        broken.close();
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Sound: not a WAV file: " + broken.fileName()));
        f.words->wordSay("Ice");
        QCOMPARE(f.words->pronunciation->sound->source(), QUrl::fromLocalFile(file.fileName()));
    }
    // The sound system loads and releases samples on a thread of its own: give it the moment
    // it needs, so that nothing of it is left when the test program ends.
    QTest::qWait(300);
}

void TestWords::recordingWinsOverSynthesis()
{
    {
        WordsFixture f;
        QDir().mkpath(f.environment.mainDir + "sounds");
        QFile file(f.environment.mainDir + "sounds/house.wav");
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(silentWav());
        file.close();
        const int syntheses = SpeechEngine::synthesisCount();
        f.words->wordSay("house");
        QVERIFY(f.words->pronunciation->sound);
        QCOMPARE(f.words->pronunciation->sound->source(), QUrl::fromLocalFile(file.fileName()));
        QVERIFY(!f.words->pronunciation->speaker);

        // A word that climbs out of the sounds folder finds no file there, and is not said.
        QFile outside(f.environment.mainDir + "secret.wav");
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(silentWav());
        outside.close();
        QTest::ignoreMessage(QtDebugMsg, "Speech: a text with a path separator is not said");
        f.words->wordSay("../secret");
        QCOMPARE(f.words->pronunciation->sound->source(), QUrl::fromLocalFile(file.fileName()));
        QVERIFY(!f.words->pronunciation->speaker);

        // Without a recording the word is synthesised into the cache and played from there.
        f.words->wordSay("garden");
        QVERIFY(f.words->pronunciation->speaker);
        QTRY_VERIFY_WITH_TIMEOUT(
            f.words->pronunciation->sound->source() != QUrl::fromLocalFile(file.fileName()), 30000);
        const QString played = f.words->pronunciation->sound->source().toLocalFile();
        QVERIFY(played.startsWith(SpeechCache::defaultRoot() + "/"));
        QVERIFY(QFileInfo::exists(played));
        QCOMPARE(SpeechEngine::synthesisCount(), syntheses + 1);
    }
    QTest::qWait(300);
}

void TestWords::synthesisVoiceBySide_data()
{
    QTest::addColumn<bool>("back");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("speechOn");
    QTest::addColumn<QString>("wordsVoice");
    QTest::addColumn<QString>("translationsVoice");
    // The voice folder the sound is taken from; empty for silence.
    QTest::addColumn<QString>("folder");
    QTest::addRow("automatic word") << false << "house" << 1 << ""
                                    << ""
                                    << "english-great-britain";
    QTest::addRow("automatic translation") << false << "дом" << 1 << "auto"
                                           << "auto"
                                           << "russian";
    QTest::addRow("words off") << false << "house" << 1 << "off"
                               << "auto"
                               << "";
    QTest::addRow("words off, translation said") << false << "дом" << 1 << "off"
                                                 << "auto"
                                                 << "russian";
    QTest::addRow("back: the word shown is a translation") << true << "дом" << 1 << "auto"
                                                           << "off"
                                                           << "";
    QTest::addRow("back: the answer is a word") << true << "house" << 1 << "auto"
                                                << "off"
                                                << "english-great-britain";
    QTest::addRow("named voice") << false << "house" << 1 << "Russian"
                                 << "auto"
                                 << "russian";
    QTest::addRow("synthesis off") << false << "house" << 0 << "auto"
                                   << "auto"
                                   << "";
    QTest::addRow("synthesis off by another number") << false << "house" << 2 << "auto"
                                                     << "auto"
                                                     << "";
}

void TestWords::synthesisVoiceBySide()
{
    QFETCH(bool, back);
    QFETCH(QString, text);
    QFETCH(int, speechOn);
    QFETCH(QString, wordsVoice);
    QFETCH(QString, translationsVoice);
    QFETCH(QString, folder);
    {
        WordsFixture f;
        f.folder.add("w.txt", "house\tдом\n");
        f.load();
        if (back)
            f.words->radioBack->click();
        QSettings &store = *f.environment.settings;
        store.setValue(SettingKeys::speechOn.path, speechOn);
        if (!wordsVoice.isEmpty())
            store.setValue(SettingKeys::wordsVoice.path, wordsVoice);
        if (!translationsVoice.isEmpty())
            store.setValue(SettingKeys::translationsVoice.path, translationsVoice);

        f.words->wordSay(text);
        if (folder.isEmpty()) {
            // Not asked at all.
            QVERIFY(!f.words->pronunciation->speaker);
            QVERIFY(!f.words->pronunciation->sound);
        } else {
            QVERIFY(f.words->pronunciation->speaker);
            QTRY_VERIFY_WITH_TIMEOUT(f.words->pronunciation->sound, 30000);
            const QFileInfo played(f.words->pronunciation->sound->source().toLocalFile());
            QCOMPARE(played.dir().dirName(), folder);
            QCOMPARE(played.fileName(), SpeechCache::textHash(text) + ".wav");
        }
    }
    QTest::qWait(300);
}

// A change of direction in the middle of a pass leaves the pass as it was built: its words are
// still said by the voice of their side. "house" is a word and also a translation here.
void TestWords::voiceOfThePass()
{
    {
        WordsFixture f;
        f.folder.add("w.txt", "house\tдом\nдом\thouse\n");
        f.load();
        f.words->radioSortForward->setChecked(true);
        QSettings &store = *f.environment.settings;
        store.setValue(SettingKeys::speechOn.path, 1);
        store.setValue(SettingKeys::wordsVoice.path, "auto");
        store.setValue(SettingKeys::translationsVoice.path, "off");
        QVERIFY(f.words->wordsInit());
        f.words->lexDrillInit();
        QCOMPARE(f.words->currentWord()->word, QStringLiteral("house"));
        f.words->radioBack->click();
        QCOMPARE(f.words->passDirection(), AnswerHistory::Forward);
        f.words->wordSay(QStringLiteral("house"));
        QVERIFY(f.words->pronunciation->speaker);
        QTRY_VERIFY_WITH_TIMEOUT(f.words->pronunciation->sound, 30000);
        const QFileInfo played(f.words->pronunciation->sound->source().toLocalFile());
        QCOMPARE(played.dir().dirName(), QStringLiteral("english-great-britain"));
    }
    QTest::qWait(300);
}

void TestWords::longLoadShowsProgress()
{
    WordsFixture f;
    // Enough lines for the load to pass through the event loop several times.
    for (int i = 0; i < 10; ++i)
        f.folder.add(QString::number(i) + ".txt", numberedWords(20000));
    ModalAnswerer answerer;
    QString label;
    answerer.onProgress([&label](QWidget *dialog) {
        if (auto *progress = qobject_cast<QProgressDialog *>(dialog))
            label = progress->labelText();
    });
    const int delay = Words::progressDelayMs;
    Words::progressDelayMs = 0;
    f.load();
    Words::progressDelayMs = delay;
    QVERIFY(!answerer.seen.isEmpty());
    QCOMPARE(answerer.seen[0].className, QStringLiteral("LoadProgressDialog"));
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Загрузка словарей"));
    QVERIFY2(label.startsWith(QStringLiteral("Прочитано файлов: ")), qPrintable(label));
    QVERIFY(label.endsWith(QStringLiteral(" из 10")));
    // Gone when the load is done, and everything was read.
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.words->wordsForward.size(), 20000);
}

void TestWords::folderVanishesWhileLoading()
{
    WordsFixture f;
    // Words of their own in every file, so that the counts tell which files were read.
    for (int i = 0; i < 40; ++i) {
        QByteArray bytes;
        for (int line = 0; line < 500; ++line)
            bytes += "w" + QByteArray::number(i) + "_" + QByteArray::number(line) + "\tx\n";
        f.folder.add(
            QStringLiteral("%1/%2.txt").arg(i < 20 ? "a" : "sub").arg(i, 2, 10, QLatin1Char('0')),
            bytes);
    }
    ModalAnswerer answerer;
    answerer.onProgress([](QWidget *) {});
    // Once the folder has been walked, half the files go away under the load, which shows its
    // progress at once.
    FolderReader::listedHook = [&f] { QDir(f.folder.path() + "/sub").removeRecursively(); };
    const int delay = Words::progressDelayMs;
    Words::progressDelayMs = 0;
    f.load();
    Words::progressDelayMs = delay;
    FolderReader::listedHook = nullptr;
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].className, QStringLiteral("LoadProgressDialog"));
    QVERIFY(!QDir(f.folder.path() + "/sub").exists());
    // What is still there is read; what went away reads as empty.
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("20"));
    QCOMPARE(f.words->wordsForward.size(), 20 * 500);
    checkInvariants(*f.words);
}

void TestWords::loadRefusesReentry()
{
    WordsFixture f;
    // An empty dictionary first: the load lets the event loop turn before it has read a word.
    f.folder.add("a0.txt", "");
    addDictionaries(f.folder, "a", 3, 5000);
    DictionaryFolder other;
    addDictionaries(other, "b", 1, 10);
    QSignalSpy reloaded(f.words, &Words::reloaded);

    bool during = false;
    bool nestedFolder = true;
    bool nestedWords = true;
    bool nestedInit = true;
    QTimer::singleShot(0, f.words, [&] {
        during = f.words->isLoading();
        nestedFolder = f.words->loadFolder(other.path());
        nestedWords = f.words->loadWords();
        nestedInit = f.words->wordsInit();
        f.words->buttonDir->click();
    });
    // Later in the load, an exercise cannot start either.
    bool partlyRead = false;
    bool partialInit = true;
    QTimer later;
    connect(&later, &QTimer::timeout, f.words, [&] {
        if (partlyRead || !f.words->isLoading())
            return;
        partlyRead = true;
        partialInit = f.words->wordsInit();
    });
    later.start(0);
    ModalAnswerer answerer;
    answerer.chooseFolder(other.path());
    answerer.chooseFolder(other.path());
    const int delay = Words::progressDelayMs;
    const int interval = Words::eventIntervalMs;
    Words::progressDelayMs = 600000;
    // Events at every chance, so that the timers surely see the tables half read.
    Words::eventIntervalMs = 0;
    QVERIFY(f.words->loadFolder(f.folder.path()));
    Words::progressDelayMs = delay;
    Words::eventIntervalMs = interval;

    QVERIFY(during);
    QVERIFY(!f.words->isLoading());
    QVERIFY(!nestedFolder);
    QVERIFY(!nestedWords);
    QVERIFY(!nestedInit);
    QVERIFY(partlyRead);
    QVERIFY(!partialInit);
    // No folder dialog, and a load shorter than the delay shows no progress either.
    QCOMPARE(answerer.seen.size(), 0);
    QCOMPARE(reloaded.size(), 1);
    // The tables hold the one folder, whole.
    QCOMPARE(f.words->wordsForward.size(), 15000);
    for (const Word *word : std::as_const(f.words->wordsForward))
        QVERIFY2(word->word.startsWith(QLatin1Char('a')), qPrintable(word->word));
    checkInvariants(*f.words);
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), f.folder.path());
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("3"));
    // Once it is over, loading works again.
    QVERIFY(f.words->loadFolder(other.path()));
    QCOMPARE(f.words->wordsForward.size(), 10);
}

void TestWords::progressBoxCannotBeClosed()
{
    WordsFixture f;
    addDictionaries(f.folder, "a", 3, 5000);
    bool shown = false;
    bool closeButton = true;
    int finishedByEscape = -1;
    bool closeRefused = false;
    bool stays = false;
    QTimer::singleShot(0, f.words, [&] {
        auto *box = f.dialog->findChild<LoadProgressDialog *>();
        shown = box && box->isVisible() && box->windowHandle();
        if (!shown)
            return;
        closeButton = box->windowFlags() & Qt::WindowCloseButtonHint;
        QSignalSpy finished(box, &QDialog::finished);
        QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
        finishedByEscape = int(finished.size());
        closeRefused = !box->close();
        // Keys typed as the box comes up do not press its stop button either.
        QTest::keyClick(box->windowHandle(), Qt::Key_Space);
        QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        stays = box->isVisible() && finished.isEmpty() && !box->wasCanceled();
    });
    ModalAnswerer answerer;
    answerer.onProgress([](QWidget *) {}); // the box: left to the load
    const int delay = Words::progressDelayMs;
    Words::progressDelayMs = 0;
    f.load();
    Words::progressDelayMs = delay;
    QVERIFY(shown);
    QVERIFY(!closeButton);
    QCOMPARE(finishedByEscape, 0);
    QVERIFY(closeRefused);
    QVERIFY(stays);
    // It goes when the load is done, and the load was whole.
    QVERIFY(!f.dialog->findChild<LoadProgressDialog *>());
    QCOMPARE(f.words->wordsForward.size(), 15000);
}

void TestWords::stoppedLoadKeepsTheWordsBefore()
{
    WordsFixture f;
    f.folder.add("a.txt", "a\tx\nb\ty;z\n");
    f.load();
    const QStringList before = WordTables::entries(f.words->wordsForward);
    const QStringList beforeBack = WordTables::entries(f.words->wordsBack);
    QList<int> selected = f.selectedKeys();
    QSignalSpy reloaded(f.words, &Words::reloaded);

    DictionaryFolder big;
    addDictionaries(big, "b", 10, 20000);
    ModalAnswerer answerer;
    answerer.onProgress([](QWidget *box) {
        for (auto *button : box->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Прервать"))
                QTest::mouseClick(button, Qt::LeftButton);
    });
    const int delay = Words::progressDelayMs;
    const int interval = Words::eventIntervalMs;
    Words::progressDelayMs = 0;
    Words::eventIntervalMs = 0;
    const bool loaded = f.words->loadFolder(big.path());
    Words::progressDelayMs = delay;
    Words::eventIntervalMs = interval;

    QVERIFY(!loaded);
    QCOMPARE(answerer.seen.size(), 1);
    QVERIFY(!f.dialog->findChild<LoadProgressDialog *>());
    // Everything as it was: the words, their marks, the counts, the folder.
    QCOMPARE(WordTables::entries(f.words->wordsForward), before);
    QCOMPARE(WordTables::entries(f.words->wordsBack), beforeBack);
    QCOMPARE(f.selectedKeys(), selected);
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("1"));
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("2"));
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), f.folder.path());
    QCOMPARE(reloaded.size(), 0);
    checkInvariants(*f.words);

    // The same folder loads in full when it is not stopped.
    QVERIFY(f.words->loadFolder(big.path()));
    QCOMPARE(f.words->wordsForward.size(), 200000);
    QCOMPARE(f.words->lineEditDir->text(), big.path());
}

// The folders are walked off the window's thread, with the progress box up: "Прервать" stops the
// walk at once, and the words of before stay.
void TestWords::stopWhileWalkingTheFolders()
{
    WordsFixture f;
    f.folder.add("a.txt", "a\tx\n");
    f.load();
    const QStringList before = WordTables::entries(f.words->wordsForward);
    DictionaryFolder tree;
    for (int i = 0; i < 10; ++i)
        tree.add(QStringLiteral("d%1/w.txt").arg(i), "w\tt\n");

    // The walk is held at its second folder, and the box answered only then.
    QSemaphore held;
    QSemaphore answered;
    std::atomic<int> folders = 0;
    std::atomic<bool> onTheWindowsThread = false;
    MyFunctions::beforeFolder = [&] {
        if (QThread::currentThread() == qApp->thread())
            onTheWindowsThread = true;
        if (folders++ == 1) {
            held.release();
            answered.tryAcquire(1, windowTimeoutMs);
        }
    };
    QString label;
    ModalAnswerer answerer;
    answerer.onProgress([&](QWidget *box) {
        QVERIFY(held.tryAcquire(1, windowTimeoutMs));
        label = static_cast<QProgressDialog *>(box)->labelText();
        for (auto *button : box->findChildren<QPushButton *>())
            if (button->text() == QStringLiteral("Прервать"))
                QTest::mouseClick(button, Qt::LeftButton);
        answered.release();
    });
    const QScopedValueRollback<int> delay(Words::progressDelayMs, 0);
    const bool loaded = f.words->loadFolder(tree.path());
    MyFunctions::beforeFolder = nullptr;

    QVERIFY(!loaded);
    QVERIFY(!onTheWindowsThread);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(label, QStringLiteral("Поиск словарей..."));
    // The root and the folder it was held at; none after the press.
    QCOMPARE(folders.load(), 2);
    QCOMPARE(WordTables::entries(f.words->wordsForward), before);
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    checkInvariants(*f.words);
}

// A folder renamed or replaced while it is walked is not read from what was found before: the
// learner is told, the words of before stay, and the folder of before stays the one saved.
void TestWords::folderChangesDuringTheWalk_data()
{
    QTest::addColumn<bool>("replaced");
    QTest::newRow("renamed") << false;
    QTest::newRow("replaced") << true;
}

void TestWords::folderChangesDuringTheWalk()
{
    QFETCH(bool, replaced);
    WordsFixture f;
    f.folder.add("a.txt", "a\tx\n");
    f.load();
    const QStringList before = WordTables::entries(f.words->wordsForward);
    DictionaryFolder tree;
    for (int i = 0; i < 10; ++i)
        tree.add(QStringLiteral("dicts/d%1/w%1.txt").arg(i), QByteArray("w\tt\n"));
    const QString root = tree.path() + QStringLiteral("/dicts");
    // Moved away once the root has been listed, before its first folder is.
    int folders = 0;
    bool moved = false;
    MyFunctions::beforeFolder = [&] {
        if (folders++ == 1)
            moved = QDir().rename(root, tree.path() + QStringLiteral("/moved")) &&
                    (!replaced || QDir().mkpath(root + QStringLiteral("/d0")));
    };
    QSignalSpy reloaded(f.words, &Words::reloaded);
    ModalAnswerer answerer;
    const bool loaded = f.words->loadFolder(root);
    MyFunctions::beforeFolder = nullptr;

    QVERIFY(moved);
    QVERIFY(!loaded);
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Словари не прочитаны"));
    QVERIFY2(answerer.seen[0].text.contains(root), qPrintable(answerer.seen[0].text));
    QCOMPARE(WordTables::entries(f.words->wordsForward), before);
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("1"));
    QCOMPARE(f.words->lineEditDir->text(), f.folder.path());
    QCOMPARE(f.environment.settings->value("Words/dictDir").toString(), f.folder.path());
    QCOMPARE(reloaded.size(), 0);
    checkInvariants(*f.words);
}

// A box that arrives while a load runs (the history's warnings come from a thread of their own)
// takes its answer: the load's input blocker does not keep it open for ever.
void TestWords::boxDuringLoad()
{
    WordsFixture f;
    addDictionaries(f.folder, "a", 3, 1000);
    ModalAnswerer answerer;
    answerer.onProgress([&f](QWidget *) {
        QMetaObject::invokeMethod(
            f.words->history,
            [&f] { emit f.words->history->problem(QStringLiteral("Диск переполнен")); },
            Qt::QueuedConnection);
    });
    answerer.pressKey(Qt::Key_Return);
    const int delay = Words::progressDelayMs;
    const int interval = Words::eventIntervalMs;
    Words::progressDelayMs = 0;
    Words::eventIntervalMs = 0;
    const bool loaded = f.words->loadFolder(f.folder.path());
    Words::progressDelayMs = delay;
    Words::eventIntervalMs = interval;
    QVERIFY(loaded);
    QCOMPARE(answerer.seen.size(), 2);
    QCOMPARE(answerer.seen[1].title, QStringLiteral("История ответов"));
    QCOMPARE(answerer.seen[1].text, QStringLiteral("Диск переполнен"));
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(f.words->wordsForward.size(), 3000);
    // And the load's blocker still kept the trainer itself from input while it ran.
    QVERIFY(!f.words->isLoading());
}

// A folder that a careless walk would hang on, wander out of, or half ignore: the load reads what
// it can, names what it did not read, and follows no link out of the folder.
void TestWords::hostileFolder()
{
    WordsFixture f;
    const QByteArray root = QFile::encodeName(f.folder.path());
    f.folder.add("a.txt", "a\tb\n");
    // Names that are not UTF-8: a file, and a folder holding a good one.
    const auto writeRaw = [](const QByteArray &path, const QByteArray &bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) ==
                                            ssize_t(bytes.size());
        if (fd >= 0)
            ::close(fd);
        return written;
    };
    QVERIFY(writeRaw(root + "/bad\xff.txt", "c\td\n"));
    const QByteArray badDir = root + "/dir\xfe";
    QCOMPARE(::mkdir(badDir.constData(), 0755), 0);
    QVERIFY(writeRaw(badDir + "/good.txt", "e\tf\n"));
    // A link to a FIFO named like a dictionary.
    QCOMPARE(::mkfifo((root + "/pipe").constData(), 0644), 0);
    QVERIFY(QFile::link(f.folder.path() + "/pipe", f.folder.path() + "/x.txt"));
    // Links out of the folder, to a folder and to a file.
    DictionaryFolder outside;
    const QString far = outside.add("z.txt", "z\tz\n");
    QVERIFY(QFile::link(outside.path(), f.folder.path() + "/out"));
    QVERIFY(QFile::link(far, f.folder.path() + "/far.txt"));

    ModalAnswerer answerer;
    answerer.pressKey(Qt::Key_Return);
    f.load();
    QCOMPARE(WordTables::entries(f.words->wordsForward), (QStringList{"a: b", "c: d", "e: f"}));
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("3"));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, QStringLiteral("Словари прочитаны не полностью"));
    QCOMPARE(answerer.seen[0].text, QStringLiteral("Эти файлы не прочитаны:\n"
                                                   "x.txt: не обычный файл\n"
                                                   "Ссылок за пределы папки не пройдено: 2"));
    checkInvariants(*f.words);
}

void TestWords::reportOfOtherKinds()
{
    // Other programs' files beside a dictionary: each broken one in the section it belongs to,
    // and the words of the others loaded.
    WordsFixture f;
    f.folder.add("a.txt", "a\tb\n");
    f.folder.add("b.csv", "c,d\n\"e,f\n");
    f.folder.add("c.kvtml", "<?xml version=\"1.0\"?><kvtml version=\"2.0\"><identifiers>"
                            "<identifier id=\"0\"/></identifiers><entries/></kvtml>");
    f.folder.add("d.apkg", "not an archive");
    f.folder.add("e.txt", "#separator:comma\ng,h\n" + QByteArray(101, 'i') + ",j\n");
    ModalAnswerer answerer;
    answerer.pressKey(Qt::Key_Return);
    f.load();
    QCOMPARE(WordTables::entries(f.words->wordsForward), (QStringList{"a: b", "c: d", "g: h"}));
    QCOMPARE(f.words->lineEditDictsCount->text(), QStringLiteral("3"));
    QCOMPARE(answerer.seen.size(), 1);
    QCOMPARE(answerer.seen[0].title, reportTitle);
    QCOMPARE(answerer.seen[0].text,
             reportFirstLine + QStringLiteral("\nb.csv, строка 2: кавычка не закрыта\n"
                                              "Эти файлы не прочитаны:\n"
                                              "c.kvtml: не словарь KDE: один язык\n"
                                              "d.apkg: архив повреждён\n"
                                              "В этих словарях пропущены записи:\n"
                                              "e.txt: пропущено записей длиннее 100 знаков: 1, "
                                              "первая — в строке 3"));
    checkInvariants(*f.words);
}

// The box lets events through while it shows a count; a press that arrives as it shows the last
// one still stops the load.
void TestWords::stopInTheLastProgressCall()
{
    QWidget parent;
    LoadProgressDialog box(&parent);
    box.setFileCount(3);
    box.setFilesDone(1);
    QVERIFY(box.isVisible());
    QPushButton *stop = nullptr;
    for (auto *button : box.findChildren<QPushButton *>())
        if (button->text() == QStringLiteral("Прервать"))
            stop = button;
    QVERIFY(stop);
    QMetaObject::invokeMethod(stop, &QPushButton::click, Qt::QueuedConnection);
    box.setFilesDone(3);
    QVERIFY(box.stopPressed());
}

MEMORANT_TEST_MAIN(TestWords)
#include "tst_words.moc"
