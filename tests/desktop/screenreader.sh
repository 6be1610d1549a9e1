#!/usr/bin/env bash
# The staged program as a screen reader meets it:  screenreader.sh <build folder> <ru|en>
# On a desktop of its own (desktopsession.sh), with screenreader.py as the screen reader, which
# talks to the program through the accessibility bus only and gives its keys through the registry
# daemon.
set -euo pipefail

[[ $# -eq 2 ]] || { echo "usage: $0 <build folder> <ru|en>" >&2; exit 1; }
[[ "$2" == ru || "$2" == en ]] || { echo "the language is ru or en, not '$2'" >&2; exit 1; }
build=$(cd "$1" && pwd) || { echo "no build folder $1" >&2; exit 1; }
language=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=desktopsession.sh
. "$here/desktopsession.sh"

start_program

# In the background, so that a signal to this script ends the run at once.
"$python" "$here/screenreader.py" --language "$language" --pid "$memorant" \
  --dictionary "$dictionary" &
started+=($!)
status=0
wait $! || status=$?
if ((status != 0)); then
  program_output
  ((status == 2)) && die "the program could not be driven through the accessibility bus"
  die "the program, as a screen reader reads it, differs from what is expected (above)"
fi
echo "PASS: the screen reader's view of the trainer ($language)"
