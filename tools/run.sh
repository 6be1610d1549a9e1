#!/usr/bin/env bash
# Starts the staged program from its own folder. Without a display it runs on a virtual one,
# saves a picture of the screen after a few seconds and ends the program.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
root="$build/stage"
bin="$root/bin/release"
[[ -x "$bin/Memorant" ]] || { echo "No program at $bin/Memorant: build first" >&2; exit 1; }

if [[ ! -f "$bin/settings" ]]; then
  user=$(id -un 2>/dev/null || echo "${USER:-user}")
  # Values cannot hold white space: the user name writes its spaces as _, the spreadsheet
  # command as %_%.
  user=${user//[[:space:]]/_}
  printf 'userName %s\ncalc %s\n' "$user" 'libreoffice%_%--calc' > "$bin/settings"
  echo "Wrote the default environment file $bin/settings"
fi

# A first run points the folder dialog at the sample dictionaries.
user=$(awk '$1 == "userName" { print $2; exit }' "$bin/settings" 2>/dev/null || true)
store="${XDG_CONFIG_HOME:-$HOME/.config}/Memorant/${user:-None}.conf"
if [[ ! -e "$store" && -d "$root/dictionaries" ]]; then
  mkdir -p "$(dirname "$store")"
  printf '[Words]\ndictDir=%s\n' "$root/dictionaries" > "$store"
fi

cd "$bin"
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec ./Memorant
fi

shot="$build/screenshot.png"
delay=${MEMORANT_SHOT_DELAY:-5}
source "$tools/virtualdisplay.sh"
virtual_display_start
program=
virtual_display_on_exit='[[ -n "$program" ]] && kill "$program" 2>/dev/null'

echo "No display: running Memorant on the virtual display $DISPLAY for $delay s"
./Memorant &
program=$!
sleep "$delay"
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program" && status=0 || status=$?
  program=
  echo "Memorant ended by itself with status $status" >&2
  exit 1
fi
"$build/tools/screenshot/screenshot" "$shot"
echo "Screenshot saved to $shot"
