// The screenshot tour: runs the real main window from the staged tree on the X display it is
// given, goes through every screen a user sees and saves a picture of each.
//   tour <staged tree> <output folder> <news server program> <news items file> [language]
// The language is a code of InterfaceLanguage, Russian when absent; the pictures of another
// language are named with its code in front ("en-01-news.png").
#include "ankipackagedata.h"
#include "history/answerhistory.h"
#include "historydata.h"
#include "interfacelanguage.h"
#include "memorant.h"
#include "modalanswerer.h"
#include "ports.h"
#include "settingkeys.h"
#include "simulatedlearner.h"
#include "threadnews.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <cstdio>
#include <memory>
#include <tuple>

namespace {
QString output;
QString prefix;
// Where the learner of the pictures keeps dictionaries: MEMORANT_TOUR_HOME (a made-up home that
// tools/screenshots.sh gives the tour, so that the pictures show a folder as a learner has it),
// else a temporary folder.
QString learnerHome;
// The sample dictionaries as the learner keeps them.
QString samples;

// A new folder of the learner's; an existing one of that name is emptied first.
QString learnerFolder(const QString &name)
{
    QDir folder(learnerHome + QLatin1Char('/') + name);
    folder.removeRecursively();
    QDir().mkpath(folder.path());
    return folder.path();
}
int failures = 0;

// The tour finds buttons and messages by their texts, in the language it shows.
QString ui(const char *context, const char *source)
{
    return QCoreApplication::translate(context, source);
}

// What the choice's message area says after a wrong answer, before the right translations.
QString wrongVerdict()
{
    return ui("WordsSelect", "Неверно\nПравильно - %1").arg(QString());
}

void shoot(const QString &name)
{
    QTest::qWait(400);
    const QString path = output + QLatin1Char('/') + prefix + name + QStringLiteral(".png");
    if (QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "tour: cannot save %s\n", qPrintable(path));
        ++failures;
    }
}

// Only the window's frame on the screen.
void shootWindow(const QString &name, QWidget *window)
{
    QTest::qWait(400);
    const QString path = output + QLatin1Char('/') + name + QStringLiteral(".png");
    const QRect frame = window->frameGeometry();
    if (QGuiApplication::primaryScreen()
            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
            .save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "tour: cannot save %s\n", qPrintable(path));
        ++failures;
    }
}

// Presses the first button with this text, a visible one if there is one.
void click(QWidget *parent, const QString &text)
{
    QPushButton *found = nullptr;
    for (QPushButton *b : parent->findChildren<QPushButton *>())
        if (b->text() == text && (!found || (b->isVisible() && !found->isVisible())))
            found = b;
    if (found) {
        found->click();
        return;
    }
    std::fprintf(stderr, "tour: no button \"%s\"\n", qPrintable(text));
    ++failures;
}

QTextBrowser *browserOf(QWidget *page)
{
    return page->findChild<QTextBrowser *>();
}

bool ended(QWidget *page)
{
    return browserOf(page)->toPlainText().startsWith(
        ui("ExerciseWidgets", "Упражнение закончено\n"));
}

// The five answer buttons of the choice page, top to bottom.
QList<QPushButton *> answers(QWidget *page)
{
    QList<QPushButton *> result;
    for (QPushButton *b : page->findChildren<QPushButton *>())
        if (b->inherits("AnswerButton"))
            result << b;
    return result;
}
// A learner's answers over the last two months on the words of the sample dictionaries, where
// the program keeps the history of the tour's user.
void writeHistory(const QString &dictionaries)
{
    QList<QPair<QString, QString>> pairs;
    QSet<QString> words;
    QSet<QString> translations;
    QDirIterator files(dictionaries, {QStringLiteral("*.txt")}, QDir::Files,
                       QDirIterator::Subdirectories);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    paths.sort();
    for (const QString &path : std::as_const(paths)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            const QStringList columns = line.split(QLatin1Char('\t'));
            if (columns.size() != 2)
                continue;
            // A word of each direction once.
            const QString word = columns[0].section(QLatin1Char(';'), 0, 0).trimmed();
            const QString translation = columns[1].section(QLatin1Char(';'), 0, 0).trimmed();
            if (!words.contains(word) && !translations.contains(translation)) {
                words.insert(word);
                translations.insert(translation);
                pairs.append({word, translation});
            }
        }
    }
    const QString path = AnswerHistory::defaultPath(QStringLiteral("tour"));
    QDir().mkpath(QFileInfo(path).path());
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    const qint64 today = QDate::currentDate().toJulianDay();
    // Two months of a learner drilled day by day, whose memory follows the model: words come
    // back when due, so that the forecast and the boxes look as a learner's do. The history is
    // written as an older version kept it, answers only, and the program takes it to the model
    // when it opens it, as it would a learner's.
    const SimulatedLearner learner(SimulatedLearner::slowForgetter(), 2);
    const SimulatedLearner::History made = learner.history(6000);
    const qint64 shift = made.answers.empty() ? 0 : today - made.answers.back().day;
    QList<HistoryData::Answer> answers;
    const qsizetype count = pairs.size();
    for (const SimulatedLearner::Answer &answer : made.answers) {
        if (count == 0)
            break;
        HistoryData::Answer row;
        const qsizetype index = answer.word % (2 * count);
        row.direction = int(index / count);
        row.word = row.direction ? pairs[index % count].second : pairs[index % count].first;
        row.exercise = answer.word % 3;
        row.right = answer.right;
        row.first = answer.right;
        row.day = answer.day + shift;
        answers << row;
    }
    QString problem = HistoryData::write(path, answers, {}, 2);
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "tour: no history: %s\n", qPrintable(problem));
        ++failures;
    }
}

// What the steps on the main window share.
struct Tour
{
    QString stage;
    Memorant *window = nullptr;
    QWidget *trainer = nullptr;
    QTabWidget *tabs = nullptr;
};

// The news arrive first, over the main window.
void newsStep(Tour &tour)
{
    for (int i = 0;
         i < 100 && !tour.window->findChild<QDialog *>(QString(), Qt::FindDirectChildrenOnly); ++i)
        QTest::qWait(50);
    shoot("01-news");
    if (QDialog *dialog = tour.window->findChild<QDialog *>(QString(), Qt::FindDirectChildrenOnly))
        dialog->close();
}

// A folder whose dictionaries end at broken lines: the report after the load.
void partialReadStep(Tour &tour)
{
    // A user names files in the language of the desktop.
    const bool russian = prefix.isEmpty();
    const QDir broken(
        learnerFolder(russian ? QStringLiteral("Новые словари") : QStringLiteral("New words")));
    const auto write = [&broken](const QString &name, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(broken.filePath(name)).path());
        QFile file(broken.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    write(russian ? QStringLiteral("Глаголы.txt") : QStringLiteral("Verbs.txt"),
          (russian ? QStringLiteral("Неправильные глаголы английского языка: три формы, "
                                    "перевод и примеры употребления в устной и "
                                    "письменной речи\ngo\tидти\n")
                   : QStringLiteral("English irregular verbs: the three forms, their "
                                    "translations and examples of their use in speech "
                                    "and writing\ngo\tидти\n"))
              .toUtf8());
    write(russian ? QStringLiteral("Животные/Птицы.txt") : QStringLiteral("Animals/Birds.txt"),
          QStringLiteral("owl\tсова\nsparrow\tворобей\ncrow ворона\nduck\tутка\n").toUtf8());
    write(russian ? QStringLiteral("Дом.txt") : QStringLiteral("Home.txt"),
          QStringLiteral("house\tдом\n\n").toUtf8());
    ModalAnswerer answerer;
    answerer.chooseFolder(broken.path());
    answerer.act([](QWidget *box) {
        shoot("02-partial-read");
        box->close();
    });
    click(tour.trainer, ui("Words", " Обзор ... "));
}

// A folder of other programs' files, every kind, and one broken file of each: the report, then
// the counts of what was read.
void otherProgramsStep(Tour &tour)
{
    const QDir folder(learnerFolder(prefix.isEmpty() ? QStringLiteral("Карточки")
                                                     : QStringLiteral("Flash cards")));
    const auto write = [&folder](const QString &name, const QByteArray &bytes) {
        QFile file(folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    const auto kvtml = [](const QByteArray &identifiers, const QByteArray &entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kvtml version=\"2.0\">\n"
               "<identifiers>" +
               identifiers + "</identifiers>\n<entries>" + entries + "</entries>\n</kvtml>\n";
    };
    const auto entry = [](const QByteArray &word, const QByteArray &translation) {
        return "<entry><translation id=\"0\"><text>" + word +
               "</text></translation><translation id=\"1\"><text>" + translation +
               "</text></translation></entry>\n";
    };
    write(QStringLiteral("KWordQuiz.kvtml"),
          kvtml("<identifier id=\"0\"><name>English</name></identifier>"
                "<identifier id=\"1\"><name>Русский</name></identifier>",
                entry("apple", "яблоко") + entry("pear", "груша") + entry("plum", "слива")));
    write(QStringLiteral("Hangman.kvtml"),
          kvtml("<identifier id=\"0\"><name>English</name></identifier>",
                "<entry><translation id=\"0\"><text>giraffe</text></translation></entry>"));
    write(QStringLiteral("Anki notes.txt"),
          "#separator:tab\n#html:true\n#tags column:3\n<b>table</b>\tстол\tfurniture\n"
          "chair\tстул\tfurniture\n");
    write(QStringLiteral("Anki export.txt"),
          "#separator:comma\n#html:true\nbed,кровать\n\"sofa,диван\nlamp,лампа\n");
    write(QStringLiteral("Spreadsheet.csv"),
          "Word;Translation\nred;красный\ngreen;зелёный\n\"blue, navy\";синий\n");
    write(QStringLiteral("Flash cards.csv"),
          "cloud,облако\nrain,дождь\n" + QByteArray(120, 'x') + ",long\nsnow,снег\n");
    {
        QTemporaryDir scratch;
        AnkiPackageData decks(scratch.path());
        using Note = AnkiPackageData::Note;
        const auto note = [](qint64 id, const char *word, const char *translation) {
            return Note{
                id, AnkiPackageData::basicType,
                AnkiPackageData::fieldsOf(QString::fromUtf8(word), QString::fromUtf8(translation))};
        };
        write(QStringLiteral("Deck.apkg"),
              decks.package(AnkiPackageData::Container::Anki21b, AnkiPackageData::Layout::Newer,
                            {note(1, "<b>sun</b>", "солнце"), note(2, "moon", "луна&nbsp;"),
                             note(3, "star", "звезда<br>светило")}));
    }
    write(QStringLiteral("Old deck.apkg"), QByteArray("PK\x03\x04 cut short"));
    ModalAnswerer answerer;
    answerer.chooseFolder(folder.path());
    answerer.act([](QWidget *box) {
        shoot("02b-other-programs-report");
        box->close();
    });
    click(tour.trainer, ui("Words", " Обзор ... "));
    shoot("02c-other-programs-loaded");
}

// The sample dictionaries, with a small exercise, so that each one reaches its end quickly.
void settingsTabStep(Tour &tour)
{
    {
        ModalAnswerer answerer;
        answerer.chooseFolder(samples);
        click(tour.trainer, ui("Words", " Обзор ... "));
    }
    for (QLineEdit *edit : tour.tabs->widget(0)->findChildren<QLineEdit *>())
        if (edit->toolTip() == ui("Words",
                                  "Количество слов, участвующих в упражнении\nЕсли поле пустое, то "
                                  "равно количеству слов в словаре")) {
            edit->setText(QStringLiteral("4"));
            emit edit->editingFinished();
        }
    shoot("03-settings-tab");
}

void choiceStep(Tour &tour)
{
    click(tour.trainer, ui("WordsSelect", " Выбрать "));
    QWidget *choice = tour.tabs->widget(1);
    for (int tries = 0; tries < 20 && !browserOf(choice)->toPlainText().startsWith(wrongVerdict());
         ++tries)
        answers(choice).at(tries % 5)->click();
    shoot("04-choice-wrong");
    for (int steps = 0; steps < 200 && !ended(choice); ++steps) {
        const QString word = choice->findChild<QLineEdit *>()->text();
        for (QPushButton *b : answers(choice)) {
            b->click();
            if (choice->findChild<QLineEdit *>()->text() != word || ended(choice))
                break;
        }
    }
    shoot("05-choice-end");
}

void recallStep(Tour &tour)
{
    click(tour.trainer, ui("WordsRemember", " Вспомнить "));
    QWidget *recall = tour.tabs->widget(2);
    QTest::keyClick(tour.trainer, Qt::Key_Return);
    shoot("06-recall-revealed");
    for (int steps = 0; steps < 200 && !ended(recall); ++steps)
        QTest::keyClick(tour.trainer, Qt::Key_Return);
    shoot("07-recall-end");
}

void typingStep(Tour &tour)
{
    click(tour.trainer, ui("WordsWrite", " Написать "));
    QWidget *typing = tour.tabs->widget(3);
    QLineEdit *answer = typing->findChildren<QLineEdit *>().at(1);
    answer->setText(prefix.isEmpty() ? QStringLiteral("неверно") : QStringLiteral("wrong"));
    QTest::keyClick(answer, Qt::Key_Return);
    shoot("08-typing-wrong");
    // The hint after a wrong entry is a right one: learn them, and type what is known.
    QHash<QString, QStringList> known;
    for (int steps = 0; steps < 400 && !ended(typing); ++steps) {
        const QString word = typing->findChildren<QLineEdit *>().at(0)->text();
        const QString text = browserOf(typing)->toPlainText();
        const QString wrong = ui("QuizStep", "Неверно\nПравильно - ");
        const qsizetype hint = text.indexOf(wrong);
        if (hint >= 0 && !known[word].contains(text.mid(hint + wrong.size())))
            known[word] << text.mid(hint + wrong.size());
        // The variants accepted for this word so far head the message, each ended by ";".
        QStringList accepted;
        const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (first.endsWith(QLatin1Char(';')))
            for (const QString &v : first.split(QLatin1Char(';')))
                if (!v.trimmed().isEmpty())
                    accepted << v.trimmed();
        QString entry = QStringLiteral("?");
        for (const QString &v : known[word])
            if (!accepted.contains(v)) {
                entry = v;
                break;
            }
        answer->setText(entry);
        QTest::keyClick(answer, Qt::Key_Return);
    }
    shoot("09-typing-end");
}

void dictionaryViewStep(Tour &tour)
{
    tour.tabs->setCurrentIndex(0);
    click(tour.trainer, ui("Words", "..."));
    shoot("10-dictionary-view");
    QWidget *view = QApplication::activeModalWidget();
    // The view searched as one types: the first letters of its second word.
    auto *table = view ? view->findChild<QTableView *>() : nullptr;
    auto *search = view ? view->findChild<QLineEdit *>() : nullptr;
    if (table && search && table->model()->rowCount() > 1) {
        QTest::keyClicks(search, table->model()->index(1, 0).data().toString().left(2));
        shoot("10-dictionary-search");
    }
    if (view)
        view->close();
}

// Two months of answers on the words of the sample dictionaries, up to today: words fall due on
// the coming days.
void statisticsStep(Tour &tour)
{
    click(tour.trainer, ui("LexDrill", " Статистика "));
    shoot("16-statistics");
    QWidget *statistics = QApplication::activeWindow();
    if (!statistics || statistics == tour.window)
        return;
    qreal due = 0;
    if (const auto *forecast = statistics->findChild<QChartView *>(QStringLiteral("forecast")))
        for (QAbstractSeries *series : forecast->chart()->series())
            if (const auto *bars = qobject_cast<QBarSeries *>(series))
                for (const QBarSet *set : bars->barSets())
                    due += set->sum();
    if (due <= 0) {
        std::fprintf(stderr, "tour: the statistics foresee no reviews\n");
        ++failures;
    }
    statistics->close();
}

void settingsDialogStep(Tour &tour)
{
    tour.window->doSettings();
    shoot("11-settings-plugin");
    // The voices on offer for the pronunciation, with the list open.
    if (tour.window->settingsWindow)
        if (auto *voices = tour.window->settingsWindow->findChild<QComboBox *>(
                QStringLiteral("comboTranslationsVoice"))) {
            voices->showPopup();
            shoot("11-settings-voices");
            voices->hidePopup();
        }
}

// The steps on the main window, in the order a learner meets the screens.
constexpr void (*windowSteps[])(Tour &) = {
    newsStep,   partialReadStep, otherProgramsStep,  settingsTabStep, choiceStep,
    recallStep, typingStep,      dictionaryViewStep, statisticsStep,  settingsDialogStep,
};

// The trainer in each of the program's own styles.
void styleTour(QSettings &store)
{
    for (const auto &[style, name] :
         {std::pair{"NorwegianWood", "12-wood"}, std::pair{"Ice", "13-ice"}}) {
        SettingKeys::styleName.write(store, QString::fromLatin1(style));
        SettingKeys::newsProgramNotice.write(store, 0);
        SettingKeys::newsSiteNotice.write(store, 0);
        store.sync();
        Memorant window;
        window.show();
        ModalAnswerer answerer;
        answerer.pressButton(QStringLiteral("OK"));
        answerer.chooseFolder(samples);
        click(window.lexDrillWindow, ui("WordsSelect", " Выбрать "));
        shoot(QString::fromLatin1(name));
    }
}

// A learner's session in a small window with a large font. The last folder opens by itself.
bool smallWindowTour(QSettings &store)
{
    for (const auto &[size, points, prefix] :
         {std::tuple{QSize(800, 600), 18, "14-800x600-18pt"},
          std::tuple{QSize(640, 480), 24, "15-640x480-24pt"}}) {
        // The default look; the application keeps the last style it was given otherwise.
        SettingKeys::styleName.write(store, QStringLiteral("Fusion"));
        SettingKeys::fontSize.write(store, points);
        store.sync();
        Memorant window;
        window.show();
        window.setWindowState(Qt::WindowNoState);
        window.resize(size);
        window.move(0, 0);
        QWidget *trainer = window.lexDrillWindow;
        if (!trainer)
            return false;
        auto *tabs = trainer->findChild<QTabWidget *>();
        const QString name = QString::fromLatin1(prefix);
        QTest::qWait(300);
        shootWindow(name + "-settings", &window);

        click(trainer, ui("WordsSelect", " Выбрать "));
        QWidget *choice = tabs->widget(1);
        for (QPushButton *b : answers(choice)) {
            b->click();
            if (browserOf(choice)->toPlainText().startsWith(wrongVerdict()))
                break;
        }
        shootWindow(name + "-choice-marked", &window);

        click(trainer, ui("WordsRemember", " Вспомнить "));
        QTest::keyClick(trainer, Qt::Key_Return);
        shootWindow(name + "-recall", &window);

        click(trainer, ui("WordsWrite", " Написать "));
        QWidget *typing = tabs->widget(3);
        QLineEdit *answer = typing->findChildren<QLineEdit *>().at(1);
        answer->setText(QStringLiteral("?"));
        QTest::keyClick(answer, Qt::Key_Return);
        // The right variant in other letters and with a space: nearly right.
        const QString text = browserOf(typing)->toPlainText();
        const QString lead = ui("QuizStep", "Неверно\nПравильно - ");
        const QString hint = text.mid(text.indexOf(lead) + lead.size());
        answer->setText(hint.toUpper() + QLatin1Char(' '));
        QTest::keyClick(answer, Qt::Key_Return);
        shootWindow(name + "-typing-near-miss", &window);
    }
    return true;
}

// The tour's user: an environment file that points at the staged tree and the news server, kept
// in home. The user's own file is kept as "settings.saved" and put back at the end.
void prepareUser(const QTemporaryDir &home, const QString &stage, quint16 port)
{
    QDir().mkpath(home.filePath("bin/release"));
    QFile settings(home.filePath("bin/release/settings"));
    settings.open(QIODevice::WriteOnly);
    settings.write("userName tour calc c newsHost 127.0.0.1:" + QByteArray::number(port) +
                   " mainDir " + stage.toUtf8() + "/\n");
    settings.close();
    // The program reads "./settings" and its images relative to its own folder of the tree, so
    // the tour works there with its own environment file.
    QDir::setCurrent(stage + "/bin/release");
    QFile::rename("settings", "settings.saved");
    QFile::copy(settings.fileName(), "settings");
}
} // namespace

int main(int argc, char *argv[])
{
    // The same words on the same buttons in every tour.
    qputenv("MEMORANT_SEED", "1");
    QApplication application(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(
            stderr, "usage: tour <staged tree> <output folder> <news server> <items> [language]\n");
        return 2;
    }
    const QString language = argc == 6 ? QString::fromLocal8Bit(argv[5]) : QStringLiteral("ru");
    if (!InterfaceLanguage::codes().contains(language)) {
        std::fprintf(stderr, "tour: no translation for %s\n", qPrintable(language));
        return 2;
    }
    if (language != InterfaceLanguage::codes().constFirst())
        prefix = language + QLatin1Char('-');
    Tour tour;
    tour.stage = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    output = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    QDir().mkpath(output);

    // A news server with the sample items, and a user of its own.
    const quint16 port = Ports::freePort();
    QProcess news;
    news.start(QString::fromLocal8Bit(argv[3]),
               {"--items", QString::fromLocal8Bit(argv[4]), "--port", QString::number(port)});
    if (!news.waitForReadyRead(5000)) {
        std::fprintf(stderr, "tour: the news server did not start\n");
        return 1;
    }
    QTemporaryDir home;
    prepareUser(home, tour.stage, port);
    QSettings store(QStringLiteral("Memorant"), QStringLiteral("tour"));
    store.clear();
    SettingKeys::language.write(store, language);
    store.sync();
    QTemporaryDir temporaryHome;
    learnerHome = qEnvironmentVariable("MEMORANT_TOUR_HOME", temporaryHome.path());
    samples = learnerFolder(prefix.isEmpty() ? QStringLiteral("Словари")
                                             : QStringLiteral("Dictionaries"));
    const QDir stagedSamples(tour.stage + QStringLiteral("/dictionaries"));
    QDirIterator files(stagedSamples.path(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString copy =
            samples + QLatin1Char('/') + stagedSamples.relativeFilePath(files.next());
        QDir().mkpath(QFileInfo(copy).path());
        QFile::copy(files.filePath(), copy);
    }
    writeHistory(samples);

    bool complete = true;
    {
        Memorant window;
        window.show();
        tour.window = &window;
        tour.trainer = window.lexDrillWindow;
        if (tour.trainer) {
            tour.tabs = tour.trainer->findChild<QTabWidget *>();
            for (const auto step : windowSteps)
                step(tour);
        } else {
            complete = false;
        }
    }
    if (complete) {
        styleTour(store);
        complete = smallWindowTour(store);
    }

    QFile::remove("settings");
    QFile::rename("settings.saved", "settings");
    news.kill();
    news.waitForFinished();
    return complete && !failures ? 0 : 1;
}
