#!/usr/bin/env bash
# Builds the Debian package, unpacks it into a temporary root and starts the program through its
# launcher there with a temporary home, twice:  packagetest.sh <build folder>
# The first start writes the user's settings file, the second keeps it as the user edited it.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
program=
finish() {
  [[ -n "$program" ]] && kill "$program" 2>/dev/null && wait "$program" 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/package/*.deb)
echo "Built $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6network6 qt6-qpa-plugins; do
  [[ "$depends" == *"$needed"* ]] || fail "the package does not depend on $needed"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
for file in opt/memorant/bin/release/Memorant opt/memorant/bin/memorant \
  opt/memorant/Forms/lexDrill/lexDrill.so opt/memorant/Forms/Settings/Settings.so \
  opt/memorant/translations/memorant_en.qm opt/memorant/doc/help.html \
  opt/memorant/doc/help_en.html opt/memorant/resources/ico/myico_small.ico usr/bin/memorant \
  usr/share/applications/org.example.memorant.desktop \
  usr/share/metainfo/org.example.memorant.metainfo.xml \
  usr/share/icons/hicolor/48x48/apps/org.example.memorant.png; do
  [[ -e "$root/$file" ]] || fail "the package lacks /$file"
done

home=$work/home
mkdir -p "$home"
settings=$home/.local/share/memorant/bin/release/settings
store=$home/.config/Memorant/$(id -un).conf

# Starts the program through /usr/bin/memorant and waits until its event loop has written the
# font it chose to the settings store: then it has started.
start() {
  env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 \
    "$root/usr/bin/memorant" >"$work/program.log" 2>&1 &
  program=$!
  for _ in $(seq 300); do
    grep -q '^fontSize=' "$store" 2>/dev/null && break
    kill -0 "$program" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    sleep 0.1
  done
  grep -q '^fontSize=' "$store" 2>/dev/null || fail "the program did not start within 30 s"
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
}

start
[[ -f "$settings" ]] || fail "the first start wrote no settings file"
grep -q "^userName $(id -un)\$" "$settings" || fail "the settings file names no user"
grep -q "^mainDir $root/opt/memorant/\$" "$settings" || fail "mainDir is not the installed tree"
echo "First start wrote $settings"

echo "tempDirWine /edited/by/the/user" >>"$settings"
cp "$settings" "$work/edited"
rm -f "$store"
start
cmp -s "$settings" "$work/edited" || fail "the second start changed the settings file"
echo "Second start kept the edited settings file"
echo "The package installs and starts"
