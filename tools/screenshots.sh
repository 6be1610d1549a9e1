#!/usr/bin/env bash
# The screenshot tour on a virtual display, in each language: screenshots.sh <build folder>;
# pictures go to <build folder>/screenshots.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/virtualdisplay.sh"
virtual_display_start
rm -rf "$build/screenshots"
# The learner of the pictures keeps dictionaries in a home of their own, /home/learner, which is a
# temporary folder mounted there for the tour alone (in a mount namespace of its own), so that the
# pictures show a folder as a learner has it, never this machine's paths. Where no such namespace
# can be made, the folders lie in the temporary folder itself.
homes=$(mktemp -d)
virtual_display_on_exit="rm -rf '$homes'"
mkdir -p "$homes/learner"
in_learner_home() {
  if unshare --user --map-root-user --mount true 2>/dev/null; then
    unshare --user --map-root-user --mount sh -c \
      'mount --bind "$0" /home && HOME=/home/learner MEMORANT_TOUR_HOME=/home/learner exec "$@"' \
      "$homes" "$@"
  else
    HOME="$homes/learner" MEMORANT_TOUR_HOME="$homes/learner" "$@"
  fi
}
# Every screen in Russian, then in English ("en-" in front of the names).
for language in ru en; do
  XDG_CONFIG_HOME="$build/tour-config" XDG_CACHE_HOME="$build/tour-cache" XDG_DATA_HOME="$build/tour-data" \
    in_learner_home "$build/tools/tour/tour" "$build/stage" "$build/screenshots" \
    "$build/tools/newsserver/newsserver" "$root/tools/newsitems.txt" "$language"
done
echo "Screenshots saved in $build/screenshots"
