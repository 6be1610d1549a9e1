#!/usr/bin/env bash
# The screenshot tour on a virtual display: screenshots.sh <build folder>; pictures go to
# <build folder>/screenshots.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
display=99
while [[ -e /tmp/.X11-unix/X$display || -e /tmp/.X$display-lock ]]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
wm=
cleanup() {
  [[ -n "$wm" ]] && kill "$wm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 50); do [[ -e /tmp/.X11-unix/X$display ]] && break; sleep 0.1; done
DISPLAY=":$display" openbox >/dev/null 2>&1 &
wm=$!
sleep 0.5
rm -rf "$build/screenshots"
DISPLAY=":$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$build/tour-config" \
  "$build/tools/tour/tour" "$build/stage" "$build/screenshots" "$build/tools/newsserver/newsserver" \
  "$root/tools/newsitems.txt"
echo "Screenshots saved in $build/screenshots"
