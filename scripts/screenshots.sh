#!/usr/bin/env bash
# Copies the screenshots the tests wrote (screenshot-*.png, anywhere in a build folder) into docs/, one file
# per shot and edition under the name the test gave it. Where a build holds a name twice, the newest wins.
#   scripts/screenshots.sh [BUILD_FOLDER [DOCS_FOLDER]]    (build and docs by default; run the tests first)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
docs="$(realpath -m "${2:-$root/docs}")"

[ -d "$build" ] || { echo "no build folder at $build" >&2; exit 1; }

declare -A newest=()
while IFS= read -r -d '' shot; do
  name="$(basename "$shot")"
  if [ -z "${newest[$name]:-}" ] || [ "$shot" -nt "${newest[$name]}" ]; then
    newest[$name]="$shot"
  fi
done < <(find "$build" -type f -name 'screenshot-*.png' -print0)

if [ ${#newest[@]} -eq 0 ]; then
  echo "no screenshot-*.png in $build: run the tests there first" >&2
  exit 1
fi

mkdir -p "$docs"
for name in $(printf '%s\n' "${!newest[@]}" | sort); do
  cp -p "${newest[$name]}" "$docs/$name"
  echo "$docs/$name"
done
# A picture in docs/ that no test wrote any more is named, not removed: the README may still show it.
for old in "$docs"/screenshot-*.png; do
  [ -e "$old" ] || continue
  [ -n "${newest[$(basename "$old")]:-}" ] || echo "$old: no test wrote it in $build" >&2
done
