#!/usr/bin/env bash
# The screenshot tour on a virtual display, in each language: screenshots.sh <build folder>;
# pictures go to <build folder>/screenshots.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/tools/virtualdisplay.sh"
virtual_display_start
rm -rf "$build/screenshots"
# Every screen in Russian, then in English ("en-" in front of the names).
for language in ru en; do
  XDG_CONFIG_HOME="$build/tour-config" XDG_CACHE_HOME="$build/tour-cache" XDG_DATA_HOME="$build/tour-data" \
    "$build/tools/tour/tour" "$build/stage" "$build/screenshots" \
    "$build/tools/newsserver/newsserver" "$root/tools/newsitems.txt" "$language"
done
echo "Screenshots saved in $build/screenshots"
