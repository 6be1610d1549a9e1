#!/usr/bin/env bash
# Runs a command as on a desktop with a screen reader: on a virtual display of its own, with a
# private D-Bus session and the accessibility bus (AT-SPI), so that the toolkit's bridge sends its
# events. Everything it starts ends with it.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "usage: $0 command [arguments...]" >&2; exit 2; }

work=$(mktemp -d)
xvfb=
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The server writes its display number once it is ready; it picks a free one itself.
Xvfb -displayfd 3 -noreset -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 600); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb named no display" >&2; exit 1; }

mkdir -m 700 "$work/runtime"
export DISPLAY=":$(head -n 1 "$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb
# The bridge connects at once, as it does when a screen reader runs.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec 3>&-
# The accessibility bus is up before the command starts: the toolkit looks for it only once.
dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  for _ in $(seq 600); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1 && break
    sleep 0.1
  done
  status=0
  "$@" || status=$?
  kill "$launcher" 2>/dev/null
  exit "$status"' accessibilitybus "$@"
