/*
 * Checks that a word edited through the words view's model, the word entry dialog or the F2 action
 * of an exercise is written back only to the dictionary file it came from, can be undone and
 * redone on the editor's undo stack, and takes its answer history along. Each test builds a
 * TrainerFixture over a temporary folder, loads it, points the view's model at the forward table
 * and edits. ModalAnswerer answers the boxes and dialogs an edit opens, so its answer is set
 * before the call that opens them. Files are compared byte for byte through contents(), and the
 * model through rowsOf().
 */
#include "exercises/exercise.h"
#include "history/answerhistory.h"
#include "modalanswerer.h"
#include "trainerfixture.h"
#include "vocabulary/word.h"
#include "vocabulary/wordtablemodel.h"
#include "wordediting.h"
#include "wordeditor.h"
#include "wordentrydialog.h"
#include "wordsview.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QtTest>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file gives "(none)", so a comparison with the expected bytes fails
    // with a visible value instead of matching an empty expectation.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Each row becomes "word|translations" in the model's order, e.g. "cat|cat2". Callers sort both
// sides where the order is not what is tested.
QStringList rowsOf(const WordTableModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows << model.index(row, 0).data().toString() + QLatin1Char('|') +
                    model.index(row, 1).data().toString();
    return rows;
}

// Fills the word dialog that opens next, and takes it.
void fillEntry(ModalAnswerer &answerer, const QString &word, const QString &translations,
               int file = -1)
{
    // The action is only queued here; it runs on the dialog once the following call opens it.
    answerer.act([=](QWidget *dialog) {
        auto *entry = qobject_cast<WordEntryDialog *>(dialog);
        QVERIFY(entry);
        entry->lineEditWord->setText(word);
        entry->lineEditTranslations->setText(translations);
        // With the default -1 the dialog's own file choice is left as it is.
        if (file >= 0 && entry->comboFile)
            entry->comboFile->setCurrentIndex(file);
        entry->buttonOk->click();
    });
}

} // namespace

class TestWordEditing : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void viewEdits_data();
    void viewEdits();
    void changedByAnotherProgram();
    void newWordInANewDictionary();
    void historyFollowsTheSpelling();
    void correctedDuringAnExercise();
};

void TestWordEditing::viewEdits_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column"); // -1: the row is removed
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("rows");

    // A BOM, CR LF endings and a first line with two variants separated by ';' that share one
    // translation, so each row shows what an edit keeps of the file's form.
    const QByteArray tab = "\xEF\xBB\xBFhouse;home\t\xD0\xB4\xD0\xBE\xD0\xBC\r\ncat\tcat2\r\n";
    QTest::newRow("a variant renamed, BOM and CR LF kept")
        << "d.txt" << tab << 0 << 0 << "hause"
        << QByteArray("\xEF\xBB\xBFhause;home\t\xD0\xB4\xD0\xBE\xD0\xBC\r\ncat\tcat2\r\n")
        << QStringList{"cat|cat2", "hause|дом", "home|дом"};
    // Editing the translations of one variant cannot change the shared line: the other variant
    // keeps the old line and the edited one gets a line of its own after it.
    QTest::newRow("a variant's translations on a line of its own")
        << "d.txt" << tab << 0 << 1 << "дом; хата"
        << QByteArray(
               "\xEF\xBB\xBFhome\t\xD0\xB4\xD0\xBE\xD0\xBC\r\nhouse\t\xD0\xB4\xD0\xBE\xD0\xBC;"
               "\xD1\x85\xD0\xB0\xD1\x82\xD0\xB0\r\ncat\tcat2\r\n")
        << QStringList{"cat|cat2", "house|дом; хата", "home|дом"};
    // The file has no final newline; the line that is left is written the same way.
    QTest::newRow("a word removed, its line gone")
        << "d.txt" << QByteArray("a\tb\nc\td") << 0 << -1 << "" << QByteArray("c\td")
        << QStringList{"c|d"};
    // The new text holds a comma and is written quoted, while the untouched first line keeps the
    // quotes it was read with.
    QTest::newRow("CSV, quoted as read")
        << "d.csv" << QByteArray("\"one, two\",\"x\"\nthree,y\n") << 1 << 0 << "три, четыре"
        << QByteArray("\"one, two\",\"x\"\n\"\xD1\x82\xD1\x80\xD0\xB8, "
                      "\xD1\x87\xD0\xB5\xD1\x82\xD1\x8B\xD1\x80\xD0\xB5\",y\n")
        << QStringList{"one, two|x", "три, четыре|y"};
}

// An edit of the view's model is written at once, only where the word came from; Ctrl+Z gives the
// file its bytes back, Ctrl+Shift+Z writes the edit again.
void TestWordEditing::viewEdits()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, before);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, rows);
    TrainerFixture f;
    const QString path = f.folder.add(name, before);
    // A second file in the same folder, so the test can show that it is never rewritten.
    const QString other = f.folder.add("other.txt", "zebra\tзебра\n");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    // The view's model as the view shows it, without opening the view.
    WordsView *view = f.words->view;
    WordTableModel *model = view->model;
    model->setWords(&f.words->wordsForward, false);
    const int rowsBefore = model->rowCount();
    ModalAnswerer answerer;
    // The row-th word of the file read, as the view shows it.
    int viewRow = -1;
    for (int i = 0; i < model->rowCount(); ++i)
        if (model->index(i, 0).data().toString() != QLatin1String("zebra") && ++viewRow == row) {
            viewRow = i;
            break;
        }
    if (column >= 0) {
        QVERIFY(model->setData(model->index(viewRow, column), typed, Qt::EditRole));
    } else {
        // Removal acts on the view's current row and asks first; the "Да" answer is queued before
        // removeWord() so the question gets its confirmation.
        view->tableWords->setCurrentIndex(model->index(viewRow, 0));
        answerer.pressButton("Да");
        view->removeWord();
        QVERIFY(answerer.waitForCount(1));
        QVERIFY(answerer.seen.first().text.contains(QStringLiteral("из словаря")));
    }
    QCOMPARE(contents(path), after);
    QCOMPARE(contents(other), QByteArray("zebra\tзебра\n"));
    // With no filter the model shows every word, so the row comparison covers the whole table.
    model->setFilter(QString());
    QStringList shown = rowsOf(*model);
    // The row of the other file is dropped, since the expected rows list only the edited file's
    // words.
    shown.removeAll(QStringLiteral("zebra|зебра"));
    shown.sort();
    rows.sort();
    QCOMPARE(shown, rows);

    // Undo has to give back the exact bytes and the earlier row count; redo has to write the same
    // bytes as the edit.
    QUndoStack *undo = f.dialog->editing->editor()->undoStack();
    QVERIFY(undo->canUndo());
    undo->undo();
    QCOMPARE(contents(path), before);
    QCOMPARE(rowsOf(*model).size(), rowsBefore);
    undo->redo();
    QCOMPARE(contents(path), after);
}

// A file changed by another program since it was read is not written: the folder is read again,
// and the learner told.
void TestWordEditing::changedByAnotherProgram()
{
    TrainerFixture f;
    const QString path = f.folder.add("d.txt", "house\tдом\n");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    // The file changes on disk after the load, so what was read no longer matches it.
    f.folder.add("d.txt", "house\tжильё\nmouse\tмышь\n");
    ModalAnswerer answerer;
    WordTableModel *model = f.words->view->model;
    model->setWords(&f.words->wordsForward, false);
    answerer.pressButton("OK");
    // The edit is refused, the file keeps the other program's bytes, and the model shows the
    // folder as read again.
    QVERIFY(!model->setData(model->index(0, 0), "hause", Qt::EditRole));
    QVERIFY(answerer.waitForCount(1));
    QVERIFY2(answerer.seen.first().text.contains("изменён другой программой"),
             qPrintable(answerer.seen.first().text));
    QCOMPARE(contents(path), QByteArray("house\tжильё\nmouse\tмышь\n"));
    QCOMPARE(rowsOf(*model), (QStringList{"house|жильё", "mouse|мышь"}));
}

void TestWordEditing::newWordInANewDictionary()
{
    TrainerFixture f;
    const QString path = f.folder.add("d.txt", "house\tдом\n");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    WordsView *view = f.words->view;
    view->words = &f.words->wordsForward;
    view->model->setWords(view->words, false);
    ModalAnswerer answerer;
    // The second choice: a new dictionary in the folder.
    fillEntry(answerer, " bird ", "птица; пташка", 1);
    view->addWord();
    QVERIFY(answerer.waitForCount(1));
    const QString made = f.folder.path() + "/" + WordEditor::newDictionaryName();
    QCOMPARE(contents(made), QByteArray("bird\t\xD0\xBF\xD1\x82\xD0\xB8\xD1\x86\xD0\xB0;"
                                        "\xD0\xBF\xD1\x82\xD0\xB0\xD1\x88\xD0\xBA\xD0\xB0\n"));
    QCOMPARE(contents(path), QByteArray("house\tдом\n"));
    // The forward count goes from 1 to 2, and the new word becomes the view's current row.
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("2"));
    QCOMPARE(view->model->index(view->tableWords->currentIndex().row(), 0).data().toString(),
             QStringLiteral("bird"));
    // Taken back, the dictionary made for it goes.
    f.dialog->editing->editor()->undoStack()->undo();
    QVERIFY(!QFile::exists(made));
    QCOMPARE(f.words->lineEditForwardCount->text(), QStringLiteral("1"));
}

// A corrected spelling keeps the word's answers and memory.
void TestWordEditing::historyFollowsTheSpelling()
{
    TrainerFixture f;
    QTemporaryDir data;
    AnswerHistory *history = f.words->history;
    // A fixed clock keeps the recorded review state the same on every run.
    history->setClock([] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); });
    f.words->openHistory(data.filePath(QStringLiteral("history.sqlite")));
    // The history loads asynchronously; recording before it has loaded would not be compared
    // against a loaded state.
    QTRY_VERIFY_WITH_TIMEOUT(history->isLoaded(), windowTimeoutMs);
    f.folder.add("d.txt", "hause\tдом\n");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    history->record("hause", AnswerHistory::Forward, AnswerHistory::Typing, true, true);
    history->flush();
    const ReviewState state = history->review("hause", AnswerHistory::Forward);
    // A box above the default shows the state is not an empty one, so the comparisons below mean
    // something.
    QVERIFY(state.box > 0);
    WordTableModel *model = f.words->view->model;
    model->setWords(&f.words->wordsForward, false);
    QVERIFY(model->setData(model->index(0, 0), "house", Qt::EditRole));
    history->flush();
    // After the rename the state is found under the new spelling and the old spelling has the
    // default state.
    QCOMPARE(history->review("house", AnswerHistory::Forward), state);
    QCOMPARE(history->review("hause", AnswerHistory::Forward), ReviewState());
}

// F2 in an exercise opens the word on screen; the exercise goes on with it as corrected.
void TestWordEditing::correctedDuringAnExercise()
{
    TrainerFixture f;
    const QString path = f.folder.add("d.txt", "hause\tдом\n");
    QVERIFY(f.words->loadFolder(f.folder.path()));
    // Tab 3 is the typing exercise; it is started so that a current word is on screen.
    Exercise *typing = f.exerciseOnTab(3);
    f.dialog->tabWidget->setCurrentIndex(3);
    typing->buttonStart->click();
    QCOMPARE(typing->lineEditWord->text(), QStringLiteral("hause"));
    QList<QAction *> actions = typing->actions();
    // The exercise has exactly one action, and its shortcut is F2.
    QCOMPARE(actions.size(), 1);
    QCOMPARE(actions.first()->shortcut(), QKeySequence(Qt::Key_F2));
    ModalAnswerer answerer;
    fillEntry(answerer, "house", "дом; жилище");
    // The answer line takes focus so the F2 press goes through the exercise's window and reaches
    // its action.
    typing->answerLine()->setFocus();
    QTest::keyClick(typing->answerLine(), Qt::Key_F2);
    QVERIFY(answerer.waitForCount(1));
    QCOMPARE(answerer.seen.first().title, QStringLiteral("Исправить слово"));
    QCOMPARE(contents(path), QByteArray("house\t\xD0\xB4\xD0\xBE\xD0\xBC;"
                                        "\xD0\xB6\xD0\xB8\xD0\xBB\xD0\xB8\xD1\x89\xD0\xB5\n"));
    // The exercise shows the corrected spelling, and the current word carries the new
    // translations.
    QCOMPARE(typing->lineEditWord->text(), QStringLiteral("house"));
    QCOMPARE(f.current()->getWords(), QStringLiteral("дом; жилище"));
}

MEMORANT_TEST_MAIN(TestWordEditing)
#include "tst_wordediting.moc"
