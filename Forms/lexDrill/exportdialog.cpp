/*
 * Exports words to a dictionary file in two steps. sourcesOf gathers entry lists for the exercise
 * words, today's misses and the whole folder. exportWords offers those lists as radio buttons with
 * their counts, then a save dialog whose filters match kinds() index for index. It writes the
 * chosen list with DictionaryExport::write and reports a refusal or success in a message box.
 * filters() and kinds() must keep the same order, since a filter's index picks the format.
 */
#include "exportdialog.h"

#include "messagebox.h"
#include "vocabulary/word.h"
#include "words.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ExportDialog::Sources ExportDialog::sourcesOf(const Words &words, const AnswerHistory &history)
{
    Sources sources;
    // Defaults to the current direction, and takes both directions when the pass goes both ways.
    QList<AnswerHistory::Direction> directions{words.direction()};
    if (words.pass.bothWays())
        directions = {AnswerHistory::Forward, AnswerHistory::Back};
    for (const AnswerHistory::Direction direction : std::as_const(directions)) {
        const bool back = direction == AnswerHistory::Back;
        const QHash<int, Word *> &table = back ? words.wordsBack : words.wordsForward;
        const QHash<QString, int> &byName = back ? words.wordsBackByName : words.wordsForwardByName;
        // Entries of each direction are appended, so a both-ways pass lists the words of both
        // sides.
        sources.words[ExerciseWords] += DictionaryExport::entriesOf(table, true);
        sources.words[MissedToday] +=
            DictionaryExport::entriesNamed(table, byName, history.missedToday(direction));
    }
    // The folder list comes from the forward table whatever the direction, and is assigned rather
    // than appended.
    sources.words[WholeFolder] = DictionaryExport::entriesOf(words.wordsForward);
    return sources;
}

ExportDialog::ExportDialog(const Sources &sources, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Экспорт слов"));
    auto *layout = new QVBoxLayout(this);
    // The order must follow the Source values, because chosen() turns the index of the checked
    // button back into a Source.
    const QString captions[sourceCount] = {tr("Слова упражнения: %1"), tr("Ошибки сегодня: %1"),
                                           tr("Все слова папки: %1")};
    const char *names[sourceCount] = {"exportExercise", "exportMissed", "exportFolder"};
    bool checked = false;
    for (int i = 0; i < sourceCount; ++i) {
        const qsizetype count = sources.words[i].size();
        buttons[i] = new QRadioButton(captions[i].arg(count), this);
        buttons[i]->setObjectName(QLatin1String(names[i]));
        // Empty sources are disabled and the first non-empty one is checked: counts 0, 4, 120
        // check the second.
        buttons[i]->setEnabled(count > 0);
        if (count > 0 && !checked) {
            buttons[i]->setChecked(true);
            checked = true;
        }
        layout->addWidget(buttons[i]);
    }
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(tr("Сохранить…"));
    box->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(box);
}

ExportDialog::Source ExportDialog::chosen() const
{
    for (int i = 0; i < sourceCount; ++i)
        if (buttons[i]->isChecked())
            return Source(i);
    // Reached only when no button is checked, as when every count is 0.
    return ExerciseWords;
}

QStringList ExportDialog::filters()
{
    return {tr("Словарь TAB (*.txt)"), tr("Таблица CSV (*.csv)"), tr("Текст для Anki (*.txt)"),
            tr("Словарь KDE (*.kvtml)")};
}

QList<DictionaryFormat::Kind> ExportDialog::kinds()
{
    return {DictionaryFormat::Tab, DictionaryFormat::Csv, DictionaryFormat::AnkiText,
            DictionaryFormat::Kvtml};
}

DictionaryFormat::Kind ExportDialog::kindOf(const QString &path, int filter)
{
    // The suffix wins over the filter for csv and kvtml: "a.csv" saved under the Anki filter is
    // written as CSV.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == u"csv")
        return DictionaryFormat::Csv;
    if (suffix == u"kvtml")
        return DictionaryFormat::Kvtml;
    // A filter index of -1, when the filter is not in the list, falls back to Tab.
    const DictionaryFormat::Kind chosen = kinds().value(filter, DictionaryFormat::Tab);
    if (suffix == u"txt")
        return chosen == DictionaryFormat::AnkiText ? chosen : DictionaryFormat::Tab;
    // Any other suffix, such as "a.dat", takes the filter's format.
    return chosen;
}

QString ExportDialog::exportWords(QWidget *parent, const Sources &sources, const QString &folder)
{
    MessageBox box(parent);
    bool any = false;
    for (const QList<DictionaryExport::Entry> &words : sources.words)
        any = any || !words.isEmpty();
    if (!any) {
        box.showInformation(tr("Нет слов для экспорта"));
        return QString();
    }
    ExportDialog choice(sources, parent);
    // A cancel returns an empty path, as every other way out without a written file does.
    if (choice.exec() != QDialog::Accepted)
        return QString();
    const QList<DictionaryExport::Entry> &entries = sources.words[choice.chosen()];

    QFileDialog save(parent, tr("Экспорт слов"), folder);
    save.setAcceptMode(QFileDialog::AcceptSave);
    save.setFileMode(QFileDialog::AnyFile);
    save.setNameFilters(filters());
    save.selectFile(tr("слова") + QStringLiteral(".txt"));
    // An empty selection is treated like a cancel.
    if (save.exec() != QDialog::Accepted || save.selectedFiles().isEmpty())
        return QString();
    QString path = save.selectedFiles().constFirst();
    // A filter not found gives -1, which kinds().value() turns into Tab.
    const int filter = int(filters().indexOf(save.selectedNameFilter()));
    // The save dialog asked before it let the learner choose a file that is there; a name given
    // without a suffix takes the filter's, and that file is not replaced unasked.
    DictionaryExport::Replace replace = DictionaryExport::LearnerChose;
    if (QFileInfo(path).suffix().isEmpty()) {
        // "words" saved under the CSV filter becomes "words.csv", written only if no such file
        // exists.
        path += u'.' + DictionaryExport::suffixOf(kinds().value(filter, DictionaryFormat::Tab));
        replace = DictionaryExport::NewFileOnly;
    }
    const DictionaryFormat::Kind kind = kindOf(path, filter);
    int leftOut = 0;
    // An empty refusal means the file was written; leftOut counts the items that were skipped.
    const QString refusal = DictionaryExport::write(path, kind, entries, replace, &leftOut);
    if (!refusal.isEmpty()) {
        box.showWarning(refusal);
        return QString();
    }
    QString done = tr("Слова записаны в %1").arg(QDir::toNativeSeparators(path));
    if (leftOut > 0)
        done += u'\n' + tr("Пропущено слишком длинных слов и переводов: %1").arg(leftOut);
    box.showInformation(done);
    // The written path is returned so that the caller can tell success from an empty result.
    return path;
}
