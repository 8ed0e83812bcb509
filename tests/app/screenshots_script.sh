#!/usr/bin/env bash
# scripts/screenshots.sh over a build folder made here: each screenshot-*.png once in docs, the newest of
# two copies, nothing else; a picture no test wrote stays and is named; a build without any fails.
set -euo pipefail
script="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../scripts" && pwd)/screenshots.sh"
work="$(mktemp -d "${TMPDIR:-/tmp}/q4726-shots.XXXXXX")"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

build="$work/build dir" docs="$work/docs"
mkdir -p "$build/tests/old" "$build/tests/new" "$docs"
printf old >"$build/tests/old/screenshot-main-dalvor.png"
touch -d '2 minutes ago' "$build/tests/old/screenshot-main-dalvor.png"
printf new >"$build/tests/new/screenshot-main-dalvor.png"
printf zone >"$build/screenshot-zone-brenlox.png"
printf other >"$build/inspector_panel.png"
printf kept >"$docs/screenshot-gone-dalvor.png"

bash "$script" "$build" "$docs" >"$work/out" 2>"$work/err" || fail "the copy failed: $(cat "$work/err")"
[ "$(ls "$docs")" = "$(printf 'screenshot-gone-dalvor.png\nscreenshot-main-dalvor.png\nscreenshot-zone-brenlox.png')" ] ||
  fail "docs holds: $(ls "$docs" | tr '\n' ' ')"
[ "$(cat "$docs/screenshot-main-dalvor.png")" = new ] || fail "the older of two copies was taken"
[ "$(cat "$docs/screenshot-zone-brenlox.png")" = zone ] || fail "the shot was not copied whole"
grep -q 'screenshot-gone-dalvor.png: no test wrote it' "$work/err" || fail "the stale picture was not named"

mkdir -p "$work/empty"
if bash "$script" "$work/empty" "$docs" >/dev/null 2>&1; then
  fail "a build without screenshots passed"
fi
echo "screenshots copied as expected"
