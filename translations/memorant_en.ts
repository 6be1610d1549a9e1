<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AnkiPackageReader</name>
    <message>
        <source>файл пуст</source>
        <translation>the file is empty</translation>
    </message>
    <message>
        <source>архив повреждён</source>
        <translation>damaged archive</translation>
    </message>
    <message>
        <source>архив повреждён: имя «%1» ведёт за пределы архива</source>
        <translation>damaged archive: the name “%1” leads out of the archive</translation>
    </message>
    <message>
        <source>в архиве нет колоды Anki</source>
        <translation>no Anki deck in the archive</translation>
    </message>
    <message>
        <source>колода слишком велика</source>
        <translation>the deck is too large</translation>
    </message>
    <message>
        <source>колода Anki повреждена</source>
        <translation>damaged Anki deck</translation>
    </message>
    <message>
        <source>колода Anki новой версии не поддерживается</source>
        <translation>Anki decks of a newer version are not supported</translation>
    </message>
    <message>
        <source>колода Anki неполна: коллекция не была закрыта в Anki</source>
        <translation>incomplete Anki deck: the collection was not closed in Anki</translation>
    </message>
    <message>
        <source>не удаётся записать временную копию колоды</source>
        <translation>cannot write a temporary copy of the deck</translation>
    </message>
    <message>
        <source>нет драйвера баз данных SQLite</source>
        <translation>no SQLite database driver</translation>
    </message>
</context>
<context>
    <name>Announcer</name>
    <message>
        <source>Сообщения экранному диктору</source>
        <translation>Messages for the screen reader</translation>
    </message>
</context>
<context>
    <name>AnswerButton</name>
    <message>
        <source>Ответ %1</source>
        <translation>Answer %1</translation>
    </message>
    <message>
        <source>клавиша %1</source>
        <translation>key %1</translation>
    </message>
    <message>
        <source>, правильный ответ</source>
        <translation>, right answer</translation>
    </message>
    <message>
        <source>, неверный ответ</source>
        <translation>, wrong answer</translation>
    </message>
</context>
<context>
    <name>AnswerGrader</name>
    <message>
        <source>Артикль: %1</source>
        <translation>Article: %1</translation>
    </message>
    <message>
        <source>Звучит так же: %1</source>
        <translation>Sounds the same: %1</translation>
    </message>
</context>
<context>
    <name>AnswerHistory</name>
    <message>
        <source>Файл истории ответов повреждён.
Он сохранён как %1, начата новая история.</source>
        <translation>The answer history file is damaged.
It has been kept as %1, a new history has been started.</translation>
    </message>
    <message>
        <source>История ответов записана более новой версией программы.
Она открыта только для чтения, новые ответы не сохраняются.</source>
        <translation>The answer history was written by a newer version of the program.
It is open read-only, new answers are not saved.</translation>
    </message>
    <message>
        <source>Историю ответов не удаётся сохранить:
%1
Упражнения можно продолжать.</source>
        <translation>The answer history cannot be saved:
%1
The exercises can go on.</translation>
    </message>
    <message>
        <source>Файл истории ответов %1 — ссылка или файл другой программы.
Он оставлен без изменений, новые ответы не сохраняются.</source>
        <translation>The answer history file %1 is a link or another program&apos;s file.
It has been left as it is, new answers are not saved.</translation>
    </message>
    <message>
        <source>В истории ответов были невозможные значения.
Состояние слов восстановлено по самим ответам.</source>
        <translation>The answer history held impossible values.
The state of the words has been restored from the answers themselves.</translation>
    </message>
</context>
<context>
    <name>DelimitedText</name>
    <message>
        <source>кавычка не закрыта</source>
        <translation>unclosed quote</translation>
    </message>
</context>
<context>
    <name>DictionaryExport</name>
    <message>
        <source>Слова</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>Слово</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Колоды Anki здесь не записываются: выберите текст для Anki.</source>
        <translation>Anki decks are not written here: choose text for Anki.</translation>
    </message>
    <message>
        <source>%1 — не обычный файл, он оставлен как есть.</source>
        <translation>%1 is not a regular file; it was left as it is.</translation>
    </message>
    <message>
        <source>Файл %1 уже есть, он оставлен как есть.</source>
        <translation>The file %1 already exists; it was left as it is.</translation>
    </message>
    <message>
        <source>Не удаётся записать %1:
%2</source>
        <translation>Cannot write %1:
%2</translation>
    </message>
</context>
<context>
    <name>DictionaryLine</name>
    <message>
        <source>Неожиданные конец строки</source>
        <translation>Unexpected end of line</translation>
    </message>
    <message>
        <source>Слишком длинное слово №1</source>
        <translation>Column 1 is too long</translation>
    </message>
    <message>
        <source>Пустое слово №1</source>
        <translation>Column 1 is empty</translation>
    </message>
    <message>
        <source>Слишком длинное слово №2</source>
        <translation>Column 2 is too long</translation>
    </message>
    <message>
        <source>Пустое слово №2</source>
        <translation>Column 2 is empty</translation>
    </message>
</context>
<context>
    <name>DictionaryLoader</name>
    <message>
        <source>;</source>
        <translation>;</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>в файле нет пар слов с переводом</source>
        <translation>no words with translations in the file</translation>
    </message>
</context>
<context>
    <name>DictionaryRewriter</name>
    <message>
        <source>колоды Anki изменяются в Anki</source>
        <translation>Anki decks are changed in Anki</translation>
    </message>
    <message>
        <source>в файле есть байты, которые не прочесть как текст: он не изменяется, чтобы не испортить их</source>
        <translation>the file holds bytes that cannot be read as text: it is not changed, so as not to spoil them</translation>
    </message>
    <message>
        <source>документы KDE изменяются, только когда они в UTF-8</source>
        <translation>KDE documents are changed only when they are in UTF-8</translation>
    </message>
    <message>
        <source>новый текст нельзя записать в кодировке файла</source>
        <translation>the new text cannot be written in the file&apos;s encoding</translation>
    </message>
    <message>
        <source>«%1» — ссылка на другой файл: через ссылки словари не изменяются</source>
        <translation>“%1” is a link to another file: dictionaries are not changed through links</translation>
    </message>
    <message>
        <source>файла «%1» больше нет</source>
        <translation>the file “%1” is gone</translation>
    </message>
    <message>
        <source>файла «%1» нет</source>
        <translation>there is no file “%1”</translation>
    </message>
    <message>
        <source>«%1» — не обычный файл</source>
        <translation>“%1” is not a regular file</translation>
    </message>
    <message>
        <source>файл «%1» только для чтения</source>
        <translation>the file “%1” is read-only</translation>
    </message>
    <message>
        <source>файл «%1» не открывается: %2</source>
        <translation>the file “%1” cannot be opened: %2</translation>
    </message>
    <message>
        <source>файл «%1» занят другой программой</source>
        <translation>the file “%1” is in use by another program</translation>
    </message>
    <message>
        <source>файл «%1» не читается: %2</source>
        <translation>the file “%1” cannot be read: %2</translation>
    </message>
    <message>
        <source>файл «%1» изменён другой программой</source>
        <translation>the file “%1” was changed by another program</translation>
    </message>
    <message>
        <source>в папку файла «%1» нельзя писать</source>
        <translation>the folder of the file “%1” cannot be written to</translation>
    </message>
    <message>
        <source>файл «%1» не записывается: %2</source>
        <translation>the file “%1” cannot be written: %2</translation>
    </message>
    <message>
        <source>файл «%1» не записан: %2</source>
        <translation>the file “%1” was not written: %2</translation>
    </message>
    <message>
        <source>после этой правки файл читался бы иначе (кодировка, разделитель столбцов, заголовки): она не записана</source>
        <translation>after this edit the file would read otherwise (encoding, separator of the columns, headers): it was not written</translation>
    </message>
</context>
<context>
    <name>ExerciseStatus</name>
    <message>
        <source>Верно</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Слово %1 из %2 · круг %3</source>
        <translation>Word %1 of %2 · round %3</translation>
    </message>
    <message>
        <source>1–5 — выбрать ответ</source>
        <translation>1–5 — choose an answer</translation>
    </message>
    <message>
        <source>Enter — знаю, Пробел — повторить</source>
        <translation>Enter — I knew it, Space — again</translation>
    </message>
    <message>
        <source>Enter или Пробел — посмотреть</source>
        <translation>Enter or Space — show the answer</translation>
    </message>
    <message>
        <source>Enter — проверить</source>
        <translation>Enter — check</translation>
    </message>
    <message>
        <source>Enter — начать</source>
        <translation>Enter — start</translation>
    </message>
    <message>
        <source>%1 — произнести</source>
        <translation>%1 — say it again</translation>
    </message>
    <message>
        <source>Упражнение закончено</source>
        <translation>Exercise complete</translation>
    </message>
    <message>
        <source>Ответ отменён: %1</source>
        <translation>Answer undone: %1</translation>
    </message>
    <message>
        <source>Нечего отменять</source>
        <translation>Nothing to undo</translation>
    </message>
</context>
<context>
    <name>ExerciseWidgets</name>
    <message>
        <source>Следующие слова</source>
        <translation>Next words</translation>
    </message>
    <message>
        <source>Отменить ответ</source>
        <translation>Undo answer</translation>
    </message>
    <message>
        <source>Отменить последний ответ упражнения (%1)</source>
        <translation>Take back the exercise&apos;s last answer (%1)</translation>
    </message>
    <message>
        <source>Начать упражнение со следующими словами к повторению (Enter)</source>
        <translation>Start the exercise over the next words due (Enter)</translation>
    </message>
    <message>
        <source>Ещё к повторению сегодня: %1 — Enter: следующие</source>
        <translation>Still due today: %1 — Enter: the next ones</translation>
    </message>
    <message>
        <source>Начать сначала</source>
        <translation>Start over</translation>
    </message>
    <message>
        <source>Упражнение закончено
</source>
        <translation>Exercise complete
</translation>
    </message>
    <message>
        <source>Начать упражнение сначала (%1)</source>
        <translation>Start the exercise over (%1)</translation>
    </message>
    <message>
        <source>Слово</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Сообщение</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Пройдено в упражнении</source>
        <translation>Exercise progress</translation>
    </message>
</context>
<context>
    <name>ExportDialog</name>
    <message>
        <source>Экспорт слов</source>
        <translation>Export words</translation>
    </message>
    <message>
        <source>Слова упражнения: %1</source>
        <translation>Words of the exercise: %1</translation>
    </message>
    <message>
        <source>Ошибки сегодня: %1</source>
        <translation>Errors today: %1</translation>
    </message>
    <message>
        <source>Все слова папки: %1</source>
        <translation>All words of the folder: %1</translation>
    </message>
    <message>
        <source>Сохранить…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Словарь TAB (*.txt)</source>
        <translation>TAB dictionary (*.txt)</translation>
    </message>
    <message>
        <source>Таблица CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>Текст для Anki (*.txt)</source>
        <translation>Text for Anki (*.txt)</translation>
    </message>
    <message>
        <source>Словарь KDE (*.kvtml)</source>
        <translation>KDE vocabulary (*.kvtml)</translation>
    </message>
    <message>
        <source>Нет слов для экспорта</source>
        <translation>No words to export</translation>
    </message>
    <message>
        <source>слова</source>
        <translation>words</translation>
    </message>
    <message>
        <source>Слова записаны в %1</source>
        <translation>The words were written to %1</translation>
    </message>
    <message>
        <source>Пропущено слишком длинных слов и переводов: %1</source>
        <translation>Words and translations left out as too long: %1</translation>
    </message>
</context>
<context>
    <name>FolderReader</name>
    <message>
        <source>Словари не прочитаны</source>
        <translation>Dictionaries not read</translation>
    </message>
    <message>
        <source>Папка %1 изменилась или стала недоступна, пока в ней искались словари, и прочитать её целиком не удалось. Слова остались прежние.</source>
        <translation>The folder %1 changed or became unavailable while dictionaries were being looked for in it, and it could not be read in full. The words are the same as before.</translation>
    </message>
    <message>
        <source>Чтение этих словарей остановлено на ошибочной строке:</source>
        <translation>These dictionaries were read up to a faulty line:</translation>
    </message>
    <message>
        <source>%1, строка %2: %3</source>
        <translation>%1, line %2: %3</translation>
    </message>
    <message numerus="yes">
        <source>и ещё %n</source>
        <translation>
            <numerusform>and one more</numerusform>
            <numerusform>and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>Эти файлы не прочитаны:</source>
        <translation>These files were not read:</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>В этих словарях пропущены записи:</source>
        <translation>Entries left out of these dictionaries:</translation>
    </message>
    <message numerus="yes">
        <source>Ссылок за пределы папки не пройдено: %n</source>
        <translation>
            <numerusform>Not followed: one link leading out of the folder</numerusform>
            <numerusform>Not followed: %n links leading out of the folder</numerusform>
        </translation>
    </message>
    <message>
        <source>Словари прочитаны не полностью</source>
        <translation>Dictionaries read only in part</translation>
    </message>
</context>
<context>
    <name>Form</name>
    <message>
        <source>Данные были изменены</source>
        <translation>The data has been modified</translation>
    </message>
    <message>
        <source>Хотите сохранить изменения?</source>
        <translation>Do you want to save your changes?</translation>
    </message>
</context>
<context>
    <name>HelpBrowser</name>
    <message>
        <source>это не файл справки</source>
        <translation>not a help file</translation>
    </message>
    <message>
        <source>файл не найден</source>
        <translation>the file is not there</translation>
    </message>
    <message>
        <source>файл лежит вне папки справки</source>
        <translation>the file lies outside the help folder</translation>
    </message>
    <message>
        <source>не обычный файл</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>файл не удаётся открыть</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
</context>
<context>
    <name>HistoryStatistics</name>
    <message>
        <source>файл занят другой программой</source>
        <translation>the file is in use by another program</translation>
    </message>
    <message>
        <source>файл повреждён или не является базой данных</source>
        <translation>the file is damaged or is not a database</translation>
    </message>
    <message>
        <source>таблицы в файле устроены иначе</source>
        <translation>the tables in the file have another layout</translation>
    </message>
    <message>
        <source>ошибка чтения (%1)</source>
        <translation>read error (%1)</translation>
    </message>
    <message>
        <source>это не файл</source>
        <translation>it is not a file</translation>
    </message>
    <message>
        <source>нет драйвера баз данных SQLite</source>
        <translation>the SQLite database driver is missing</translation>
    </message>
    <message>
        <source>она записана более новой версией программы</source>
        <translation>it was written by a newer version of the program</translation>
    </message>
    <message>
        <source>в файле нет истории ответов</source>
        <translation>the file holds no answer history</translation>
    </message>
    <message>
        <source>в файле нет самих ответов</source>
        <translation>the file holds no answers</translation>
    </message>
    <message>
        <source>в файле нет коробок слов</source>
        <translation>the file holds no word boxes</translation>
    </message>
    <message>
        <source>файл не удаётся прочитать ни на месте, ни в копии</source>
        <translation>the file can be read neither where it is nor as a copy</translation>
    </message>
</context>
<context>
    <name>KvtmlEntries</name>
    <message>
        <source>сущности XML не поддерживаются</source>
        <translation>XML entities are not supported</translation>
    </message>
    <message>
        <source>документ XML повреждён</source>
        <translation>damaged XML document</translation>
    </message>
    <message>
        <source>не словарь KDE: один язык</source>
        <translation>not a KDE dictionary: one language</translation>
    </message>
</context>
<context>
    <name>KvtmlReader</name>
    <message>
        <source>файл слишком велик</source>
        <translation>the file is too large</translation>
    </message>
    <message>
        <source>не словарь KDE: один язык</source>
        <translation>not a KDE dictionary: one language</translation>
    </message>
    <message>
        <source>не словарь KDE</source>
        <translation>not a KDE dictionary</translation>
    </message>
    <message>
        <source>документ XML повреждён</source>
        <translation>damaged XML document</translation>
    </message>
    <message>
        <source>сущности XML не поддерживаются</source>
        <translation>XML entities are not supported</translation>
    </message>
</context>
<context>
    <name>LexDrill</name>
    <message>
        <source>Учить слова</source>
        <translation>Learn words</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Упражнения</source>
        <translation>Exercises</translation>
    </message>
    <message>
        <source> Статистика </source>
        <translation> Statistics </translation>
    </message>
    <message>
        <source>Ответы по дням, слова по коробкам
и слова с наибольшим числом ошибок</source>
        <translation>Answers per day, words per box
and the words missed most often</translation>
    </message>
    <message>
        <source>Исправить слово</source>
        <translation>Correct the word</translation>
    </message>
</context>
<context>
    <name>LoadProgressDialog</name>
    <message>
        <source>Загрузка словарей</source>
        <translation>Loading dictionaries</translation>
    </message>
    <message>
        <source>Прочитано файлов: %1 из %2</source>
        <translation>Files read: %1 of %2</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Поиск словарей...</source>
        <translation>Looking for dictionaries...</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Не удалось загрузить файл </source>
        <translation>Could not load the file </translation>
    </message>
    <message>
        <source>Обратитесь к программисту</source>
        <translation>Please contact the programmer</translation>
    </message>
    <message>
        <source>Модуль не создал своё окно.</source>
        <translation>The module did not create its window.</translation>
    </message>
    <message>
        <source>Модуль не предоставляет интерфейс %1.</source>
        <translation>The module does not provide the interface %1.</translation>
    </message>
</context>
<context>
    <name>Memorant</name>
    <message>
        <source>Memorant</source>
        <translation>Memorant</translation>
    </message>
    <message>
        <source>Не определен пользователь
Обратитесь к программисту</source>
        <translation>No user is set
Please contact the programmer</translation>
    </message>
    <message>
        <source>Не определена комманда для запуска программы OOo calc
Обратитесь к программисту</source>
        <translation>No command is set to start OOo Calc
Please contact the programmer</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Выход</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>&amp;Учить слова</source>
        <translation>&amp;Learn words</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About Memorant</translation>
    </message>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Упражнения</source>
        <translation>&amp;Exercises</translation>
    </message>
    <message>
        <source>&amp;Сервис</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&lt;h3&gt;Memorant %1&lt;/h3&gt;&lt;p&gt;Программа для запоминания иностранных слов: выбор перевода из пяти, вспоминание с проверкой и набор всех переводов слова.&lt;/p&gt;&lt;p&gt;© 2026 Команда Memorant&lt;/p&gt;&lt;p&gt;Сайт программы: &lt;a href=&quot;https://memorant.example.org/&quot;&gt;memorant.example.org&lt;/a&gt;&lt;br&gt;Поддержка: &lt;a href=&quot;mailto:support@memorant.example.org&quot;&gt;support@memorant.example.org&lt;/a&gt;&lt;/p&gt;</source>
        <translation>&lt;h3&gt;Memorant %1&lt;/h3&gt;&lt;p&gt;A program for memorising foreign words: pick the translation out of five, recall a word and check yourself, and type every translation of a word.&lt;/p&gt;&lt;p&gt;© 2026 The Memorant team&lt;/p&gt;&lt;p&gt;Website: &lt;a href=&quot;https://memorant.example.org/&quot;&gt;memorant.example.org&lt;/a&gt;&lt;br&gt;Support: &lt;a href=&quot;mailto:support@memorant.example.org&quot;&gt;support@memorant.example.org&lt;/a&gt;&lt;/p&gt;</translation>
    </message>
    <message>
        <source>Не удалось открыть справку </source>
        <translation>Could not open the help page </translation>
    </message>
</context>
<context>
    <name>NearMiss</name>
    <message>
        <source>Заглавные и строчные буквы</source>
        <translation>Check upper and lower case</translation>
    </message>
    <message>
        <source>Лишние пробелы</source>
        <translation>Extra spaces</translation>
    </message>
    <message>
        <source>Лишние пробелы, заглавные и строчные буквы</source>
        <translation>Extra spaces; check upper and lower case</translation>
    </message>
    <message>
        <source>Только ё</source>
        <translation>Only ё</translation>
    </message>
    <message>
        <source>Только ударение</source>
        <translation>Only the accent</translation>
    </message>
    <message>
        <source>Артикль</source>
        <translation>Article</translation>
    </message>
    <message>
        <source>Звучит так же</source>
        <translation>Sounds the same</translation>
    </message>
</context>
<context>
    <name>News</name>
    <message>
        <source>Новости программы</source>
        <translation>News</translation>
    </message>
    <message>
        <source>Уведомлять о выходах новых версий программы</source>
        <translation>Notify me of new versions</translation>
    </message>
    <message>
        <source>Уведомлять о новостях сайта</source>
        <translation>Notify me of website news</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>QMessageBox</name>
    <message>
        <source>Да</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Нет</source>
        <translation>No</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Удаление</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>QuizStep</name>
    <message>
        <source>Неверно
Правильно - </source>
        <translation>Wrong
Right: </translation>
    </message>
    <message>
        <source>Спасибо, но такой вариант перевода уже был введен.
Для этого слова имеется еще вариант перевода, введите его</source>
        <translation>Thanks, but you have typed that one already.
This word has another translation: type it</translation>
    </message>
    <message>
        <source>Правильно, но для этого слова имеется еще вариант перевода, введите его</source>
        <translation>Right, but this word has another translation: type it too</translation>
    </message>
    <message>
        <source>Введено: %1
</source>
        <translation>Typed: %1
</translation>
    </message>
</context>
<context>
    <name>RecordRewrite</name>
    <message>
        <source>пустое слово</source>
        <translation>empty word</translation>
    </message>
    <message>
        <source>«%1»: точка с запятой разделяет варианты и не может быть частью слова</source>
        <translation>“%1”: a semicolon separates variants and cannot be part of a word</translation>
    </message>
    <message>
        <source>«%1»: в слове не может быть табуляции, перевода строки и других управляющих знаков, а по его краям — пробелов</source>
        <translation>“%1”: a word cannot hold tabs, line breaks or other control characters, nor spaces at its ends</translation>
    </message>
    <message>
        <source>«%1» нельзя записать в кодировке файла</source>
        <translation>“%1” cannot be written in the file&apos;s encoding</translation>
    </message>
    <message>
        <source>«%1»: длиннее %2 знаков</source>
        <translation>“%1”: longer than %2 characters</translation>
    </message>
    <message>
        <source>«%1»: нет перевода</source>
        <translation>“%1”: no translation</translation>
    </message>
    <message>
        <source>слова «%1» нет в записи %2: файл изменён?</source>
        <translation>the word “%1” is not in record %2: was the file changed?</translation>
    </message>
    <message>
        <source>«%1»: в этом файле это прочлось бы иначе</source>
        <translation>“%1”: this file would read it otherwise</translation>
    </message>
</context>
<context>
    <name>RetentionPreview</name>
    <message>
        <source>Повторений за %1 дней: считается...</source>
        <translation>Reviews in %1 days: counting...</translation>
    </message>
    <message>
        <source>Повторений за %1 дней: ответов ещё нет</source>
        <translation>Reviews in %1 days: no answers yet</translation>
    </message>
    <message>
        <source>Повторений за %1 дней: историю ответов не удалось прочитать</source>
        <translation>Reviews in %1 days: the answer history could not be read</translation>
    </message>
    <message>
        <source>Повторений за %1 дней: %2</source>
        <translation>Reviews in %1 days: %2</translation>
    </message>
    <message>
        <source>Повторений за %1 дней: %2 → %3</source>
        <translation>Reviews in %1 days: %2 → %3</translation>
    </message>
</context>
<context>
    <name>SettingsDialog</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Как в системе</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>Шрифт:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Размер шрифта:</source>
        <translation>Font size:</translation>
    </message>
    <message>
        <source>Оформление:</source>
        <translation>Style:</translation>
    </message>
    <message>
        <source>Язык интерфейса:</source>
        <translation>Language:</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Не удалось сохранить настройки в %1</source>
        <translation>Could not save the settings to %1</translation>
    </message>
    <message>
        <source>Открывать последнюю папку при запуске</source>
        <translation>Open the last folder at start</translation>
    </message>
    <message>
        <source>Произношение</source>
        <translation>Pronunciation</translation>
    </message>
    <message>
        <source>Произносить слова, для которых нет записи</source>
        <translation>Speak words that have no recording</translation>
    </message>
    <message>
        <source>Язык слов</source>
        <translation>Language of words</translation>
    </message>
    <message>
        <source>Язык переводов</source>
        <translation>Language of translations</translation>
    </message>
    <message>
        <source>автоматически</source>
        <translation>automatic</translation>
    </message>
    <message>
        <source>не произносить</source>
        <translation>don&apos;t speak</translation>
    </message>
    <message>
        <source>Автоматически: кириллица - русский голос, латиница - английский,
другое письмо - голос этого письма, если он установлен</source>
        <translation>Automatic: Cyrillic gets a Russian voice, Latin an English one,
other scripts the voice for that script, if installed</translation>
    </message>
    <message>
        <source>Уведомлять о выходах новых версий программы</source>
        <translation>Notify me of new versions</translation>
    </message>
    <message>
        <source>Уведомлять о новостях сайта</source>
        <translation>Notify me of website news</translation>
    </message>
    <message>
        <source>Произношение изменится сразу после сохранения, со следующего слова.</source>
        <translation>Pronunciation changes as soon as the settings are saved, from the next word on.</translation>
    </message>
    <message>
        <source>Шрифт, его размер, оформление, язык, новости и открытие последней папки изменятся при следующем запуске программы.</source>
        <translation>The font, its size, the style, the language, the news and opening the last folder change the next time Memorant starts.</translation>
    </message>
    <message>
        <source>Ввод перевода</source>
        <translation>Typing translations</translation>
    </message>
    <message>
        <source>Не различать заглавные и строчные буквы</source>
        <translation>Ignore upper and lower case</translation>
    </message>
    <message>
        <source>Считать е и ё одной буквой</source>
        <translation>Treat е and ё as one letter</translation>
    </message>
    <message>
        <source>Не учитывать пробелы в начале и в конце</source>
        <translation>Ignore spaces at the start and the end</translation>
    </message>
    <message>
        <source>Повторение</source>
        <translation>Review</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>Слово возвращается к повторению, когда вероятность вспомнить его падает до этой доли. Чем она выше, тем больше повторений, зато меньше забытых слов; чем ниже, тем реже повторения, но больше слов забывается. Изменится при следующем выборе слов.</source>
        <translation>A word comes back for review when the chance of recalling it falls to this share. The higher it is, the more reviews, but the fewer words forgotten; the lower, the fewer reviews, but the more words forgotten. Takes effect the next time words are chosen.</translation>
    </message>
    <message>
        <source>Желаемая доля вспоминаемых слов</source>
        <translation>Desired share of words recalled</translation>
    </message>
    <message>
        <source>Настройки сохранены. Произношение и ввод перевода изменятся со следующего слова, доля вспоминаемых слов — при следующем выборе слов, остальное — при следующем запуске программы.</source>
        <translation>Settings saved. Pronunciation and typing change from the next word on, the share of words recalled the next time words are chosen, everything else the next time Memorant starts.</translation>
    </message>
    <message>
        <source>Шрифт</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>Размер шрифта</source>
        <translation>Font size</translation>
    </message>
    <message>
        <source>Оформление</source>
        <translation>Style</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Прощать ошибку только в ударении или диакритическом знаке</source>
        <translation>Forgive a mistake only in an accent or a diacritic</translation>
    </message>
    <message>
        <source>Прощать пропущенный артикль</source>
        <translation>Forgive a missing article</translation>
    </message>
</context>
<context>
    <name>StatisticsWindow</name>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Ответы за последние 30 дней</source>
        <translation>Answers over the last 30 days</translation>
    </message>
    <message>
        <source>Коробка %1</source>
        <translation>Box %1</translation>
    </message>
    <message>
        <source>К повторению сегодня</source>
        <translation>Due today</translation>
    </message>
    <message>
        <source>Всего ответов</source>
        <translation>Answers in all</translation>
    </message>
    <message>
        <source>Чаще всего ошибки</source>
        <translation>Most often missed</translation>
    </message>
    <message>
        <source>Слово</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Направление</source>
        <translation>Direction</translation>
    </message>
    <message>
        <source>Ошибок</source>
        <translation>Mistakes</translation>
    </message>
    <message>
        <source>Историю ответов не удалось прочитать полностью: %1</source>
        <translation>The answer history could not be read in full: %1</translation>
    </message>
    <message>
        <source>Ответов пока нет.</source>
        <translation>No answers yet.</translation>
    </message>
    <message>
        <source>Ответы</source>
        <translation>Answers</translation>
    </message>
    <message>
        <source>Слова, верные с первого ответа за день, %</source>
        <translation>Words right at their first answer of the day, %</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>прямое</source>
        <translation>forward</translation>
    </message>
    <message>
        <source>обратное</source>
        <translation>back</translation>
    </message>
    <message>
        <source>Чтение истории ответов...</source>
        <translation>Reading the answer history...</translation>
    </message>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Прогноз повторений на 30 дней</source>
        <translation>Reviews forecast for 30 days</translation>
    </message>
    <message>
        <source>Коробки — по устойчивости памяти: до 2 дней, 2–4, 4–8, 8–16, от 16 дней</source>
        <translation>Boxes by the stability of memory: under 2 days, 2–4, 4–8, 8–16, 16 days or more</translation>
    </message>
    <message>
        <source>Средняя вероятность вспомнить сегодня слова, выученные за всё время: %1</source>
        <translation>Average chance of recalling today the words learnt so far: %1</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>Доля верных ответов на слова к повторению за 30 дней: %1 (желаемая %2)</source>
        <translation>Share of due words answered right in 30 days: %1 (desired %2)</translation>
    </message>
    <message>
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message>
        <source>Слова к повторению</source>
        <translation>Words due</translation>
    </message>
    <message>
        <source>Слова</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>За %1 дней ответов нет</source>
        <translation>No answers in the last %1 days</translation>
    </message>
    <message numerus="yes">
        <source>За %1 дней: ответов %2, с первого раза %3 %</source>
        <translation>
            <numerusform>Last %1 days: %2 answer, %3 % right at the first attempt</numerusform>
            <numerusform>Last %1 days: %2 answers, %3 % right at the first attempt</numerusform>
        </translation>
    </message>
    <message>
        <source>В следующие %1 дней повторять нечего</source>
        <translation>Nothing to review in the next %1 days</translation>
    </message>
    <message numerus="yes">
        <source>В следующие %1 дней: слов к повторению %2, больше всего %3 — %4</source>
        <translation>
            <numerusform>Next %1 days: %2 word to review, at most %3 on %4</numerusform>
            <numerusform>Next %1 days: %2 words to review, at most %3 on %4</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ThreadNews</name>
    <message>
        <source>&lt;tr&gt;&lt;td ALIGN=&quot;center&quot;&gt;Выход новых версий&lt;/td&gt;</source>
        <translation>&lt;tr&gt;&lt;td ALIGN=&quot;center&quot;&gt;New versions&lt;/td&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td ALIGN=&quot;center&quot;&gt;Новости сайта&lt;/td&gt;</source>
        <translation>&lt;tr&gt;&lt;td ALIGN=&quot;center&quot;&gt;Website news&lt;/td&gt;</translation>
    </message>
</context>
<context>
    <name>WordEditing</name>
    <message>
        <source>Слово не исправить</source>
        <translation>The word cannot be corrected</translation>
    </message>
    <message>
        <source>Исправить слово</source>
        <translation>Correct the word</translation>
    </message>
    <message>
        <source>Слово не исправлено</source>
        <translation>The word was not corrected</translation>
    </message>
</context>
<context>
    <name>WordEditor</name>
    <message>
        <source>Новые слова.txt</source>
        <translation>New words.txt</translation>
    </message>
    <message>
        <source>Неизвестно, из какого словаря это слово</source>
        <translation>It is not known which dictionary this word came from</translation>
    </message>
    <message>
        <source>Колоды Anki изменяются в Anki</source>
        <translation>Anki decks are changed in Anki</translation>
    </message>
    <message>
        <source>Файл «%1» изменён другой программой. Он не изменён, словари прочитаны заново: повторите правку.</source>
        <translation>The file “%1” was changed by another program. It was left as it is and the dictionaries were read again: make the edit again.</translation>
    </message>
    <message>
        <source>Файл «%1» изменён другой программой: правка не отменена и не повторена.</source>
        <translation>The file “%1” was changed by another program: the edit was neither undone nor redone.</translation>
    </message>
    <message>
        <source>Файл «%1» не записан: %2</source>
        <translation>The file “%1” was not written: %2</translation>
    </message>
    <message>
        <source>Исправление слова «%1»</source>
        <translation>Correcting the word “%1”</translation>
    </message>
    <message>
        <source>Переводы слова «%1»</source>
        <translation>Translations of the word “%1”</translation>
    </message>
    <message>
        <source>Удаление слова «%1»</source>
        <translation>Deleting the word “%1”</translation>
    </message>
    <message>
        <source>Файл «%1» не из этой папки словарей</source>
        <translation>The file “%1” is not in this folder of dictionaries</translation>
    </message>
    <message>
        <source>Новое слово «%1»</source>
        <translation>New word “%1”</translation>
    </message>
</context>
<context>
    <name>WordEdits</name>
    <message>
        <source>слово не может быть пустым</source>
        <translation>a word cannot be empty</translation>
    </message>
    <message>
        <source>слово длиннее 100 знаков</source>
        <translation>the word is longer than 100 characters</translation>
    </message>
    <message>
        <source>в слове не может быть «%1», табуляции и переносов строки</source>
        <translation>a word cannot hold “%1”, tabs or line breaks</translation>
    </message>
    <message>
        <source>не известно, из какого файла это слово</source>
        <translation>it is not known which file this word came from</translation>
    </message>
    <message>
        <source>колоды Anki изменяются в Anki</source>
        <translation>Anki decks are changed in Anki</translation>
    </message>
    <message>
        <source>у слова должен быть хотя бы один перевод</source>
        <translation>a word needs at least one translation</translation>
    </message>
    <message>
        <source>не выбран файл для нового слова</source>
        <translation>no file is chosen for the new word</translation>
    </message>
</context>
<context>
    <name>WordEntryDialog</name>
    <message>
        <source>Переводы через точку с запятой</source>
        <translation>Translations separated by semicolons</translation>
    </message>
    <message>
        <source>&amp;Слово:</source>
        <translation>&amp;Word:</translation>
    </message>
    <message>
        <source>&amp;Переводы:</source>
        <translation>&amp;Translations:</translation>
    </message>
    <message>
        <source>Новый словарь в папке</source>
        <translation>A new dictionary in the folder</translation>
    </message>
    <message>
        <source>&amp;Записать в:</source>
        <translation>&amp;Write to:</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>WordPairs</name>
    <message numerus="yes">
        <source>пропущено записей длиннее 100 знаков: %n, первая — запись %1</source>
        <translation>
            <numerusform>one entry longer than 100 characters left out, entry %1</numerusform>
            <numerusform>%n entries longer than 100 characters left out, the first is entry %1</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>пропущено записей длиннее 100 знаков: %n, первая — в строке %1</source>
        <translation>
            <numerusform>one entry longer than 100 characters left out, on line %1</numerusform>
            <numerusform>%n entries longer than 100 characters left out, the first on line %1</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>WordTableModel</name>
    <message>
        <source>Слово</source>
        <translation>Word</translation>
    </message>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Словарь открыт только для чтения</source>
        <translation>The dictionary is open for reading only</translation>
    </message>
    <message>
        <source>Слово не может быть пустым</source>
        <translation>The word cannot be empty</translation>
    </message>
    <message>
        <source>У слова должен быть хотя бы один перевод</source>
        <translation>A word needs at least one translation</translation>
    </message>
</context>
<context>
    <name>Words</name>
    <message>
        <source>Словари</source>
        <translation>Dictionaries</translation>
    </message>
    <message>
        <source>Текущая папка</source>
        <translation>Current folder</translation>
    </message>
    <message>
        <source> Обзор ... </source>
        <translation> Browse... </translation>
    </message>
    <message>
        <source>Выбрать папку со словарями</source>
        <translation>Choose the dictionary folder</translation>
    </message>
    <message>
        <source>Количество словарей</source>
        <translation>Number of dictionaries</translation>
    </message>
    <message>
        <source>Количество слов</source>
        <translation>Number of words</translation>
    </message>
    <message>
        <source>в прямом направлении</source>
        <translation>forward</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Посмотреть словарь</source>
        <translation>View the dictionary</translation>
    </message>
    <message>
        <source>в обратном направлении</source>
        <translation>reverse</translation>
    </message>
    <message>
        <source>Максимальное количество слов в упражнении</source>
        <translation>Maximum words per exercise</translation>
    </message>
    <message>
        <source>Количество слов, участвующих в упражнении
Если поле пустое, то равно количеству слов в словаре</source>
        <translation>How many words the exercises use
Leave it empty to use every word of the dictionaries</translation>
    </message>
    <message>
        <source>Посмотреть список слов,
участвующих в упражнениях</source>
        <translation>View the words
the exercises use</translation>
    </message>
    <message>
        <source>Обновить</source>
        <translation>Refresh</translation>
    </message>
    <message>
        <source>Обновить список слов,
участвующих в упражнениях</source>
        <translation>Choose the words
for the exercises again</translation>
    </message>
    <message>
        <source>Повторить о&amp;шибки</source>
        <translation>Re&amp;peat errors</translation>
    </message>
    <message>
        <source>Упражнение по словам, в которых сегодня были ошибки
в выбранном направлении (Ctrl+E)</source>
        <translation>An exercise of the words answered wrong today
in the chosen direction (Ctrl+E)</translation>
    </message>
    <message>
        <source>Сегодня ошибок нет</source>
        <translation>No mistakes today</translation>
    </message>
    <message>
        <source>Направление перевода</source>
        <translation>Translation direction</translation>
    </message>
    <message>
        <source>&amp;В прямом направлении</source>
        <translation>For&amp;ward</translation>
    </message>
    <message>
        <source>Сортировка слов</source>
        <translation>Word order</translation>
    </message>
    <message>
        <source>Вразброс</source>
        <translation>Random</translation>
    </message>
    <message>
        <source>В прямом направлении</source>
        <translation>In dictionary order</translation>
    </message>
    <message>
        <source>В обратном направлении</source>
        <translation>In reverse order</translation>
    </message>
    <message>
        <source>Выберите папку со словарями</source>
        <translation>Choose the dictionary folder</translation>
    </message>
    <message>
        <source>Не предусмотренное программой сортировка слов
Обратитесь к разработчику</source>
        <translation>Unknown word order
Please contact the developer</translation>
    </message>
    <message>
        <source>Не предусмотренное программой направление перевода
Обратитесь к разработчику</source>
        <translation>Unknown translation direction
Please contact the developer</translation>
    </message>
    <message>
        <source>Общее количество изучаемых слов: </source>
        <translation>Words practised: </translation>
    </message>
    <message>
        <source>
Количество слов, верных с первого ответа за день: </source>
        <translation>
Words right at their first answer of the day: </translation>
    </message>
    <message>
        <source>Просмотр словаря, прямой перевод</source>
        <translation>Dictionary, forward</translation>
    </message>
    <message>
        <source>Просмотр словаря, обратный перевод</source>
        <translation>Dictionary, reverse</translation>
    </message>
    <message>
        <source>Просмотр словаря, участвующего в упражнениях</source>
        <translation>Words in the exercises</translation>
    </message>
    <message>
        <source>Сначала к повторению</source>
        <translation>Due for review first</translation>
    </message>
    <message>
        <source>Сначала слова, которые пора повторить,
затем новые, затем остальные</source>
        <translation>Words due for review first,
then new words, then the rest</translation>
    </message>
    <message>
        <source>История ответов</source>
        <translation>Answer history</translation>
    </message>
    <message>
        <source>В &amp;обратном направлении</source>
        <translation>&amp;Reverse</translation>
    </message>
    <message>
        <source>В о&amp;боих направлениях</source>
        <translation>&amp;Both directions</translation>
    </message>
    <message>
        <source>Слова обоих словарей вперемешку;
слово, спрошенное сегодня в одну сторону,
в другую сегодня не спрашивается</source>
        <translation>Words of both dictionaries mixed;
a word asked one way today
is not asked the other way today</translation>
    </message>
    <message>
        <source>К повторению сегодня: %1</source>
        <translation>Due today: %1</translation>
    </message>
    <message>
        <source>Звук недоступен: нет устройства вывода</source>
        <translation>No sound: there is no audio output</translation>
    </message>
    <message>
        <source>Количество слов в прямом направлении</source>
        <translation>Words in the forward direction</translation>
    </message>
    <message>
        <source>Посмотреть словарь в прямом направлении</source>
        <translation>View the forward dictionary</translation>
    </message>
    <message>
        <source>Количество слов в обратном направлении</source>
        <translation>Words in the reverse direction</translation>
    </message>
    <message>
        <source>Посмотреть словарь в обратном направлении</source>
        <translation>View the reverse dictionary</translation>
    </message>
    <message>
        <source>Посмотреть слова упражнения</source>
        <translation>View the exercise&apos;s words</translation>
    </message>
    <message>
        <source>Сортировка в прямом направлении</source>
        <translation>Sort in dictionary order</translation>
    </message>
    <message>
        <source>Сортировка в обратном направлении</source>
        <translation>Sort in reverse order</translation>
    </message>
    <message>
        <source>&amp;Экспорт…</source>
        <translation>E&amp;xport…</translation>
    </message>
    <message>
        <source>Записать слова упражнения, сегодняшние ошибки или всю папку
для другой программы: TAB, CSV, Anki, KDE</source>
        <translation>Write the words of the exercise, today&apos;s errors or the whole folder
for another program: TAB, CSV, Anki, KDE</translation>
    </message>
</context>
<context>
    <name>WordsRemember</name>
    <message>
        <source>Упражнение &quot;Вспомнить слово&quot;</source>
        <translation>Exercise: recall the word</translation>
    </message>
    <message>
        <source>Кнопка &quot;Посмотреть/Далее&quot;
Соответсвует клавише &quot;Enter&quot;</source>
        <translation>&quot;Show/Next&quot; button
Same as the Enter key</translation>
    </message>
    <message>
        <source>Кнопка &quot;Посмотреть/Надо повторить&quot;
Соответсвует клавише &quot;Пробел&quot;</source>
        <translation>&quot;Show/Again&quot; button
Same as the Space key</translation>
    </message>
    <message>
        <source>Посмотреть</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Далее</source>
        <translation>Next</translation>
    </message>
    <message>
        <source>Надо повторить</source>
        <translation>Again</translation>
    </message>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>клавиша Enter</source>
        <translation>Enter key</translation>
    </message>
    <message>
        <source>клавиша Пробел</source>
        <translation>Space key</translation>
    </message>
    <message>
        <source>Посмотреть (Enter)</source>
        <translation>Show (Enter)</translation>
    </message>
    <message>
        <source>Посмотреть (Пробел)</source>
        <translation>Show (Space)</translation>
    </message>
    <message>
        <source>Перевод: %1</source>
        <translation>Translation: %1</translation>
    </message>
    <message>
        <source>Вспомнить</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source> Вспомнить </source>
        <translation> Recall </translation>
    </message>
    <message>
        <source>Начать упражнение &quot;Вспомнить&quot;</source>
        <translation>Start the &quot;Recall&quot; exercise</translation>
    </message>
</context>
<context>
    <name>WordsSelect</name>
    <message>
        <source>Упражнение &quot;Выбор слова&quot;</source>
        <translation>Exercise: choose the translation</translation>
    </message>
    <message>
        <source>Выберите перевод слова</source>
        <translation>Choose the translation</translation>
    </message>
    <message>
        <source>Неверно
Правильно - %1</source>
        <translation>Wrong
Right: %1</translation>
    </message>
    <message>
        <source>%1. Ответы: %2</source>
        <translation>%1. Answers: %2</translation>
    </message>
    <message>
        <source>Верно</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Неверно. Правильно: %1, клавиша %2</source>
        <translation>Wrong. Right: %1, key %2</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Choose</translation>
    </message>
    <message>
        <source> Выбрать </source>
        <translation> Choose </translation>
    </message>
    <message>
        <source>Начать упражнение &quot;Выбрать&quot;</source>
        <translation>Start the &quot;Choose&quot; exercise</translation>
    </message>
</context>
<context>
    <name>WordsView</name>
    <message>
        <source>Просмотр словаря</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <source>Слово или перевод</source>
        <translation>A word or a translation</translation>
    </message>
    <message>
        <source>&amp;Найти:</source>
        <translation>&amp;Find:</translation>
    </message>
    <message>
        <source>Добавить слово</source>
        <translation>Add a word</translation>
    </message>
    <message>
        <source>Удалить слово</source>
        <translation>Delete the word</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
    <message>
        <source>Словарь не изменён</source>
        <translation>The dictionary was not changed</translation>
    </message>
    <message>
        <source>Новое слово</source>
        <translation>New word</translation>
    </message>
    <message>
        <source>Удалить слово «%1» из словаря?</source>
        <translation>Delete the word “%1” from the dictionary?</translation>
    </message>
</context>
<context>
    <name>WordsWrite</name>
    <message>
        <source>Упражнение &quot;Написание слова&quot;</source>
        <translation>Exercise: type the translation</translation>
    </message>
    <message>
        <source>Введите перевод слова</source>
        <translation>Type the translation</translation>
    </message>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Верно</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Написать</source>
        <translation>Type</translation>
    </message>
    <message>
        <source> Написать </source>
        <translation> Type </translation>
    </message>
    <message>
        <source>Начать упражнение &quot;Написать&quot;</source>
        <translation>Start the &quot;Type&quot; exercise</translation>
    </message>
    <message>
        <source>Я был прав</source>
        <translation>I was right</translation>
    </message>
    <message>
        <source>Засчитать последний ответ как верный (%1)</source>
        <translation>Count the last answer as right (%1)</translation>
    </message>
    <message>
        <source>Ответ уже записан, засчитать его нельзя</source>
        <translation>The answer is recorded already and cannot be counted as right</translation>
    </message>
    <message>
        <source>Засчитано как верное: %1</source>
        <translation>Counted as right: %1</translation>
    </message>
</context>
</TS>
