#!/usr/bin/env bash
# SIGTERM, SIGINT and SIGHUP end the window program as closing the window
# does: exit code 1 at once, wherever it waits (the continue box, the title's
# melody), and a subject's record and report that were written stay whole.
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
exe=$build/veldoransk
# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
xvfb_require "$exe" Xvfb xdotool
XVFB_WORK=$(mktemp -d)
trap xvfb_cleanup EXIT
xvfb_start 1024x768x24

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

start_program() {
  local dir=$1
  mkdir -p "$dir"
  cp "$build"/dataset/* "$dir"/
  printf 'kept\r\n' >"$dir/svod.doc"
  printf '%s\r\n' "${MELODY:-440 1}" >"$dir/veldmus.dat"
  (cd "$dir" && exec env SDL_AUDIODRIVER=dummy VELD_TRACE_PRESENT="$dir/trace.txt" "$exe" \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) &
  APP_PID=$!
  WID=$(wait_window)
}

# From the title through the questionnaire to the first answer menu.
to_first_item() {
  send_keys "$WID" space
  wait_presented "$1/trace.txt" 1 20 text
  send_keys "$WID" Return a Return 1 Return b Return c Return d Return
  wait_presented "$1/trace.txt" 12 10 graphics
}

# In the continue box the program waits for a key with no time limit.
for signal in TERM INT HUP; do
  dir=$XVFB_WORK/box-$signal
  start_program "$dir"
  send_keys "$WID" space
  wait_presented "$dir/trace.txt" 1 20 text
  kill -s "$signal" "$APP_PID"
  wait_exit 2
  [ "$code" = "1" ] || fail "SIG$signal in the continue box: exit $code, expected 1 at once"
  [ "$(cat "$dir/svod.doc")" = "$(printf 'kept\r\n')" ] || fail "SIG$signal in the continue box: svod.doc changed"
done

# In an answer menu, the subject's test is broken off as by closing the
# window: no record, no report, the interrupted row in results.csv.
dir=$XVFB_WORK/menu
start_program "$dir"
to_first_item "$dir"
send_keys "$WID" Return
wait_presented "$dir/trace.txt" 13 10 graphics
kill -s TERM "$APP_PID"
wait_exit 2
[ "$code" = "1" ] || fail "SIGTERM in an answer menu: exit $code, expected 1 at once"
[ "$(cat "$dir/svod.doc")" = "$(printf 'kept\r\n')" ] || fail "SIGTERM in an answer menu: svod.doc changed"
[ ! -e "$dir/report.doc" ] || fail "SIGTERM in an answer menu: a report.doc was written"
rows=$source_dir/tests/xvfb/results_rows.py
status=$(python3 "$rows" field "$dir/results.csv" 1 status 2>/dev/null || true)
protocol=$(python3 "$rows" field "$dir/results.csv" 1 protocol 2>/dev/null || true)
[ "$status" = "interrupted" ] && [ "$protocol" = "t" ] ||
  fail "SIGTERM in an answer menu: results.csv row status '$status', protocol '$protocol', expected interrupted, t"

# During the title's melody the program is inside a delay.
dir=$XVFB_WORK/melody
MELODY="440 40" start_program "$dir"
deadline=$((SECONDS + 10))
until grep -q '^present ' "$dir/trace.txt" 2>/dev/null || ((SECONDS > deadline)); do sleep 0.05; done
sleep 0.3
kill -s TERM "$APP_PID"
wait_exit 1
[ "$code" = "1" ] || fail "SIGTERM during the melody: exit $code, expected 1 within a second"

# A whole subject, then SIGHUP while the end dialog beeps: the record and the
# report are there, whole.
dir=$XVFB_WORK/subject
start_program "$dir"
to_first_item "$dir"
for _ in $(seq 24); do send_keys "$WID" Return; sleep 0.05; done
wait_presented "$dir/trace.txt" 36 20 text
kill -s HUP "$APP_PID"
wait_exit 2
[ "$code" = "1" ] || fail "SIGHUP in the end dialog: exit $code, expected 1"
record=$(tail -c +7 "$dir/svod.doc" | head -c 17 | iconv -f CP866 -t UTF-8)
[ "$record" = " Фамилия      : a" ] || fail "SIGHUP in the end dialog: svod.doc has no whole record: '$record'"
[ "$(tail -c 4 "$dir/svod.doc" | od -An -tx1 | tr -d ' ')" = "0d0a0d0a" ] || fail "the record does not end whole"
tail -c 72 "$dir/report.doc" | iconv -f CP866 -t UTF-8 | grep -q 'ВСЕГО ХОРОШЕГО' || fail "report.doc is not whole"

if ((failures)); then
  KEEP_WORK=1
  echo "work files kept in $XVFB_WORK"
  exit 1
fi
echo "PASS: SIGTERM, SIGINT and SIGHUP end the window program like closing it; a written record stays whole"
