# A desktop of the test's own, for the tests that meet the staged program as a screen reader
# does; sourced by them after `set -euo pipefail`, with $build and $language set.
# Everything runs in a temporary home: a virtual display, a private session bus, the accessibility
# bus with its registry daemon, and the program started from a tree of the test's own with a small
# dictionary. Every process started here, and by the test through `started+=`, is ended on the way
# out, whatever happens.
# MEMORANT_START_LIMIT (seconds, 120) bounds each wait for a service to come up.

die() {
  echo "FAIL: $*" >&2
  exit 1
}

stage=$build/stage
program=$stage/bin/release/Memorant
limit=${MEMORANT_START_LIMIT:-120}
# The system's interpreter: the one that has the GObject bindings and pyatspi.
python=/usr/bin/python3

[[ -x "$program" ]] || die "no staged program at $program"
for tool in Xvfb dbus-daemon dbus-send /usr/libexec/at-spi-bus-launcher \
  /usr/libexec/at-spi2-registryd "$python"; do
  command -v "$tool" >/dev/null || die "$tool is missing (packages xvfb, dbus, at-spi2-core)"
done
"$python" -c 'import pyatspi' 2>/dev/null || die "$python has no pyatspi (package python3-pyatspi)"

work=$(mktemp -d)
# The processes started here, in the order they were started; ended in the reverse order.
started=()
finish() {
  local status=$? i pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    kill "$pid" 2>/dev/null || true
  done
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    pid=${started[i]}
    # Children that are no jobs of this shell are waited for by polling.
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# wait_for <what> <command...>: runs the command until it succeeds, or fails the test at the limit.
wait_for() {
  local what=$1 deadline=$((SECONDS + limit))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || die "$what: nothing within $limit s"
    sleep 0.1
  done
}

# Nothing of the caller's desktop reaches the processes below.
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS SESSION_MANAGER \
  LANGUAGE LC_ALL LC_MESSAGES XAUTHORITY
for variable in ${!QT_@}; do unset "$variable"; done
home=$work/home
mkdir -p "$home" "$work/tmp"
chmod 700 "$home"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
  XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$home TMPDIR=$work/tmp LANG=C.UTF-8 \
  GSETTINGS_BACKEND=memory

# The display. The server names its number once it is ready; -noreset keeps it from starting
# afresh whenever its last client leaves.
Xvfb -displayfd 1 -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/display" \
  2>"$work/xvfb.log" &
started+=($!)
xvfb=$!
display_named() {
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb ended"; }
  [[ -s "$work/display" ]]
}
wait_for "the virtual display" display_named
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY

# The session bus, private to this test.
dbus-daemon --session --nofork --address="unix:path=$work/session-bus" --print-address=3 \
  3>"$work/session-address" >/dev/null 2>"$work/session.log" &
started+=($!)
session_named() { [[ -s "$work/session-address" ]]; }
wait_for "the session bus" session_named
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$work/session-address")
export DBUS_SESSION_BUS_ADDRESS

# The accessibility bus: the launcher starts a bus of its own and answers for it on the session
# bus as org.a11y.Bus, which is where the program and the client ask for its address.
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/launcher.log" 2>&1 &
started+=($!)
launcher=$!
a11y_address() {
  kill -0 "$launcher" 2>/dev/null ||
    { cat "$work/launcher.log" >&2; die "at-spi-bus-launcher ended"; }
  address=$(dbus-send --session --dest=org.a11y.Bus --print-reply=literal /org/a11y/bus \
    org.a11y.Bus.GetAddress 2>/dev/null | tr -d '[:space:]') && [[ -n "$address" ]]
}
address=
wait_for "the accessibility bus (org.a11y.Bus GetAddress)" a11y_address
echo "Accessibility bus: $address"
# The bus daemon the launcher started, so that it ends with the rest even if the launcher does not
# end it.
for pid in $(pgrep -P "$launcher" || true); do started+=("$pid"); done

# The registry daemon: it lists the applications on the desktop, passes on which events the
# clients listen to, and makes the keys a client asks for on the display. Started here rather than
# on demand by the bus, so that it runs on this display and is ended with the rest.
AT_SPI_BUS_ADDRESS=$address /usr/libexec/at-spi2-registryd >"$work/registry.log" 2>&1 &
started+=($!)
registry=$!
registry_owner() {
  kill -0 "$registry" 2>/dev/null ||
    { cat "$work/registry.log" >&2; die "at-spi2-registryd ended"; }
  owner=$(dbus-send --bus="$address" --dest=org.freedesktop.DBus --print-reply=literal / \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:org.a11y.atspi.Registry 2>/dev/null |
    awk '{print $2}') && [[ -n "$owner" ]]
}
owner=
wait_for "the registry daemon on the accessibility bus" registry_owner
[[ "$owner" == "$registry" ]] ||
  die "the registry on the bus is process $owner, not the one started here ($registry)"

# The program's tree, its settings and a dictionary of pairs that all differ.
tree=$work/tree
mkdir -p "$tree/bin/release" "$work/dictionary" "$XDG_CONFIG_HOME/Memorant"
printf 'userName tester\ncalc c\nnewsHost 127.0.0.1:1\nmainDir %s/\n' "$stage" \
  >"$tree/bin/release/settings"
dictionary=$work/dictionary/words.txt
printf '%s\t%s\n' house дом cat кошка dog собака tree дерево water вода book книга \
  sun солнце >"$dictionary"

# start_program [settings lines of the group Words...]: the program in the language of the test,
# the words in the order of the dictionary and drawn with a fixed seed, the same at every run;
# its process is $memorant.
start_program() {
  local line
  {
    printf '[General]\nlanguage=%s\nnewsProgramNotice=0\nnewsSiteNotice=0\n\n' "$language"
    printf '[Speech]\nspeechOn=0\n\n'
    printf '[Words]\ndictDir=%s\nopenLastFolder=true\ndirection=0\norder=1\n' "$work/dictionary"
    for line in "$@"; do printf '%s\n' "$line"; done
  } >"$XDG_CONFIG_HOME/Memorant/tester.conf"
  (
    cd "$tree/bin/release"
    exec env MEMORANT_SEED=1 QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
      QT_ACCESSIBILITY=1 "$program"
  ) >"$work/program.log" 2>&1 &
  started+=($!)
  memorant=$!
  echo "Started the program ($language), process $memorant, on display $DISPLAY"
}

# The last lines of the program's output, after a failure.
program_output() {
  if [[ -s "$work/program.log" ]]; then
    echo "--- the program's output" >&2
    tail -n 40 "$work/program.log" >&2
  fi
  kill -0 "$memorant" 2>/dev/null || echo "(the program has ended)" >&2
}
