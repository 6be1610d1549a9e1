#!/usr/bin/python3
"""The trainer as a screen reader meets it: through the accessibility bus only.

    screenreader.py --language ru|en --pid <program> --dictionary <folder>/words.txt

Walks the accessible tree from the desktop to the running program, checks the names of the
settings tab's fields and buttons, looks for controls without a name, starts the choice exercise,
reads the word, gives a wrong answer by its digit key and checks what the program tells about it:
the texts and descriptions as they are read, and the events a screen reader speaks from.

Every check is made and reported, also after one has failed; the run stops early only when the
program cannot be reached or driven any further. Exit status: 0 every check passed, 1 a check
failed, 2 the program could not be driven.
"""

import argparse
import os
import re
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

# What the program shows and says, per interface language: every expected text is here.
EXPECTED = {
    "ru": {
        "trainer": "Учить слова",
        "start": " Выбрать ",
        "fields": [
            "Текущая папка",
            "Количество словарей",
            "Количество слов в прямом направлении",
            "Количество слов в обратном направлении",
            "Максимальное количество слов в упражнении",
        ],
        "viewButtons": [
            "Посмотреть словарь в прямом направлении",
            "Посмотреть словарь в обратном направлении",
            "Посмотреть слова упражнения",
        ],
        "word": "Слово",
        "message": "Сообщение",
        "key": "клавиша {}",
        "wrongMark": "неверный ответ",
        "rightMark": "правильный ответ",
        "wrongMessage": "Неверно",
    },
    "en": {
        "trainer": "Learn words",
        "start": " Choose ",
        "fields": [
            "Current folder",
            "Number of dictionaries",
            "Words in the forward direction",
            "Words in the reverse direction",
            "Maximum words per exercise",
        ],
        "viewButtons": [
            "View the forward dictionary",
            "View the reverse dictionary",
            "View the exercise's words",
        ],
        "word": "Word",
        "message": "Message",
        "key": "key {}",
        "wrongMark": "wrong answer",
        "rightMark": "right answer",
        "wrongMessage": "Wrong",
    },
}

# What the settings tab's fields (in the order above) read once the folder is in: the folder,
# one dictionary, as many words each way as the dictionary has pairs (all translations differ),
# and the exercise's size, which is the learner's.
FIELD_VALUES = ("folder", "1", "pairs", "pairs", None)

DEADLINE_S = 60.0
# How long one call into the program may take, and one into a program that has just started: a
# busy machine answers late, and a call that gives up too early fails the run.
CALL_TIMEOUT_MS = 30000
STARTUP_TIMEOUT_MS = 60000
POLL_S = 0.05
RETRY_S = 1.0
CHOICES = 5

TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT}
# Controls that take a value: two of them under one name cannot be told apart by ear.
FIELD_ROLES = TEXT_ROLES | {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_SLIDER}
# Roles a listener acts on or reads as a control: each needs a name of its own.
CONTROL_ROLES = FIELD_ROLES | {
    pyatspi.ROLE_PUSH_BUTTON,
    pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_LIST,
    pyatspi.ROLE_TABLE,
    pyatspi.ROLE_TREE,
    pyatspi.ROLE_TREE_TABLE,
    pyatspi.ROLE_LINK,
    pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_PROGRESS_BAR,
    pyatspi.ROLE_CHART,
    pyatspi.ROLE_IMAGE,
}

FOCUSED = "object:state-changed:focused"
TEXT_INSERTED = "object:text-changed:insert"
DESCRIPTION_CHANGED = "object:property-change:accessible-description"
EVENT_TYPES = (
    "object:text-changed",
    "object:property-change:accessible-name",
    DESCRIPTION_CHANGED,
    # Last: once the program reports these, it has taken in the ones before.
    FOCUSED,
)


class Unreachable(Exception):
    """The program cannot be driven any further; the run stops."""


class Run:
    def __init__(self, language, pid, dictionary):
        self.text = EXPECTED[language]
        self.pid = pid
        self.folder = os.path.dirname(os.path.abspath(dictionary))
        self.pairs = read_pairs(dictionary)
        self.failures = []
        self.events = []
        self.context = GLib.MainContext.default()

    # --- reporting ---------------------------------------------------------------------------

    def check(self, ok, what, detail=""):
        print(("ok    " if ok else "FAIL  ") + what + (f": {detail}" if detail and not ok else ""))
        if not ok:
            self.failures.append(what)
        return ok

    @staticmethod
    def note(text):
        print("      " + text)

    # --- the event loop ----------------------------------------------------------------------

    def pump(self):
        while self.context.iteration(False):
            pass

    def wait(self, condition, what):
        """Polls condition, with the events dispatched in between, until it gives a true value
        (returned) or the deadline passes (None)."""
        end = time.monotonic() + DEADLINE_S
        while True:
            self.pump()
            try:
                result = condition()
            except GLib.Error:
                result = None
            if result:
                return result
            if not program_alive(self.pid):
                raise Unreachable(f"the program ended while waiting for {what}")
            if time.monotonic() > end:
                return None
            time.sleep(POLL_S)

    def on_event(self, event):
        # Only kept here: anything asked of the program is asked outside the callback.
        self.events.append(
            {
                "type": event.type,
                "source": event.source,
                "detail1": event.detail1,
                "data": event.any_data,
            }
        )

    def events_since(self, index, kind, source):
        return [
            e
            for e in self.events[index:]
            if e["type"].startswith(kind) and (source is None or e["source"] == source)
        ]

    # --- the run -----------------------------------------------------------------------------

    def register_listeners(self, again=False):
        for kind in EVENT_TYPES:
            if again:
                pyatspi.Registry.deregisterEventListener(self.on_event, kind)
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def application(self):
        for app in children(pyatspi.Registry.getDesktop(0)):
            try:
                if app.get_process_id() == self.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def run(self):
        # Before the program is there, so that it knows of them from its start.
        self.register_listeners()

        app = self.wait(self.application, "the program on the desktop")
        if not app:
            apps = [describe(a) for a in children(pyatspi.Registry.getDesktop(0))]
            raise Unreachable(
                f"the program (process {self.pid}) is not on the desktop after "
                f"{DEADLINE_S:.0f} s; the desktop holds: {apps or 'nothing'}"
            )
        self.note(f"desktop > {describe(app)}")
        for window in children(app):
            self.note(f"  window: {describe(window)}")

        trainer = self.wait(
            lambda: first(
                app, lambda o: is_role(o, pyatspi.ROLE_FRAME) and o.name == self.text["trainer"]
            ),
            "the trainer's window",
        )
        if not trainer:
            raise Unreachable(f"no window named {self.text['trainer']!r} in the program")
        self.note(f"trainer: {path_of(trainer, app)}")

        # The folder is read once the window shows; its path in a field tells it is in.
        loaded = self.wait(
            lambda: first(trainer, lambda o: is_text(o) and text_of(o) == self.folder),
            "the dictionary folder",
        )
        if not loaded:
            raise Unreachable(f"no field of the trainer shows the folder {self.folder}")

        self.settings_tab(trainer)
        self.audit(trainer, "settings tab")
        self.probe_events(trainer)
        self.choice_exercise(trainer)

    def settings_tab(self, trainer):
        fields = [o for o in descendants(trainer) if is_text(o)]
        named = ", ".join(repr(o.name) for o in fields)
        for name, value in zip(self.text["fields"], FIELD_VALUES):
            found = [o for o in fields if o.name == name]
            if not self.check(
                len(found) == 1,
                f"settings tab: a field named {name!r}",
                f"{len(found)} such; the tab's fields are named {named}",
            ):
                continue
            if value is not None:
                wanted = {"folder": self.folder, "pairs": str(len(self.pairs))}.get(value, value)
                shown = text_of(found[0])
                self.check(
                    shown == wanted,
                    f"settings tab: {name!r} reads {wanted!r}",
                    f"it reads {shown!r}",
                )

        buttons = [o for o in descendants(trainer) if is_button(o)]
        named = ", ".join(repr(o.name) for o in buttons)
        for name in self.text["viewButtons"]:
            found = [o for o in buttons if o.name == name]
            self.check(
                len(found) == 1,
                f"settings tab: a button named {name!r}",
                f"{len(found)} such; the tab's buttons are named {named}",
            )
        dots = [path_of(o, trainer) for o in buttons if o.name.strip() == "..."]
        self.check(
            not dots, 'settings tab: no button is read by its caption "..."', "; ".join(dots)
        )

    def audit(self, trainer, where):
        """Every control and every focusable object on screen has a name, so has every text of
        several lines or that takes input, and no two fields share one."""
        nameless = []
        fields = {}
        shared = []
        for o, path in walk(trainer):
            if not showing(o):
                continue
            if o.getRole() in FIELD_ROLES and o.name.strip():
                if o.name in fields:
                    shared.append(f"{o.name!r}: {fields[o.name]} and {path}")
                else:
                    fields[o.name] = path
            if o.name.strip():
                continue
            states = o.getState()
            text_bearing = has_text(o) and (
                states.contains(pyatspi.STATE_EDITABLE) or states.contains(pyatspi.STATE_MULTI_LINE)
            )
            if (
                o.getRole() in CONTROL_ROLES
                or states.contains(pyatspi.STATE_FOCUSABLE)
                or text_bearing
            ):
                nameless.append(f"{o.getRoleName()} at {path}")
        indent = "\n        "
        self.check(
            not nameless,
            f"{where}: every control and text on screen has a name",
            f"{len(nameless)} without:{indent}" + indent.join(nameless),
        )
        self.check(not shared, f"{where}: no two fields share a name", indent + indent.join(shared))

    def probe_events(self, trainer):
        """Moves the focus to and fro between two buttons until the program reports a move: it
        then sends this client's events."""
        start = self.start_button(trainer)
        other = first(
            trainer,
            lambda o: is_button(o)
            and o.getState().contains(pyatspi.STATE_FOCUSABLE)
            and o != start,
        )
        targets = [start] + ([other] if other else [])
        since = len(self.events)
        moves = [0, 0.0]  # how many, and when the last

        def reported():
            if self.events_since(since, FOCUSED, None):
                return True
            if time.monotonic() - moves[1] >= RETRY_S:
                moves[0] += 1
                moves[1] = time.monotonic()
                if moves[0] % 4 == 0:
                    # The program learns of listeners when it starts and whenever one registers;
                    # one that registered while the program was still connecting is news to it
                    # only when it registers again.
                    self.register_listeners(again=True)
                targets[moves[0] % len(targets)].queryComponent().grabFocus()
            return False

        if not self.wait(reported, "a focus event"):
            raise Unreachable(
                "the program reports no focus change to this client: no events reach it"
            )
        self.check(True, "events: the program reports a focus change to this client")

    def start_button(self, trainer):
        start = first(trainer, lambda o: is_button(o) and o.name == self.text["start"])
        if not start:
            raise Unreachable(f"no button {self.text['start']!r} in the trainer")
        return start

    def choice_exercise(self, trainer):
        text = self.text
        action = self.start_button(trainer).queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
        action.doAction(actions.index("Press") if "Press" in actions else 0)

        translations = dict(self.pairs)
        # The word: the field on screen that holds a word of the dictionary, which is to be the
        # one under the word's name.
        field = self.wait(
            lambda: first(trainer, lambda o: is_text(o) and text_of(o) in translations),
            "a word of the dictionary on screen",
        )
        if not field:
            raise Unreachable(f"no word of the dictionary shows after {text['start']!r}")
        named = [o for o in descendants(trainer) if is_text(o) and o.name == text["word"]]
        self.check(
            named == [field],
            f"choice: the word is read from a field named {text['word']!r}",
            f"it shows in {describe(field)} at {path_of(field, trainer)}",
        )
        self.check(
            field.getState().contains(pyatspi.STATE_READ_ONLY),
            "choice: the word's field is read-only",
            describe(field),
        )
        word = text_of(field)
        right_caption = translations[word]
        self.note(f"the word: {word!r}, its translation {right_caption!r}")

        # The answers: by their descriptions; failing that, the buttons captioned with
        # translations, in the order of the page.
        page = page_of(field)
        buttons = [o for o in descendants(page) if is_button(o)]
        described = ", ".join(repr(description_of(o)) for o in buttons)
        answers = []
        for key in range(1, CHOICES + 1):
            mark = text["key"].format(key)
            found = [o for o in buttons if has_phrase(description_of(o), mark)]
            self.check(
                len(found) == 1,
                f"choice: a button described {mark!r}",
                f"{len(found)} such; the page's buttons are described {described}",
            )
            answers.append(found[0] if len(found) == 1 else None)
        if None in answers:
            answers = [o for o in buttons if o.name in translations.values()]
            if len(answers) != CHOICES:
                raise Unreachable(
                    f"cannot tell the {CHOICES} answers among the buttons "
                    + ", ".join(repr(o.name) for o in buttons)
                )
            self.note("the answers taken in the page's order, by their captions")
        captions = [o.name for o in answers]
        self.note(f"the answers: {captions}")
        if captions.count(right_caption) != 1:
            raise Unreachable(f"the answers {captions} do not hold {right_caption!r} once")
        right = captions.index(right_caption)
        wrong = (right + 1) % CHOICES

        self.audit(trainer, "choice exercise")
        message = self.message_area(page)

        # The keys go to the window with the focus: it is put on an answer first.
        def focused():
            answers[wrong].clearCache()
            if answers[wrong].getState().contains(pyatspi.STATE_FOCUSED):
                return True
            answers[wrong].queryComponent().grabFocus()
            return False

        if not self.wait(focused, "the focus on an answer"):
            raise Unreachable(f"the answer {captions[wrong]!r} takes no focus")

        for o in answers:
            o.clearCache()
        before = [description_of(o) for o in answers]
        since = len(self.events)
        key = str(wrong + 1)
        self.note(f"pressing the key {key}: the wrong answer {captions[wrong]!r}")
        # By its key symbol: the registry daemon turns it into the key that makes it.
        pyatspi.Registry.generateKeyboardEvent(ord(key), None, pyatspi.KEY_SYM)

        # The message is the sign that the program has taken the key, and with it all it does
        # for the key: the marks are set in the same step.
        said = self.wait(lambda: text_of(message).startswith(text["wrongMessage"]), "the verdict")
        self.check(
            bool(said),
            f"choice: the message area starts with {text['wrongMessage']!r} after the key {key}",
            f"it reads {text_of(message)!r}",
        )
        if not said:
            raise Unreachable(f"the key {key} had no effect")
        marks = ((wrong, text["wrongMark"], "pressed"), (right, text["rightMark"], "right"))
        for index, phrase, what in marks:
            answers[index].clearCache()
            description = description_of(answers[index])
            self.check(
                phrase in description,
                f"choice: the {what} answer {captions[index]!r} is described with {phrase!r}",
                f"its description is {description!r}",
            )

        # The events a screen reader speaks from: the message, and the marks.
        inserted = self.wait(
            lambda: [
                e
                for e in self.events_since(since, TEXT_INSERTED, message)
                if text["wrongMessage"] in str(e["data"])
            ],
            "the message's text event",
        )
        self.check(
            bool(inserted),
            f"events: {text['wrongMessage']!r} inserted into the message area",
            "received instead: " + summary(self.events[since:]),
        )
        for index, _, what in marks:
            button = answers[index]
            if description_of(button) == before[index]:
                self.check(
                    False,
                    f"events: a description change from the {what} answer",
                    f"its description stayed {before[index]!r}",
                )
                continue
            # Qt passes the object itself as the event's data, other toolkits the new text.
            got = self.wait(
                lambda: [
                    e
                    for e in self.events_since(since, DESCRIPTION_CHANGED, button)
                    if not isinstance(e["data"], str) or e["data"] == description_of(button)
                ],
                "a description event",
            )
            self.check(
                bool(got),
                f"events: a description change from the {what} answer",
                "received instead: " + summary(self.events[since:]),
            )

    def message_area(self, page):
        name = self.text["message"]
        named = [o for o in descendants(page) if has_text(o) and showing(o) and o.name == name]
        if self.check(len(named) == 1, f"choice: a text named {name!r}", f"{len(named)} such"):
            return named[0]
        # Else the text of several lines on the exercise's page.
        lines = [
            o
            for o in descendants(page)
            if has_text(o) and showing(o) and o.getState().contains(pyatspi.STATE_MULTI_LINE)
        ]
        if len(lines) != 1:
            raise Unreachable(f"cannot tell the message area: {[describe(o) for o in lines]}")
        self.note(f"the message area taken as {describe(lines[0])}")
        return lines[0]


# --- the tree --------------------------------------------------------------------------------


def children(o):
    found = []
    try:
        count = o.childCount
    except GLib.Error:
        return found
    for i in range(count):
        try:
            child = o.getChildAtIndex(i)
        except GLib.Error:
            continue
        if child is not None:
            found.append(child)
    return found


def walk(o, path=None):
    """Every descendant of o with its path from o: role#index, and the name where it has one."""
    path = path or describe(o)
    for i, child in enumerate(children(o)):
        here = f"{path} > {child.getRoleName()}#{i}" + (f" {child.name!r}" if child.name else "")
        yield child, here
        yield from walk(child, here)


def descendants(o):
    return [child for child, _ in walk(o)]


def first(o, predicate):
    for child in descendants(o):
        try:
            if predicate(child):
                return child
        except GLib.Error:
            continue
    return None


def path_of(target, root):
    for o, path in walk(root):
        if o == target:
            return path
    return describe(target)


def page_of(o):
    """The nearest ancestor of o that holds buttons: the exercise's page."""
    page = o.parent
    while page is not None:
        if any(c.getRole() == pyatspi.ROLE_PUSH_BUTTON for c in descendants(page)):
            return page
        page = page.parent
    raise Unreachable(f"no page around {describe(o)}")


def describe(o):
    return f"{o.getRoleName()} {o.name!r}"


def showing(o):
    return o.getState().contains(pyatspi.STATE_SHOWING)


def is_role(o, role):
    return o.getRole() == role and showing(o)


def is_button(o):
    return is_role(o, pyatspi.ROLE_PUSH_BUTTON)


def is_text(o):
    return o.getRole() in TEXT_ROLES and showing(o)


def has_text(o):
    try:
        o.queryText()
        return True
    except NotImplementedError:
        return False


def text_of(o):
    try:
        return o.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def description_of(o):
    return o.description or ""


def has_phrase(text, phrase):
    return re.search(r"(^|\W)" + re.escape(phrase) + r"(\W|$)", text) is not None


# --- the rest --------------------------------------------------------------------------------


def read_pairs(path):
    pairs = []
    with open(path, encoding="utf-8") as file:
        for line in file:
            line = line.rstrip("\n")
            if line:
                word, translation = line.split("\t")
                pairs.append((word, translation))
    return pairs


def program_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    # A program that has ended but is not waited for yet has ended all the same.
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def summary(events, most=20):
    if not events:
        return "nothing"
    parts = []
    for e in events[:most]:
        try:
            source = describe(e["source"])
        except GLib.Error:
            source = "?"
        data = f" {e['data']!r}" if isinstance(e["data"], str) else ""
        parts.append(f"{e['type']} from {source}{data}")
    more = f"; and {len(events) - most} more" if len(events) > most else ""
    return "; ".join(parts) + more


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--language", choices=sorted(EXPECTED), required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--dictionary", required=True)
    arguments = parser.parse_args()
    Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS)
    run = Run(arguments.language, arguments.pid, arguments.dictionary)
    try:
        run.run()
    except Exception as problem:  # noqa: BLE001 - anything unforeseen stops the run as well
        if isinstance(problem, Unreachable):
            print(f"STOP  {problem}")
        else:
            print("STOP  the client failed:")
            traceback.print_exc(file=sys.stdout)
        if run.failures:
            print(f"      and {len(run.failures)} check(s) failed before")
        return 2
    if run.failures:
        print(f"\n{len(run.failures)} check(s) failed:")
        for failure in run.failures:
            print("  - " + failure)
        return 1
    print("\nevery check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
