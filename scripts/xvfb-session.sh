#!/usr/bin/env bash
# Builds the Release program as scripts/run.sh does and runs it under Xvfb once per edition: it starts on a
# prepared project and is ended through its menu with xdotool (tests/app/xvfb_session.sh says what passes).
#   scripts/xvfb-session.sh [dalvor|brenlox|both] [--open]     (both by default)
# --open first opens the prepared project through "&Projecto" > "&Abrir".
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

case "${1:-both}" in
  dalvor | brenlox) editions=("$1") ;;
  both) editions=(dalvor brenlox) ;;
  *) echo "usage: scripts/xvfb-session.sh [dalvor|brenlox|both] [--open]" >&2; exit 2 ;;
esac
[ $# -gt 0 ] && shift

bash scripts/install-deps.sh
cmake --preset release
cmake --build build-release --target NUV-QMH
for edition in "${editions[@]}"; do
  bash tests/app/xvfb_session.sh build-release/NUV-QMH "$edition" "$@"
done
