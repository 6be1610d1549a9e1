#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and starts the program through its
# launcher there, with a temporary home, once for each row below:  packagetest.sh <build folder>
# A start is good when the main window shows the trainer and no box is on the screen. The program
# runs on a virtual display of this test's own, and the windows are read from the X server
# (tools/topwindows.sh), so the program needs no hook for it. The package is made again only when
# a file it is made from is newer than the one of the last run, kept in <build folder>/packagetest.
# MEMORANT_START_LIMIT (seconds, 120) bounds how long a start may take before the row fails: a
# sanitizer build on a busy machine starts far slower than a plain one.
set -euo pipefail
build=$(cd "$1" && pwd)
tools=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
program=
xvfb=
finish() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
die() {
  echo "FAIL: $*" >&2
  exit 1
}

limit=${MEMORANT_START_LIMIT:-120}
source=$(cd "$tools/.." && pwd)
made=$build/packagetest
deb=$(compgen -G "$made/*.deb" | head -n 1 || true)
if [[ -z "$deb" ]] ||
  [[ -n $(find "$build/stage" "$build/CPackConfig.cmake" "$source/desktop" -newer "$deb" \
    -print -quit) ]]; then
  rm -rf "$made"
  cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; die "cpack failed"; }
  mkdir -p "$made"
  mv "$work"/package/*.deb "$made/"
  deb=$(compgen -G "$made/*.deb" | head -n 1)
  echo "Built $(basename "$deb")"
else
  echo "Unchanged since the last run: $(basename "$deb")"
fi
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
  [[ "$depends" == *"$needed"* ]] || die "the package does not depend on $needed"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in opt/memorant/bin/release/Memorant opt/memorant/bin/memorant \
  opt/memorant/Forms/lexDrill/lexDrill.so opt/memorant/Forms/Settings/Settings.so \
  opt/memorant/translations/memorant_en.qm opt/memorant/doc/help.html \
  opt/memorant/doc/help_en.html opt/memorant/resources/ico/myico_small.ico usr/bin/memorant \
  usr/share/applications/org.example.memorant.desktop \
  usr/share/metainfo/org.example.memorant.metainfo.xml usr/share/doc/memorant/copyright \
  usr/share/icons/hicolor/48x48/apps/org.example.memorant.png; do
  [[ -e "$root/$file" ]] || die "the package lacks /$file"
done
grep -qx 'License: GPL-3.0-or-later' "$root/usr/share/doc/memorant/copyright" ||
  die "the copyright file does not name the licence"

# The X server picks a free display itself and names it once it is ready. Without -noreset it
# starts afresh whenever its last client leaves, and a start that connects meanwhile fails.
Xvfb -displayfd 1 -noreset -screen 0 1280x800x24 -nolisten tcp >"$work/display" \
  2>"$work/xvfb.log" &
xvfb=$!
deadline=$((SECONDS + limit))
while ((SECONDS < deadline)); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; die "Xvfb ended"; }
  sleep 0.1
done
[[ -s "$work/display" ]] || die "the virtual display did not start within $limit s"
display=:$(head -n 1 "$work/display")

# The settings file names the user as the program can read it: without white space.
user=$(id -un)
user=${user//[[:space:]]/_}
trainer=$'normal\tMemorant - [Learn words]'
row=
failed=()
fail() {
  echo "FAIL: $row: $*" >&2
  [[ "${failed[*]: -1}" == "$row" ]] || failed+=("$row")
}
mkdir -p "$work/tmp"

# start <home> <launcher> [NAME=value ...]: starts the launcher with only these variables and
# waits until the trainer's window is on the screen. Fails the row when a box comes up, when the
# program ends, or when nothing shows within the limit.
start() {
  local home=$1 launcher=$2 windows='' reason='' deadline=$((SECONDS + limit))
  shift 2
  echo "Starting: $row"
  env -i HOME="$home" PATH=/usr/bin:/bin TMPDIR="$work/tmp" DISPLAY="$display" \
    QT_QPA_PLATFORM=xcb LANG=C.UTF-8 "$@" "$launcher" >"$work/program.log" 2>&1 &
  program=$!
  while ((SECONDS < deadline)); do
    windows=$(DISPLAY=$display "$tools/topwindows.sh")
    if grep -q $'^dialog\t' <<<"$windows"; then
      reason="a box is up: $(grep $'^dialog\t' <<<"$windows" | cut -f 2- | paste -sd '|')"
      break
    fi
    grep -qxF "$trainer" <<<"$windows" && return 0
    if ! kill -0 "$program" 2>/dev/null; then
      reason="the program ended"
      break
    fi
    sleep 0.2
  done
  fail "${reason:-no trainer within $limit s; the screen shows: $(paste -sd '|' <<<"$windows")}"
  cat "$work/program.log" >&2
  stop
  return 1
}

stop() {
  kill "$program" 2>/dev/null || true
  wait "$program" 2>/dev/null || true
  program=
}

# The settings file that the launcher keeps in a home.
settings_of() {
  echo "$1/.local/share/memorant/bin/release/settings"
}

row="the first start"
home=$work/home
settings=$(settings_of "$home")
if start "$home" "$root/usr/bin/memorant"; then
  stop
  printf 'userName %s\ncalc libreoffice%%_%%--calc\n' "$user" >"$work/expected"
  cmp -s "$settings" "$work/expected" || fail "the settings file holds: $(cat "$settings")"
  grep -q '^dictDir=' "$home/.config/Memorant/$user.conf" ||
    fail "the user's store does not name the sample dictionaries"
fi

row="the second start keeps the user's edits"
if [[ -f "$settings" ]]; then
  echo "tempDirWine /edited/by/the/user" >>"$settings"
  cp "$settings" "$work/edited"
  rm -f "$home/.config/Memorant/$user.conf"
  if start "$home" "$root/usr/bin/memorant"; then
    stop
    cmp -s "$settings" "$work/edited" || fail "the settings file changed"
  fi
else
  fail "there is no settings file of a first start"
fi

# The tree unpacked or copied under a folder with a space in its name.
spaced="$work/a tree"
cp -a "$root" "$spaced"

row="a tree whose path holds a space"
home=$work/home-spaced-tree
settings=$(settings_of "$home")
if start "$home" "$spaced/usr/bin/memorant"; then
  stop
  ! grep -q '^mainDir' "$settings" || fail "the settings file names the tree: $(cat "$settings")"
fi

row="an older launcher's settings file for a tree whose path holds a space"
home=$work/home-older-spaced-tree
settings=$(settings_of "$home")
mkdir -p "$(dirname "$settings")"
printf 'userName %s\ncalc libreoffice%%_%%--calc\nmainDir %s/\nnewsHost 127.0.0.1:1\n' \
  "$user" "$spaced/opt/memorant" >"$settings"
if start "$home" "$spaced/usr/bin/memorant"; then
  stop
  printf 'userName %s\ncalc libreoffice%%_%%--calc\nnewsHost 127.0.0.1:1\n' "$user" >"$work/expected"
  cmp -s "$settings" "$work/expected" || fail "the settings file holds: $(cat "$settings")"
fi

# The launcher asks id(1) for the user's name; this one answers with a space in it.
mkdir -p "$work/fake"
printf '#!/bin/sh\necho "anna maria"\n' >"$work/fake/id"
chmod +x "$work/fake/id"

row="a user name with a space"
home=$work/home-anna-maria
settings=$(settings_of "$home")
if start "$home" "$root/usr/bin/memorant" PATH="$work/fake:/usr/bin:/bin"; then
  stop
  printf 'userName anna_maria\ncalc libreoffice%%_%%--calc\n' >"$work/expected"
  cmp -s "$settings" "$work/expected" || fail "the settings file holds: $(cat "$settings")"
  [[ -f "$home/.config/Memorant/anna_maria.conf" ]] || fail "no store for anna_maria"
fi

row="an older launcher's settings file for a user name with a space"
home=$work/home-older-anna-maria
settings=$(settings_of "$home")
mkdir -p "$(dirname "$settings")"
printf 'userName anna maria\ncalc libreoffice%%_%%--calc\nmainDir %s/\n' "$root/opt/memorant" \
  >"$settings"
if start "$home" "$root/usr/bin/memorant" PATH="$work/fake:/usr/bin:/bin"; then
  stop
  # The name the program has read so far, under which the user's settings are stored.
  printf 'userName anna\ncalc libreoffice%%_%%--calc\nmainDir %s/\n' "$root/opt/memorant" \
    >"$work/expected"
  cmp -s "$settings" "$work/expected" || fail "the settings file holds: $(cat "$settings")"
fi

# A home nobody can write to, not even root, for whom permissions do not count: a path below a
# regular file cannot be made.
row="a home that cannot be written"
touch "$work/file"
home=$work/file/home
if start "$home" "$root/usr/bin/memorant"; then
  folders=("$work"/tmp/memorant.*)
  [[ -f "${folders[0]}/bin/release/settings" ]] ||
    fail "no temporary working folder in $work/tmp"
  stop
  ! compgen -G "$work/tmp/memorant.*" >/dev/null ||
    fail "the temporary working folder stays: $(ls "$work/tmp")"
fi

if ((${#failed[@]} > 0)); then
  printf 'Failed: %s\n' "${failed[@]}" >&2
  exit 1
fi
echo "The package installs and starts in every case"
