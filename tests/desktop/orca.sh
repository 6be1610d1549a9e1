#!/usr/bin/env bash
# What Orca, at its default settings, speaks of the three exercises:  orca.sh <build folder> <ru|en>
# On a desktop of its own (desktopsession.sh), Orca runs with preferences of its own (none: its
# defaults) and writes what it speaks to its debug log, one "SPEECH OUTPUT:" line an utterance;
# no speech synthesizer is started. orca.py gives the program its keys with xdotool, as a learner
# at the keyboard would, and checks the log.
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 <build folder> <ru|en>" >&2; exit 1; }
[[ "$2" == ru || "$2" == en ]] || { echo "the language is ru or en, not '$2'" >&2; exit 1; }
build=$(cd "$1" && pwd) || { echo "no build folder $1" >&2; exit 1; }
language=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in orca xdotool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (package $tool)" >&2; exit 1; }
done
# Orca runs once per user: it refuses to start beside another one, and its --replace would end the
# screen reader of a user who runs the tests. Beside a running Orca this test is skipped; CTest
# never runs the two languages at once.
if pgrep -u "$(id -u)" -x orca >/dev/null; then
  echo "SKIP: an Orca of this user is running, and only one may run at a time"
  exit 77
fi
# shellcheck source=desktopsession.sh
. "$here/desktopsession.sh"

# Orca's preferences, settings and data in the test's home: nothing of the user's is read or
# written. Speech Dispatcher is not started (its start command fails), so Orca speaks to its log
# only.
log=$work/orca.log
mkdir -p "$work/orca-preferences"
# The one thing in them: the debug log is written out line by line, not in blocks, so that what was
# spoken can be read at once. Orca runs such a file from its preferences at start.
cat >"$work/orca-preferences/orca-customizations.py" <<'PYTHON'
from orca import debug

if debug.debugFile:
    debug.debugFile.reconfigure(line_buffering=True)
PYTHON
SPEECHD_CMD=/bin/false SPEECHD_ADDRESS="unix_socket:$work/no-speech" \
  orca --user-prefs "$work/orca-preferences" --debug-file="$log" \
  >"$work/orca.out" 2>&1 &
started+=($!)
orca=$!
orca_listening() {
  kill -0 "$orca" 2>/dev/null || { cat "$work/orca.out" >&2; die "Orca ended"; }
  [[ -s "$log" ]] && grep -q 'ORCA: Starting registry' "$log"
}
wait_for "Orca" orca_listening

# The words shown are the Russian ones, so that the answers typed are English.
start_program direction=1 exerciseSize=2

"$python" "$here/orca.py" --language "$language" --pid "$memorant" --log "$log" \
  --dictionary "$dictionary" &
started+=($!)
status=0
wait $! || status=$?
# MEMORANT_ORCA_LOG, when set, names a file to keep Orca's debug log in.
if [[ -n "${MEMORANT_ORCA_LOG:-}" ]]; then
  cp "$log" "$MEMORANT_ORCA_LOG"
  echo "(Orca's debug log copied to $MEMORANT_ORCA_LOG)" >&2
fi
if ((status != 0)); then
  program_output
  echo "--- Orca's output" >&2
  tail -n 20 "$work/orca.out" >&2
  die "Orca did not speak the exercises as expected (above)"
fi
echo "PASS: Orca speaks the exercises ($language)"
