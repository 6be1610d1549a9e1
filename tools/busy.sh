#!/usr/bin/env bash
# Runs a command while every core of the machine is kept busy by a loop of its own:
#   busy.sh <command> [arguments...]
# A test that passes only on a fast or an idle machine fails here instead of on a user's.
set -euo pipefail
loops=()
stop() {
  [[ ${#loops[@]} -gt 0 ]] && kill "${loops[@]}" 2>/dev/null
  wait "${loops[@]}" 2>/dev/null || true
}
trap stop EXIT
for _ in $(seq "$(nproc)"); do
  # At the normal priority, so that the tests get only their share of every core.
  bash -c 'while :; do :; done' &
  loops+=($!)
done
echo "busy.sh: ${#loops[@]} busy loops running beside: $*"
"$@"
