/*
 * Builds the controls of the vocabulary's settings tab as four blocks, each made by its own build
 * method from the constructor, and reads the checked radio buttons as WordPass values by their
 * position in a fixed list. restoreChoices() and saveChoices() move the size, direction and order
 * between QSettings and the controls through those same lists, so an index written is the index
 * read back. None of the controls gets an owner here: the destructor gives them a short-lived one
 * when they were never placed, so they are deleted with it. The count fields are sized in units of
 * one wide letter of the application's font.
 */
#include "wordstab.h"

#include "settingkeys.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>

#include <utility>

namespace {
// The width of a wide letter of the application's font, the unit of the count fields.
int letterWidth()
{
    // The advance of one letter in pixels; the fields below take a multiple of it, so with a
    // letter 10 pixels wide the dictionaries' count gets 40 and each word count 60.
    return QFontMetrics(QApplication::font()).horizontalAdvance(QStringLiteral("Ш"));
}
} // namespace

WordsTab::WordsTab()
{
    // All four blocks are built before anything else runs: the destructor and the accessors below
    // use their members without checking them for null.
    buildFolderBlock();
    buildCountsBlock();
    buildSizeBlock();
    buildOptionsBlock();
}

WordsTab::~WordsTab()
{
    // Controls that never reached a tab page have no owner yet.
    if (!groupBoxDicts->parent()) {
        // Adding the blocks to a layout on this stack widget makes it the parent of every control
        // in them; when it goes out of scope at the end of the block, Qt deletes those children
        // with it.
        QWidget holder;
        auto *layout = new QVBoxLayout(&holder);
        layout->addWidget(groupBoxDicts);
        layout->addLayout(layoutCounts);
        layout->addLayout(layoutKolvo);
        layout->addLayout(layoutOptions);
    }
}

void WordsTab::buildFolderBlock()
{
    // Created without a parent; it gets one when the trainer puts it on its tab, or from the
    // destructor when it never does.
    groupBoxDicts = new QGroupBox(tr("Словари"));
    layoutDicts = new QHBoxLayout;
    layoutDicts->setContentsMargins(3, 0, 3, 3);
    layoutDicts->setSpacing(3);
    labelDir = new QLabel(tr("Текущая папка"));
    lineEditDir = new QLineEdit;
    // The folder is set by code after the user picks it with the button, never typed.
    lineEditDir->setReadOnly(true);
    // The field takes the caption's text as its accessible name, and the buddy links the caption
    // with the field it describes.
    lineEditDir->setAccessibleName(labelDir->text());
    labelDir->setBuddy(lineEditDir);
    buttonDir = new QPushButton(tr(" Обзор ... "));
    // The object name lets the button be found by name with findChild.
    buttonDir->setObjectName(QStringLiteral("buttonDir"));
    buttonDir->setToolTip(tr("Выбрать папку со словарями"));
    layoutDicts->addWidget(labelDir);
    layoutDicts->addWidget(lineEditDir);
    layoutDicts->addWidget(buttonDir);
    groupBoxDicts->setLayout(layoutDicts);
}

void WordsTab::buildCountsBlock()
{
    layoutCounts = new QGridLayout;
    layoutCounts->setContentsMargins(0, 0, 0, 0);
    layoutCounts->setSpacing(3);
    labelDictsCount = new QLabel(tr("Количество словарей"));
    lineEditDictsCount = new QLineEdit;
    lineEditDictsCount->setReadOnly(true);
    lineEditDictsCount->setAccessibleName(labelDictsCount->text());
    labelDictsCount->setBuddy(lineEditDictsCount);
    groupBoxWordsCount = new QGroupBox(tr("Количество слов"));
    layoutWordsCount = new QGridLayout;
    layoutWordsCount->setContentsMargins(3, 0, 3, 3);
    layoutWordsCount->setSpacing(3);
    labelForwardCount = new QLabel(tr("в прямом направлении"));
    lineEditForwardCount = new QLineEdit;
    lineEditForwardCount->setObjectName(QStringLiteral("lineEditForwardCount"));
    lineEditForwardCount->setReadOnly(true);
    // The captions beside the counts continue the group's title; a screen reader names each
    // field and button in full, and the buttons by what they do rather than by their dots.
    lineEditForwardCount->setAccessibleName(tr("Количество слов в прямом направлении"));
    labelForwardCount->setBuddy(lineEditForwardCount);
    buttonForwardShow = new QPushButton(tr("..."));
    buttonForwardShow->setToolTip(tr("Посмотреть словарь"));
    buttonForwardShow->setAccessibleName(tr("Посмотреть словарь в прямом направлении"));
    labelBackCount = new QLabel(tr("в обратном направлении"));
    lineEditBackCount = new QLineEdit;
    lineEditBackCount->setReadOnly(true);
    lineEditBackCount->setAccessibleName(tr("Количество слов в обратном направлении"));
    labelBackCount->setBuddy(lineEditBackCount);
    buttonBackShow = new QPushButton(tr("..."));
    buttonBackShow->setToolTip(tr("Посмотреть словарь"));
    buttonBackShow->setAccessibleName(tr("Посмотреть словарь в обратном направлении"));
    layoutWordsCount->addWidget(labelForwardCount, 0, 0, Qt::AlignRight);
    layoutWordsCount->addWidget(lineEditForwardCount, 0, 1, Qt::AlignLeft);
    layoutWordsCount->addWidget(buttonForwardShow, 0, 2, Qt::AlignLeft);
    layoutWordsCount->addWidget(labelBackCount, 1, 0, Qt::AlignRight);
    layoutWordsCount->addWidget(lineEditBackCount, 1, 1, Qt::AlignLeft);
    layoutWordsCount->addWidget(buttonBackShow, 1, 2, Qt::AlignLeft);
    groupBoxWordsCount->setLayout(layoutWordsCount);
    // Stretching the empty columns on both sides keeps the caption, field and group in columns 1
    // to 3 together at the centre of the row.
    layoutCounts->setColumnStretch(0, 1);
    layoutCounts->setColumnStretch(4, 1);
    layoutCounts->addWidget(labelDictsCount, 0, 1, Qt::AlignRight);
    layoutCounts->addWidget(lineEditDictsCount, 0, 2, Qt::AlignLeft);
    layoutCounts->addWidget(groupBoxWordsCount, 0, 3, Qt::AlignCenter);

    // Four letters for the dictionaries' count and six for the word counts, which can have more
    // digits.
    lineEditDictsCount->setFixedWidth(4 * letterWidth());
    lineEditForwardCount->setFixedWidth(6 * letterWidth());
    lineEditBackCount->setFixedWidth(6 * letterWidth());
}

void WordsTab::buildSizeBlock()
{
    layoutKolvo = new QHBoxLayout;
    layoutKolvo->setContentsMargins(0, 3, 0, 0);
    layoutKolvo->setSpacing(3);
    labelKolvo = new QLabel(tr("Максимальное количество слов в упражнении"));
    lineEditKolvo = new QLineEdit;
    lineEditKolvo->setToolTip(tr("Количество слов, участвующих в упражнении\n"
                                 "Если поле пустое, то равно количеству слов в словаре"));
    // The same four-letter width as the dictionaries' count; restoreChoices() accepts up to nine
    // digits, which a field this narrow scrolls.
    lineEditKolvo->setFixedWidth(4 * letterWidth());
    lineEditKolvo->setAccessibleName(labelKolvo->text());
    labelKolvo->setBuddy(lineEditKolvo);
    buttonLearnShow = new QPushButton(tr("..."));
    buttonLearnShow->setToolTip(tr("Посмотреть список слов,\nучаствующих в упражнениях"));
    buttonLearnShow->setAccessibleName(tr("Посмотреть слова упражнения"));
    buttonRefresh = new QPushButton(tr("Обновить"));
    buttonRefresh->setToolTip(tr("Обновить список слов,\nучаствующих в упражнениях"));
    // A stretch on each side keeps the row of controls centred.
    layoutKolvo->addStretch();
    layoutKolvo->addWidget(labelKolvo);
    layoutKolvo->addWidget(lineEditKolvo);
    layoutKolvo->addWidget(buttonLearnShow);
    layoutKolvo->addWidget(buttonRefresh);
    // The ampersand marks the mnemonic letter, so Alt with that letter presses the button.
    buttonRepeatErrors = new QPushButton(tr("Повторить о&шибки"));
    buttonRepeatErrors->setObjectName(QStringLiteral("buttonRepeatErrors"));
    buttonRepeatErrors->setToolTip(tr("Упражнение по словам, в которых сегодня были ошибки\n"
                                      "в выбранном направлении (Ctrl+E)"));
    layoutKolvo->addWidget(buttonRepeatErrors);
    buttonExport = new QPushButton(tr("&Экспорт…"));
    buttonExport->setObjectName(QStringLiteral("buttonExport"));
    buttonExport->setToolTip(tr("Записать слова упражнения, сегодняшние ошибки или всю папку\n"
                                "для другой программы: TAB, CSV, Anki, KDE"));
    layoutKolvo->addWidget(buttonExport);
    layoutKolvo->addStretch();
}

void WordsTab::buildOptionsBlock()
{
    layoutOptions = new QHBoxLayout;
    layoutOptions->setContentsMargins(0, 0, 0, 0);
    layoutOptions->setSpacing(3);
    groupBoxDirection = new QGroupBox(tr("Направление перевода"));
    layoutDirection = new QVBoxLayout;
    layoutDirection->setContentsMargins(3, 0, 3, 3);
    radioForward = new QRadioButton(tr("&В прямом направлении"));
    // Forward is checked until restoreChoices() reads a saved direction, so the group starts with
    // one button on.
    radioForward->setChecked(true);
    radioBack = new QRadioButton(tr("В &обратном направлении"));
    radioBoth = new QRadioButton(tr("В о&боих направлениях"));
    radioBoth->setToolTip(tr("Слова обоих словарей вперемешку;\n"
                             "слово, спрошенное сегодня в одну сторону,\n"
                             "в другую сегодня не спрашивается"));
    layoutDirection->addWidget(radioForward);
    layoutDirection->addWidget(radioBack);
    layoutDirection->addWidget(radioBoth);
    groupBoxDirection->setLayout(layoutDirection);
    groupBoxSort = new QGroupBox(tr("Сортировка слов"));
    layoutSort = new QVBoxLayout;
    layoutSort->setContentsMargins(3, 0, 3, 3);
    radioSortRandom = new QRadioButton(tr("Вразброс"));
    // Random order is the default in the same way.
    radioSortRandom->setChecked(true);
    radioSortForward = new QRadioButton(tr("В прямом направлении"));
    radioSortBack = new QRadioButton(tr("В обратном направлении"));
    // Their captions are those of the direction's buttons: the names say which group they are of.
    radioSortForward->setAccessibleName(tr("Сортировка в прямом направлении"));
    radioSortBack->setAccessibleName(tr("Сортировка в обратном направлении"));
    radioSortDue = new QRadioButton(tr("Сначала к повторению"));
    radioSortDue->setToolTip(tr("Сначала слова, которые пора повторить,\n"
                                "затем новые, затем остальные"));
    layoutSort->addWidget(radioSortRandom);
    layoutSort->addWidget(radioSortForward);
    layoutSort->addWidget(radioSortBack);
    layoutSort->addWidget(radioSortDue);
    labelDueToday = new QLabel;
    labelDueToday->setObjectName(QStringLiteral("labelDueToday"));
    labelDueToday->setTextFormat(Qt::PlainText);
    // Its room is kept from the start, so that the count, which comes when the history has been
    // read, moves nothing on the tab.
    const QFontMetrics metrics(labelDueToday->font());
    // The width is that of the text with a four-digit count, so counts up to 9999 fit without
    // widening the tab.
    labelDueToday->setMinimumSize(
        metrics.horizontalAdvance(tr("К повторению сегодня: %1").arg(9999)), metrics.height());
    layoutSort->addWidget(labelDueToday);
    groupBoxSort->setLayout(layoutSort);
    layoutOptions->addStretch();
    layoutOptions->addWidget(groupBoxDirection);
    layoutOptions->addWidget(groupBoxSort);
    layoutOptions->addStretch();
}

QList<QRadioButton *> WordsTab::directionButtons() const
{
    // The order here is the order of WordPass::Ways: an index saved in the settings means the
    // button at that place, so reordering this list changes what stored values select.
    return {radioForward, radioBack, radioBoth};
}

QList<QRadioButton *> WordsTab::orderButtons() const
{
    // Likewise in the order of WordPass::Order, the same list chosenOrder() and saveChoices()
    // walk.
    return {radioSortRandom, radioSortForward, radioSortBack, radioSortDue};
}

std::optional<WordPass::Ways> WordsTab::chosenDirection() const
{
    const QList<QRadioButton *> buttons = directionButtons();
    // The first checked button gives the value by its place: with both directions checked, i is 2
    // and the result is Ways(2).
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked())
            return WordPass::Ways(i);
    return std::nullopt;
}

std::optional<WordPass::Order> WordsTab::chosenOrder() const
{
    const QList<QRadioButton *> buttons = orderButtons();
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons.at(i)->isChecked())
            return WordPass::Order(i);
    return std::nullopt;
}

void WordsTab::restoreChoices(const QSettings &settings)
{
    // A size as the field would take it from the keyboard: digits only, a few of them.
    const QString size = SettingKeys::exerciseSize.read(settings).trimmed();
    // One to nine digits keep the number below the largest int: " 25 " trims to "25" and is taken,
    // while "", "-3" or "12a" leave the field as it was.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (digits.match(size).hasMatch())
        lineEditKolvo->setText(size);
    const QList<QRadioButton *> directions = directionButtons();
    // QList::value gives a null pointer for an index outside the list, so a stored direction of 5
    // or -1 leaves the default button checked.
    if (QRadioButton *radio = directions.value(SettingKeys::direction.read(settings)))
        radio->setChecked(true);
    const QList<QRadioButton *> orders = orderButtons();
    if (QRadioButton *radio = orders.value(SettingKeys::order.read(settings)))
        radio->setChecked(true);
}

void WordsTab::saveChoices(QSettings &settings) const
{
    // Both groups are written by the same loop; a group with no button checked writes nothing and
    // leaves the stored value as it was, and the size field is not saved here.
    for (const auto &[buttons, key] : {std::pair{directionButtons(), &SettingKeys::direction},
                                       std::pair{orderButtons(), &SettingKeys::order}})
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons.at(i)->isChecked())
                key->write(settings, i);
}
