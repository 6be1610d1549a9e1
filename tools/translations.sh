#!/usr/bin/env bash
# The catalogues against the sources, run from the source tree:
#   translations.sh update <lupdate>            brings translations/memorant_*.ts up to date
#   translations.sh check <lupdate> <tscheck>   fails, listing them, when texts lack a translation
# Both read the sources the same way, so what `check` reports is what `update` adds.
set -euo pipefail
mode=$1
lupdate=$2
cd "$(dirname "$0")/.."

# No line numbers: an edit elsewhere in a file would change every catalogue and make merges clash.
options=(-silent -locations none -no-obsolete -no-ui-lines -source-language ru)
sources=(Classes host Forms)

refresh() { # <ts file>
  local code
  code=$(basename "$1" .ts)
  code=${code#memorant_}
  "$lupdate" "${options[@]}" -target-language "$code" "${sources[@]}" -ts "$1"
}

case "$mode" in
update)
  for ts in translations/memorant_*.ts; do
    refresh "$ts"
    echo "Updated $ts"
  done
  ;;
check)
  tscheck=$3
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  status=0
  for ts in translations/memorant_*.ts; do
    cp "$ts" "$work/"
    refresh "$work/$(basename "$ts")"
    # Named as in the source tree, where the texts are to be translated.
    "$tscheck" "$work/$(basename "$ts")" | sed "s|^$work/|translations/|" || status=1
  done
  if [[ $status -ne 0 ]]; then
    echo "Run 'make translations', translate the texts above in translations/*.ts (Qt Linguist, or" \
      "the <translation> elements by hand) and remove their type=\"unfinished\"." >&2
  fi
  exit $status
  ;;
*)
  echo "usage: translations.sh update <lupdate> | check <lupdate> <tscheck>" >&2
  exit 2
  ;;
esac
