#!/usr/bin/python3
"""What Orca speaks of the three exercises, as a learner at the keyboard hears it.

    orca.py --language ru|en --pid <program> --log <Orca's debug log> --dictionary <words.txt>

Waits for the program to have read its dictionary (asked through the accessibility bus, the only
thing asked there), then gives every key with xdotool and reads what Orca spoke from the
"SPEECH OUTPUT:" lines of its log. The program shows the Russian words of the dictionary and asks
for the English ones. In each exercise one answer is wrong:

- choice: the word is spoken with the answers and their keys; the wrong key brings the verdict and
  the right answer with its key; the right key brings the next word;
- recall: the word; Return reveals the translation; Space (to repeat) brings the next word, and so
  on to the end of the exercise, whose figures are spoken;
- typing: the word; a wrong entry brings the verdict and the right answer; one in capitals the same
  with a note on the letter case; the right one the next word.

Every wait has a deadline (MEMORANT_ORCA_LIMIT seconds, 60 by default) that only a stalled run
reaches. Exit status: 0 all was spoken, 1 something was not, 2 the program could not be driven.
"""

import argparse
import os
import re
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

import pyatspi  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from screenreader import children, first, is_text, program_alive, read_pairs, text_of  # noqa: E402

SAID = {
    "ru": {
        "answers": "Ответы",
        "key": "клавиша",
        "right": "Верно",
        "wrong": "Неверно",
        "rightIs": "Правильно: {}, клавиша {}",
        "typedRightIs": "Правильно - {}",
        "translation": "Перевод: {}",
        "letterCase": "Заглавные и строчные буквы",
        "end": "Упражнение закончено",
    },
    "en": {
        "answers": "Answers",
        "key": "key",
        "right": "Correct",
        "wrong": "Wrong",
        "rightIs": "Right: {}, key {}",
        "typedRightIs": "Right: {}",
        "translation": "Translation: {}",
        "letterCase": "Check upper and lower case",
        "end": "Exercise complete",
    },
}

LIMIT_S = float(os.environ.get("MEMORANT_ORCA_LIMIT", "60"))
POLL_S = 0.05
# The utterance, then the voice when it is not the default one, then the voice's settings.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'(?: voice=\w+)? ?(?:\{.*\})?$")


class Unreachable(Exception):
    """The program cannot be driven any further."""


class Listener:
    def __init__(self, language, pid, log, dictionary):
        self.said = SAID[language]
        self.pid = pid
        self.log = log
        self.folder = os.path.dirname(os.path.abspath(dictionary))
        # Shown word to its translation: the Russian words are shown.
        self.translation = {russian: english for english, russian in read_pairs(dictionary)}
        self.utterances = []
        self.read_to = 0
        self.failures = []

    # --- reporting -------------------------------------------------------------------------

    def check(self, ok, what, detail=""):
        print(("ok    " if ok else "FAIL  ") + what + (f": {detail}" if detail and not ok else ""))
        if not ok:
            self.failures.append(what)
        return ok

    # --- Orca's log ------------------------------------------------------------------------

    def read_log(self):
        try:
            with open(self.log, "rb") as file:
                file.seek(self.read_to)
                data = file.read()
        except FileNotFoundError:
            return
        # Only whole lines: the rest is read once it is written out.
        end = data.rfind(b"\n") + 1
        self.read_to += end
        for line in data[:end].decode("utf-8", "replace").splitlines():
            found = SPEECH.search(line)
            if found:
                self.utterances.append(found.group(1))

    def mark(self):
        """Where the utterances after the next key start."""
        self.read_log()
        return len(self.utterances)

    def heard(self, since, match, what):
        """Waits for an utterance from since on that match accepts, and returns match's value
        for it; None at the deadline."""
        end = time.monotonic() + LIMIT_S
        context = GLib.MainContext.default()
        while True:
            while context.iteration(False):
                pass
            self.read_log()
            for utterance in self.utterances[since:]:
                found = match(utterance)
                if found:
                    return found
            if not program_alive(self.pid):
                raise Unreachable(f"the program ended while waiting for {what}")
            if time.monotonic() > end:
                return None
            time.sleep(POLL_S)

    def expect(self, since, match, what):
        found = self.heard(since, match, what)
        self.check(
            bool(found),
            f"Orca spoke {what}",
            f"in {LIMIT_S:.0f} s it spoke: " + " | ".join(self.utterances[since:]) or "nothing",
        )
        return found

    # --- the keys --------------------------------------------------------------------------

    def key(self, *names):
        since = self.mark()
        subprocess.run(["xdotool", "key", "--delay", "50", *names], check=True)
        return since

    def type(self, text, over=False):
        """Types text, over what the field holds when over is true, then Return; the next key
        only once Orca has echoed the one before: keys given faster than the screen reader takes
        them can reach the program out of order."""
        if over:
            since = self.mark()
            subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
            if not self.heard(since, lambda u: "selected" in u, "the selection"):
                raise Unreachable("Orca did not tell of the selection of the field's text")
            # Deleted at once: the trainer takes the selection away at the next key it sees,
            # such as the Shift of a capital.
            since = self.mark()
            subprocess.run(["xdotool", "key", "BackSpace"], check=True)
            if not self.heard(since, lambda u: u.strip() == "backspace", "BackSpace"):
                raise Unreachable("Orca did not echo BackSpace")
        for character in text:
            since = self.mark()
            subprocess.run(["xdotool", "type", character], check=True)
            if not self.heard(since, lambda u: u.strip() == character, f"the key {character}"):
                raise Unreachable(f"Orca did not echo the key {character!r}")
        return self.key("Return")

    # --- the run ---------------------------------------------------------------------------

    def wait_for_program(self):
        """The program on the desktop with its dictionary read, and its window with the keys."""
        end = time.monotonic() + LIMIT_S
        context = GLib.MainContext.default()
        while True:
            while context.iteration(False):
                pass
            app = None
            for candidate in children(pyatspi.Registry.getDesktop(0)):
                try:
                    if candidate.get_process_id() == self.pid:
                        app = candidate
                except GLib.Error:
                    continue
            if app and first(app, lambda o: is_text(o) and text_of(o) == self.folder):
                break
            if not program_alive(self.pid):
                raise Unreachable("the program ended before it read its dictionary")
            if time.monotonic() > end:
                raise Unreachable(f"the program did not read {self.folder} in {LIMIT_S:.0f} s")
            time.sleep(0.2)
        found = subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(self.pid)],
            capture_output=True,
            text=True,
            timeout=LIMIT_S,
        ).stdout.split()
        if not found:
            raise Unreachable("the program has no window on the display")
        subprocess.run(["xdotool", "windowfocus", "--sync", found[-1]], check=True)
        # The keys are for the program once Orca has spoken where the focus is in it: the folder
        # button, which has the focus when the trainer comes up. Before, Orca is still busy with
        # the program's start and passes keys on late.
        if not self.heard(0, lambda u: u.endswith("push button."), "the focus in the program"):
            raise Unreachable(
                "Orca did not speak the focused button: " + " | ".join(self.utterances)
            )

    def answers_of(self, since, what):
        """The word and the answers of the choice as spoken: "дом. Ответы: 1: house; 2: cat."."""
        pattern = re.compile(
            r"(?:^|\. )(\w+)\. " + re.escape(self.said["answers"]) + r": (.*?)\.?$"
        )

        def match(utterance):
            found = pattern.search(utterance)
            if not found or found.group(1) not in self.translation:
                return None
            answers = {}
            for part in found.group(2).split("; "):
                key, _, caption = part.partition(": ")
                answers[caption] = key
            return found.group(1), answers, utterance

        return self.expect(since, match, what)

    def choice(self):
        said = self.said
        since = self.key("ctrl+Tab", "Return")
        found = self.answers_of(since, "the word of the choice with its answers")
        if not found:
            raise Unreachable("no word of the choice spoken")
        word, answers, _ = found
        right = self.translation[word]
        if not self.check(right in answers, f"choice: {right!r} among the answers", str(answers)):
            raise Unreachable("the right answer is not among those spoken")
        wrong = next(key for caption, key in answers.items() if caption != right)
        print(f"      choice: the word {word!r}; the wrong key {wrong}")
        since = self.key(wrong)
        verdict = said["wrong"] + ". " + said["rightIs"].format(right, answers[right])
        self.expect(since, lambda u: verdict in u and u, f"choice: {verdict!r}")
        since = self.key(answers[right])
        found = self.answers_of(since, "choice: the next word after the right answer")
        if found:
            self.check(
                found[2].startswith(said["right"] + ". "),
                f"choice: {said['right']!r} before the next word",
                found[2],
            )

    def spoken_word(self, since, what, end=None):
        """A word of the dictionary spoken alone, or else the end of the exercise when end is
        given: what it begins with."""

        def match(utterance):
            if end and utterance.startswith(end):
                return utterance
            word = utterance.rstrip(".")
            return word in self.translation and word

        return self.expect(since, match, what)

    def recall(self):
        said = self.said
        since = self.key("ctrl+Tab", "Return")
        word = self.spoken_word(since, "recall: the word")
        if not word:
            raise Unreachable("no word of the recall spoken")
        shown = {word}
        while True:
            revealed = said["translation"].format(self.translation[word])
            since = self.key("Return")
            self.expect(since, lambda u: revealed in u and u, f"recall: {revealed!r}")
            # The first word is to be repeated, the others are known.
            since = self.key("space" if len(shown) == 1 and word == next(iter(shown)) else "Return")
            word = self.spoken_word(since, "recall: the next word or the end", said["end"])
            if not word or len(shown) > 3:
                raise Unreachable("the recall goes on")
            if word.startswith(said["end"]):
                end = word
                break
            shown.add(word)
        print(f"      recall: {end}")
        self.check(
            re.search(r"\d", end) is not None, "recall: the end is spoken with its figures", end
        )

    def typing(self):
        said = self.said
        since = self.key("ctrl+Tab", "Return")
        word = self.spoken_word(since, "typing: the word")
        if not word:
            raise Unreachable("no word of the typing spoken")
        right = self.translation[word]
        verdict = said["wrong"] + ". " + said["typedRightIs"].format(right)
        since = self.type("zzz")
        self.expect(since, lambda u: verdict in u and u, f"typing: {verdict!r}")
        # A wrong entry stays in the field.
        since = self.type(right.upper(), over=True)
        near = verdict + ". " + said["letterCase"]
        self.expect(since, lambda u: near in u and u, f"typing: {near!r}")
        since = self.type(right, over=True)
        self.expect(
            since,
            lambda u: u.startswith(said["right"] + ". ")
            and u[len(said["right"]) + 2 :].rstrip(".") in self.translation
            and u,
            f"typing: {said['right']!r} and the next word",
        )

    def run(self):
        self.wait_for_program()
        self.choice()
        self.recall()
        self.typing()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--language", choices=sorted(SAID), required=True)
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--dictionary", required=True)
    arguments = parser.parse_args()
    Atspi.set_timeout(30000, 60000)
    listener = Listener(arguments.language, arguments.pid, arguments.log, arguments.dictionary)
    started = time.monotonic()
    try:
        listener.run()
    except (Unreachable, subprocess.SubprocessError) as problem:
        print(f"STOP  {problem}")
        return 2
    finally:
        print(f"      {time.monotonic() - started:.1f} s")
    if listener.failures:
        print(f"\n{len(listener.failures)} check(s) failed:")
        for failure in listener.failures:
            print("  - " + failure)
        return 1
    print("\neverything was spoken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
