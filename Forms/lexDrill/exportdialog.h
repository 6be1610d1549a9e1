#ifndef MEMORANT_EXPORTDIALOG_H
#define MEMORANT_EXPORTDIALOG_H

#include "vocabulary/dictionaryexport.h"
#include "vocabulary/dictionaryformat.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class AnswerHistory;
class QRadioButton;
class Words;

// "Экспорт…" of the settings tab: asks which words to write (those of the exercise, those missed
// today, or every word of the folder), then where and in which kind (the save dialog's filter, or
// the suffix of the name given), writes them with DictionaryExport and says how it went.
class ExportDialog : public QDialog
{
    Q_OBJECT

public:
    enum Source { ExerciseWords, MissedToday, WholeFolder };
    static constexpr int sourceCount = 3;
    // The words of each source, by Source.
    struct Sources
    {
        QList<DictionaryExport::Entry> words[sourceCount];
    };

    // The words of the vocabulary: those chosen for the exercise, those missed today (in the
    // tab's direction, both tables' with both directions) and the forward table whole.
    static Sources sourcesOf(const Words &words, const AnswerHistory &history);

    ExportDialog(const Sources &sources, QWidget *parent = nullptr);
    // The source checked.
    Source chosen() const;

    // The whole export from parent, the save dialog opening in folder. Returns the file written,
    // or an empty text when nothing was (cancelled, refused, nothing to write).
    static QString exportWords(QWidget *parent, const Sources &sources, const QString &folder);

    // The save dialog's filters, in the order of kinds(): TAB, CSV, Anki text, KDE vocabulary.
    static QStringList filters();
    static QList<DictionaryFormat::Kind> kinds();
    // The kind of the file at path: by its suffix where that tells (".csv", ".kvtml"), else by
    // the filter chosen (a ".txt" is a TAB dictionary or an Anki text export).
    static DictionaryFormat::Kind kindOf(const QString &path, int filter);

private:
    QRadioButton *buttons[sourceCount];
};

#endif
