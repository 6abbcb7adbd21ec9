#!/usr/bin/env bash
# The window itself under a real X server: Print Screen writes the picture
# to the first free screenNNN.png and never reaches the program; Alt+Enter
# toggles full screen (checked when a window manager is installed to grant
# it); closing the window ends the program at once with exit code 1, in the
# answer menu and in the middle of the title's melody, leaving svod.doc as it
# was and no report (in the answer menu results.csv gets the subject's row,
# interrupted); a fatal I/O error shows its message in a message box.
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
exe=$build/veldoransk
replay=$build/veldoransk-replay
# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
xvfb_require "$exe" Xvfb xdotool python3 xwininfo /usr/bin/import /usr/bin/convert /usr/bin/compare
XVFB_WORK=$(mktemp -d)
WM_PID=
cleanup() {
  if [ -n "$WM_PID" ]; then kill "$WM_PID" 2>/dev/null || true; fi
  xvfb_cleanup
}
trap cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
xvfb_start 1280x1024x24

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

window_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

start_program() {
  local dir=$1
  (cd "$dir" && exec env SDL_AUDIODRIVER=dummy VELD_TRACE_PRESENT="$dir/trace.txt" "$exe" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) &
  APP_PID=$!
  WID=$(wait_window)
}

fixture() {
  local dir=$1
  mkdir -p "$dir"
  cp "$build"/dataset/* "$dir"/
  printf 'kept\r\n' >"$dir/svod.doc"
}

# --- Print Screen, full screen, closing in the answer menu ---
dir=$XVFB_WORK/run1
fixture "$dir"
printf '440 1\r\n' >"$dir/veldmus.dat"
printf 'not a picture' >"$dir/screen001.png"
ref=$XVFB_WORK/headless
mkdir -p "$ref"
cp "$dir"/*.dat "$dir"/*.img "$dir"/*.doc "$ref"/
printf 'key Space\nsnap %s/instructions.png\n' "$ref" >"$XVFB_WORK/script.txt"
(cd "$ref" && "$replay" "$XVFB_WORK/script.txt" >/dev/null 2>&1) || true

start_program "$dir"
send_keys "$WID" space
wait_presented "$dir/trace.txt" 1 20 text
# Two presses apart (synthetic presses close together read as one held key).
send_keys "$WID" Print
sleep 0.3
send_keys "$WID" Print
sleep 0.5
if [ "$(cat "$dir/screen001.png")" != "not a picture" ]; then fail "screen001.png was overwritten"; fi
for name in screen002.png screen003.png; do
  if [ ! -f "$dir/$name" ]; then
    fail "Print Screen wrote no $name"
  elif [ "$(/usr/bin/compare -metric AE "$dir/$name" "$ref/instructions.png" null: 2>&1 || true)" != "0" ]; then
    fail "$name is not the 640x350 picture of the instructions"
  fi
done
[ "$(trace_keys "$dir/trace.txt")" -eq 1 ] || fail "Print Screen reached the program as a key"

# A window manager grants full screen; without one the request goes unheard.
if command -v openbox >/dev/null; then
  openbox --sm-disable --config-file "$source_dir/tests/xvfb/openbox-rc.xml" >"$XVFB_WORK/wm.log" 2>&1 &
  WM_PID=$!
  sleep 0.7
fi
if [ -n "$WM_PID" ]; then
  before=$(window_size "$WID")
  send_keys "$WID" alt+Return
  sleep 0.7
  if [ "$(window_size "$WID")" != "1280x1024" ]; then
    fail "Alt+Enter: the window is $(window_size "$WID"), not the screen's 1280x1024"
  else
    grab_picture "$WID" "$XVFB_WORK/full"
    [ "$(cat "$XVFB_WORK/full.geometry")" = "1280x960+0+32" ] || fail "full screen picture at $(cat "$XVFB_WORK/full.geometry")"
    rmse=$(picture_rmse "$XVFB_WORK/full.png" "$ref/instructions.png")
    echo "full screen picture: RMSE ${rmse:-?} against the headless snap"
    picture_matches "$rmse" || fail "the full screen picture is not the instructions (RMSE ${rmse:-?})"
  fi
  send_keys "$WID" alt+Return
  sleep 0.7
  [ "$(window_size "$WID")" = "$before" ] || fail "Alt+Enter again: the window is $(window_size "$WID"), not $before"
  kill "$WM_PID" 2>/dev/null || true
  wait "$WM_PID" 2>/dev/null || true
  WM_PID=
  # The focus would revert to the pointer's root, which xdotool complains of.
  xdotool windowfocus "$WID"
else
  echo "NOTE: no window manager (openbox) installed: full screen not checked"
fi
# Alt+Enter and Print Screen left the continue box as it was: Enter takes ДА.
[ "$(trace_keys "$dir/trace.txt")" -eq 1 ] || fail "Alt+Enter reached the program as a key"

send_keys "$WID" Return a Return 1 Return b Return c Return d Return
wait_presented "$dir/trace.txt" 12 10 graphics
send_keys "$WID" Down Down
wait_presented "$dir/trace.txt" 14 10 graphics
python3 "$source_dir/tests/xvfb/close_window.py" "$WID"
wait_exit 3
[ "$code" = "1" ] || fail "closing the window in the answer menu: exit $code, expected 1 at once"
[ "$(cat "$dir/svod.doc")" = "$(printf 'kept\r\n')" ] || fail "svod.doc changed"
[ ! -e "$dir/report.doc" ] || fail "a report.doc was written"
rows=$source_dir/tests/xvfb/results_rows.py
if [ ! -f "$dir/results.csv" ]; then
  fail "closing the window in the answer menu wrote no row to results.csv"
else
  for check in "status interrupted" "name a" "birth_year 1" "date d" "protocol " "q1 " "rt1 " "E "; do
    read -r column want <<<"$check"
    got=$(python3 "$rows" field "$dir/results.csv" 1 "$column")
    [ "$got" = "${want:-}" ] || fail "results.csv after closing: $column is '$got', expected '${want:-}'"
  done
fi

# --- Closing while the title's melody plays: the delay wakes for it ---
dir=$XVFB_WORK/run2
fixture "$dir"
: >"$dir/veldmus.dat"
for _ in $(seq 40); do printf '440 2\r\n' >>"$dir/veldmus.dat"; done
start_program "$dir"
deadline=$((SECONDS + 10))
until grep -q '^present ' "$dir/trace.txt" 2>/dev/null || ((SECONDS > deadline)); do sleep 0.05; done
sleep 0.5
python3 "$source_dir/tests/xvfb/close_window.py" "$WID"
wait_exit 1
[ "$code" = "1" ] || fail "closing the window during the melody: exit $code, expected 1 within a second"
[ "$(cat "$dir/svod.doc")" = "$(printf 'kept\r\n')" ] || fail "svod.doc changed"
[ ! -e "$dir/results.csv" ] || fail "a results.csv was written, though no subject had started"

# --- A fatal I/O error: its message also in a message box over the window ---
dir=$XVFB_WORK/run3
fixture "$dir"
printf '440 1\r\n' >"$dir/veldmus.dat"
rm "$dir/answer.dat"
start_program "$dir"
send_keys "$WID" space
wait_presented "$dir/trace.txt" 1 20 text
send_keys "$WID" Return a Return 1 Return b Return c Return d Return
box=
deadline=$((SECONDS + 10))
while [ -z "$box" ] && ((SECONDS < deadline)); do
  sleep 0.1
  box=$(xwininfo -root -tree | awk '/"veldoransk"/{print $1}' | while read -r w; do
    if [ $((w)) -ne "$WID" ]; then echo "$w"; fi
  done | head -1)
done
if [ -z "$box" ]; then
  fail "no message box for the missing answer.dat"
else
  grab_window "$box" "$XVFB_WORK/message-box.png"
  # The program waits in the box until the operator confirms it.
  kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before the message box was confirmed"
  send_keys "$box" Return
fi
wait_exit 3
[ "$code" = "2" ] || fail "a missing answer.dat: exit $code, expected 2"
grep -q 'Ошибка ввода-вывода 2 .*answer.dat' "$dir/stderr.txt" || fail "no I/O error message on stderr"

if ((failures)); then
  KEEP_WORK=1
  echo "work files kept in $XVFB_WORK"
  exit 1
fi
echo "PASS: Print Screen, full screen, closing the window, the fatal error box"
