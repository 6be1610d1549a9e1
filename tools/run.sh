#!/usr/bin/env bash
# Starts the staged program from its own folder. Without a display it runs on a virtual one,
# saves a picture of the screen after a few seconds and ends the program.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root="$build/stage"
bin="$root/bin/release"
[[ -x "$bin/Memorant" ]] || { echo "No program at $bin/Memorant: build first" >&2; exit 1; }

if [[ ! -f "$bin/settings" ]]; then
  user=$(id -un 2>/dev/null || echo "${USER:-user}")
  # Values cannot hold white space, so the spreadsheet command writes its spaces as %_%.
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
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=
wm=
cleanup() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null || true
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
[[ -e /tmp/.X11-unix/X$display ]] || { echo "The virtual display did not start" >&2; exit 1; }

# A window manager, so that the main window can be maximised as on a desktop.
if command -v openbox >/dev/null 2>&1; then
  DISPLAY=":$display" openbox >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
fi

echo "No display: running Memorant on the virtual display :$display for $delay s"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb ./Memorant &
program=$!
sleep "$delay"
if ! kill -0 "$program" 2>/dev/null; then
  wait "$program" && status=0 || status=$?
  program=
  echo "Memorant ended by itself with status $status" >&2
  exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/tools/screenshot/screenshot" "$shot"
echo "Screenshot saved to $shot"
