#!/usr/bin/env bash
# Runs every fuzz target for a while: fuzz.sh <fuzz build folder> <seconds per target>.
# The committed seeds are read, never written; new inputs and crashes go into the build folder.
set -euo pipefail
build=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
status=0
programs=("$build"/tests/fuzz/fuzz_*)
[[ -x "${programs[0]}" ]] || { echo "No fuzz targets in $build/tests/fuzz: build them first" >&2; exit 1; }
for program in "${programs[@]}"; do
  [[ -x "$program" && ! -d "$program" ]] || continue
  target=${program##*/fuzz_}
  corpus="$build/corpus/$target"
  artifacts="$build/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  echo "== fuzz_$target for $seconds s"
  if ! QT_QPA_PLATFORM=offscreen \
      LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
      UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      "$program" \
      -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$artifacts/" "$corpus" "$root/tests/fuzz/corpus/$target" \
      > "$build/fuzz_$target.log" 2>&1; then
    echo "fuzz_$target found a problem; its input is in $artifacts:" >&2
    tail -n 40 "$build/fuzz_$target.log" >&2
    status=1
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "$build/fuzz_$target.log" || true
  fi
done
exit $status
