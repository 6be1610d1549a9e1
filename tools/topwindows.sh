#!/usr/bin/env bash
# Lists the top-level windows on the screen of $DISPLAY, one a line: the first window type the
# program gave it in lower case (normal, dialog, ...; "none" without one), a TAB and its title.
# It asks the X server only, so a test sees what a user would see without a hook in the program.
# Meant for a virtual display without a window manager, where the programs' windows are the
# children of the root window.
set -euo pipefail
export LC_ALL=C.UTF-8

# The value of a property as xprop prints it, without its name and its quotes.
property() {
  xprop -id "$1" -notype "$2" 2>/dev/null | sed -n "s/^$2 = //p"
}

xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p' | while read -r window; do
  xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
  type=$(property "$window" _NET_WM_WINDOW_TYPE | sed 's/,.*//; s/^_NET_WM_WINDOW_TYPE_//' |
    tr '[:upper:]' '[:lower:]')
  title=$(property "$window" _NET_WM_NAME | sed 's/^"//; s/"$//; s/\\"/"/g; s/\\\\/\\/g')
  printf '%s\t%s\n' "${type:-none}" "$title"
done
