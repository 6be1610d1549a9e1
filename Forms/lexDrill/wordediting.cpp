#include "wordediting.h"

#include "exercises/exercise.h"
#include "messagebox.h"
#include "vocabulary/word.h"
#include "vocabulary/wordtablemodel.h"
#include "wordeditor.h"
#include "wordentrydialog.h"
#include "words.h"
#include "wordsview.h"

#include <QLineEdit>

WordEditing::WordEditing(Words &words, QWidget *window)
    : QObject(window), words(words), window(window),
      wordEditor(new WordEditor(words.wordsForward, words.wordsForwardByName, words.wordsBack,
                                words.wordsBackByName, words.origins, *words.history, this))
{
    wordEditor->setReload([&words] { return words.loadFolder(words.lineEditDir->text()); });
    WordsView *view = words.view;
    // A load, or words that came or went: the editor and the view take the tables as they are.
    connect(&words, &Words::reloaded, wordEditor, [this, view] {
        wordEditor->loaded(this->words.lineEditDir->text());
        view->model->refresh();
    });
    connect(wordEditor, &WordEditor::wordsChanged, &words, &Words::tablesChanged);
    // New words change the counts only: a running exercise goes on.
    connect(wordEditor, &WordEditor::wordEdited, &words, [&words] {
        words.lineEditForwardCount->setText(QString::number(words.wordsForward.size()));
        words.lineEditBackCount->setText(QString::number(words.wordsBack.size()));
    });
    view->setEditing(wordEditor, wordEditor->undoStack(),
                     [this] { return wordEditor->newWordFiles(); });
    connect(wordEditor, &WordEditor::problem, view, [view](const QString &reason) {
        MessageBox box(view->isVisible() ? static_cast<QWidget *>(view) : view->parentWidget());
        box.showWarning(WordsView::tr("Словарь не изменён"), reason);
    });
}

void WordEditing::correctWord(Exercise *exercise)
{
    Word *word = exercise ? words.currentWord() : nullptr;
    if (!word || words.isLoading())
        return;
    const QHash<int, Word *> &table = words.tableOf(*word);
    const bool backward = &table == &words.wordsBack;
    const QHash<QString, int> &names = backward ? words.wordsBackByName : words.wordsForwardByName;
    int key = names.value(word->word, -1);
    MessageBox box(window);
    if (const QString locked = wordEditor->lockedReason(&table, key); !locked.isEmpty()) {
        box.showWarning(tr("Слово не исправить"), locked);
        return;
    }
    WordEntryDialog entry(window, tr("Исправить слово"), word->word, word->getWords());
    if (entry.exec() != QDialog::Accepted)
        return;
    const QString oldWord = word->word;
    QString reason;
    if (entry.word() != oldWord)
        reason = wordEditor->rename(&table, key, entry.word());
    // A rename that merged words has chosen the words again; otherwise the word is still there.
    key = names.value(entry.word(), -1);
    const QStringList translations = WordTableModel::splitTranslations(entry.translations());
    if (reason.isEmpty() && key >= 0 && table.value(key) &&
        translations != table.value(key)->translations().toList())
        reason = wordEditor->setTranslations(&table, key, translations);
    if (!reason.isEmpty()) {
        box.showWarning(tr("Слово не исправлено"), reason);
        return;
    }
    // The exercise goes on with the word as corrected, when it is still the one on screen.
    if (words.currentWord() == word)
        exercise->refreshWord();
}
