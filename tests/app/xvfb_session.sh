#!/usr/bin/env bash
# Starts the real program under Xvfb as a user would, in a program folder of its own whose data root holds a
# prepared project, and ends it through its menu with xdotool ("&Projecto" > "&Sair", then Yes to "Pretende
# sair do programa?"). It passes when the window came up, the program ended by itself with exit code 0 and
# wrote nothing of note on standard error, and the prepared project is as it was.
#
#   tests/app/xvfb_session.sh PROGRAM dalvor|brenlox [--open]
#
# PROGRAM is the built NUV-QMH. With --open the prepared project is first opened through "&Projecto" >
# "&Abrir" and the project manager, and must reach Work/.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
data="$here/../data"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# --- Inside the X server: xvfb-run calls this script again with --inside.
if [ "${1:-}" = "--inside" ]; then
  shift
  folder="$1" name="$2" open="$3"
  log="$folder/../program.stderr"
  timeout_s=60

  # The server is up once a client can ask it its size.
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  xdotool getdisplaygeometry >/dev/null 2>&1 || fail "the X server on $DISPLAY answers no client"

  export QT_QPA_PLATFORM=xcb
  export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
  "$folder/$name" 2>"$log" &
  pid=$!
  ended=""
  cleanup() {
    if [ -z "$ended" ] && kill -0 "$pid" 2>/dev/null; then
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  }
  trap cleanup EXIT

  # A visible window of the program whose title (WM_NAME, Latin-1) matches. A message box without a caption
  # is titled after the program; menus carry no WM_NAME.
  window() {
    local w
    for _ in $(seq 1 $(($2 * 10))); do
      w="$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1)"
      [ -n "$w" ] && echo "$w" && return 0
      kill -0 "$pid" 2>/dev/null || return 1
      sleep 0.1
    done
    return 1
  }
  # No window manager runs: the keyboard focus is given by hand, as a click would give it.
  keys() {
    local win="$1"
    shift
    xdotool windowfocus --sync "$win"
    for k in "$@"; do
      xdotool key --clearmodifiers "$k"
      sleep 0.3
    done
  }

  main="$(window 'Configura.* 4726-2$' "$timeout_s")" || true
  [ -n "$main" ] || fail "no main window within ${timeout_s} s; standard error: $(cat "$log")"
  # The window is drawn once the start-up steps have run; wait for the last support file as well.
  for _ in $(seq 1 100); do
    [ -f "$folder/DBToOutputXML.xtr" ] && break
    sleep 0.1
  done
  [ -f "$folder/DBToOutputXML.xtr" ] || fail "the window is up but the support files were not written"

  if [ "$open" = "1" ]; then
    manager=""
    for _ in 1 2 3; do
      keys "$main" alt+p a Return
      manager="$(window '^Abrir projecto$' 20)" && break
      keys "$main" Escape Escape
    done
    [ -n "$manager" ] || fail "\"&Projecto\" > \"&Abrir\" opened no project manager"
    # The project list has the focus: the first project, its first version (Down reaches the first row when
    # none is current, space selects the current one), then Return for "&Abrir projecto".
    keys "$manager" Down space Tab Down space alt+a space
    for _ in $(seq 1 100); do
      grep -qs 'Name="Obra Norte"' "$folder/Work/Project.XML" && break
      sleep 0.1
    done
    grep -qs 'Name="Obra Norte"' "$folder/Work/Project.XML" || fail "the prepared project did not reach Work/"
  fi

  # The open menu keeps the keyboard, so its item's key needs no window of its own.
  # On a loaded machine the menu may not be up when its item's key comes: close what opened and try again.
  question=""
  for _ in 1 2 3; do
    keys "$main" alt+p s
    question="$(window '^q4726$' 20)" && break
    keys "$main" Escape Escape
  done
  [ -n "$question" ] || fail "\"&Projecto\" > \"&Sair\" asked nothing; standard error: $(cat "$log")"
  # Yes is the question's default button.
  keys "$question" Return

  for _ in $(seq 1 $((timeout_s * 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$pid" 2>/dev/null && fail "the program was still running ${timeout_s} s after Yes"
  status=0
  wait "$pid" || status=$?
  ended=1
  [ "$status" -eq 0 ] || fail "the program ended with status $status; standard error: $(cat "$log")"
  exit 0
fi

# --- Outside: a program folder, the prepared project, the X server.
[ $# -ge 2 ] || {
  echo "usage: $0 PROGRAM dalvor|brenlox [--open]" >&2
  exit 2
}
program="$(realpath "$1")"
case "$2" in
dalvor) name=NUV-QMH brand=Dalvor ;;
brenlox) name=NUV-QZ brand=Brenlox ;;
*) fail "unknown edition $2" ;;
esac
open=0
[ "${3:-}" = "--open" ] && open=1
[ -x "$program" ] || fail "no program at $1"
for tool in xvfb-run xauth Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (packages xvfb, xauth, xdotool)"
done

work="$(mktemp -d "${TMPDIR:-/tmp}/q4726-xvfb.XXXXXX")"
trap 'rm -rf "$work"' EXIT
# The program folder is the folder of the name it is started under: a link there to the built program
# makes that folder its data root, and the link's name its edition.
folder="$work/program"
mkdir -p "$folder" "$work/run" "$work/home"
chmod 700 "$work/run"
ln -s "$program" "$folder/$name"
project="$folder/Projects/Obra Norte/01_00_00"
mkdir -p "$project"
cp "$data/NewProject.XML" "$project/Project.XML"
cp "$data/NewCommon_$brand.XML" "$project/Common.XML"
cp -a "$folder/Projects" "$work/projects-before"

export HOME="$work/home" XDG_RUNTIME_DIR="$work/run"
unset XDG_DATA_HOME XDG_CONFIG_HOME DISPLAY WAYLAND_DISPLAY
# A server number of this run's own, so that runs side by side do not race for the same one.
status=0
xvfb-run -a -n $((100 + $$ % 800)) -e "$work/xvfb.log" -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash "${BASH_SOURCE[0]}" --inside "$folder" "$name" "$open" || status=$?
if [ "$status" -ne 0 ] && [ -s "$work/xvfb.log" ]; then
  echo "the X server said:" >&2
  cat "$work/xvfb.log" >&2
fi

log="$work/program.stderr"
# Standard error must be clean: any sanitizer report, Qt warning or message of the program is of note.
# Only lines about the X server's own make-up, which the program cannot change, are let through.
notes="$(grep -v -E '^$|^qt\.qpa\.xcb: X server does not support XInput 2' "$log" || true)"
[ "$status" -eq 0 ] || exit "$status"
[ -z "$notes" ] || fail "the program wrote on standard error:
$notes"
diff -r "$work/projects-before" "$folder/Projects" >/dev/null || fail "the prepared project was changed"
echo "$brand: the program started under Xvfb and ended through its menu cleanly"
