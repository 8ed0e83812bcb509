#!/usr/bin/env bash
# Builds the Release program and starts one edition of it with the build folder as its program folder:
#   scripts/run.sh [dalvor|brenlox]     (dalvor by default)
# Further arguments go to the program (for example --messages=stderr). Without a display nothing starts.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

edition="${1:-dalvor}"
case "$edition" in
  dalvor) program=NUV-QMH ;;
  brenlox) program=NUV-QZ ;;
  *) echo "usage: scripts/run.sh [dalvor|brenlox] [program options]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so the program is not started." >&2
  exit 1
fi

bash scripts/install-deps.sh
cmake --preset release
cmake --build build-release --target NUV-QMH
# The edition comes from the name the program is started under: NUV-QZ is the link beside NUV-QMH.
cd build-release
exec "./$program" "$@"
