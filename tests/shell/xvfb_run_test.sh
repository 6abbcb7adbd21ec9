#!/usr/bin/env bash
# The window program end to end under a real X server, typed at like a
# person: the title, the continue box, the questionnaire (the name in
# Cyrillic through the Russian layout), 24 items with the arrow keys, the
# keypad and a held key, and the end-of-subject question. Then: the exit
# code, svod.doc, report.doc and results.csv (against the headless device's
# run of the same keys, and the counts the chosen positions give), the
# response times against the window's own present trace, the window's picture
# against the headless snaps at the same moments (also after a resize), the
# melody's tones in the captured sound, and the title's timing.
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
exe=$build/veldoransk
replay=$build/veldoransk-replay

# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
xvfb_require "$exe" Xvfb xdotool setxkbmap python3 /usr/bin/import /usr/bin/convert /usr/bin/compare
XVFB_WORK=$(mktemp -d)
trap xvfb_cleanup EXIT
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
xvfb_start 1280x1024x24
setxkbmap -layout us,ru

win=$XVFB_WORK/window
ref=$XVFB_WORK/headless
shots=$XVFB_WORK/shots
mkdir -p "$win" "$ref" "$shots"
# A short melody of distinct notes, 280 ms each.
melody=(440 660 880 550 990 330 770 495 1320)
for dir in "$win" "$ref"; do
  cp "$build"/dataset/* "$dir"/
  : >"$dir/veldmus.dat"
  for hz in "${melody[@]}"; do printf '%s 2\r\n' "$hz" >>"$dir/veldmus.dat"; done
done

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

trace=$XVFB_WORK/trace.txt
audio=$XVFB_WORK/audio.raw
(
  cd "$win"
  exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" VELD_TRACE_PRESENT="$trace" "$exe" \
    >"$XVFB_WORK/stdout.txt" 2>"$XVFB_WORK/stderr.txt" </dev/null
) &
APP_PID=$!
WID=$(wait_window)

keys=0
script=""

# Title: a key typed during the melody waits in the queue and ends the
# sparkles; the instructions follow in text mode.
press space
add "key Space"
wait_presented "$trace" "$keys" 30 text
grab_picture "$WID" "$shots/instructions"
add "snap $ref/instructions.png"

# The continue box: Enter takes the first button.
press Return
add "key Enter"
type_questionnaire
# The key numbers of the Enter before each item's screen and of its own.
enters=("$keys")
wait_presented "$trace" "$keys" 10 graphics

# 24 items: the position chosen for each, reached with Down (or with Up
# round the end when that is shorter); item 3 by a held key, items 7 and 8
# by the keypad without Num Lock.
positions=(2 2 0 2 5 5 4 6 1 9 9 9 3 4 6 7 8 2 5 5 1 3 2 7)
counts=(0 0 0 0 0 0 0 0 0)
for item in $(seq 1 24); do
  position=${positions[item - 1]}
  if [ "$item" -eq 3 ]; then
    # Held down: the key repeats as on a PC, each repeat a key.
    xdotool windowfocus --sync "$WID" 2>/dev/null || xdotool windowfocus "$WID"
    before=$(trace_keys "$trace")
    xdotool keydown Down
    sleep 1.2
    xdotool keyup Down
    sleep 0.3
    repeats=$(($(trace_keys "$trace") - before))
    keys=$((keys + repeats))
    if [ "$repeats" -lt 5 ]; then fail "a held Down gave $repeats keys, no key repeat"; fi
    for _ in $(seq "$repeats"); do add "key Down"; done
    position=$((1 + repeats % 9))
    echo "a held Down: $repeats keys"
  elif [ "$item" -eq 7 ]; then
    for _ in $(seq $((position - 1))); do press KP_Down; add "key Down"; done
  elif [ "$item" -eq 8 ]; then
    for _ in $(seq $((10 - position))); do press KP_Up; add "key Up"; done
  elif [ "$position" -le 5 ]; then
    for _ in $(seq $((position - 1))); do press Down; add "key Down"; done
  else
    for _ in $(seq $((10 - position))); do press Up; add "key Up"; done
  fi
  counts[position - 1]=$((counts[position - 1] + 1))
  if [ "$item" -eq 24 ]; then
    wait_presented "$trace" "$keys" 10 graphics
    grab_picture "$WID" "$shots/item24"
    add "snap $ref/item24.png"
    # A wide window: the picture stays 4:3 in the middle, black at the sides.
    presents=$(grep -c '^present ' "$trace")
    xdotool windowsize "$WID" 900 500
    deadline=$((SECONDS + 10))
    while [ "$(grep -c '^present ' "$trace")" -le "$presents" ] && ((SECONDS < deadline)); do sleep 0.05; done
    sleep 0.3
    grab_picture "$WID" "$shots/item24-wide"
  fi
  press Return
  add "key Enter"
  enters+=("$keys")
  wait_presented "$trace" "$keys" 10 "" 
done

# The end-of-subject question, answered "no" with the N key in the Russian
# layout: т.
wait_presented "$trace" "$keys" 10 text
# The program ends on the press, so the release may find no window.
send_keys "$WID" Cyrillic_te 2>/dev/null || true
xdotool keyup Cyrillic_te 2>/dev/null || true
add "key т"
code=
for _ in $(seq 100); do
  if ! kill -0 "$APP_PID" 2>/dev/null; then break; fi
  sleep 0.1
done
if kill -0 "$APP_PID" 2>/dev/null; then
  fail "the program did not end after the last answer"
else
  set +e
  wait "$APP_PID"
  code=$?
  set -e
  APP_PID=
  [ "$code" -eq 0 ] || fail "exit code $code, expected 0"
fi

# The same keys through the headless device.
printf '%s' "$script" >"$XVFB_WORK/script.txt"
set +e
(cd "$ref" && "$replay" "$XVFB_WORK/script.txt" >"$XVFB_WORK/replay.out" 2>&1)
replay_code=$?
set -e
[ "$replay_code" -eq 0 ] || fail "the headless run of the same keys exited $replay_code: $(cat "$XVFB_WORK/replay.out")"

for file in svod.doc report.doc; do
  if [ ! -f "$win/$file" ]; then
    fail "no $file written"
  elif ! cmp -s "$win/$file" "$ref/$file"; then
    fail "$file differs from the headless run's"
  fi
done

# results.csv: the headless run's row apart from the run id and the times.
rows=$source_dir/tests/xvfb/results_rows.py
# Each response time runs from the item's first present to its Enter's
# arrival: the trace logs both (the key a moment after SDL stamped it).
if check_results "$win/results.csv" "$ref/results.csv" "$trace" "${enters[@]}"; then
  rt3=$(python3 "$rows" field "$win/results.csv" 1 rt3)
  echo "response times: item 3 (Down held 1.2 s) ${rt3} ms, item 24 $(python3 "$rows" field "$win/results.csv" 1 rt24) ms"
  ((rt3 >= 1200)) || fail "rt3 is $rt3 ms, but Down was held 1.2 s before its Enter"
fi

# The counts the chosen positions give, and the name in CP866.
c=("${counts[@]}")
sums="Линия Е= $((c[0] + c[1] + c[2]))  Линия И= $((c[3] + c[4] + c[5]))  Линия М= $((c[6] + c[7] + c[8]))"
sums+="  Тип OD= $((c[0] + c[3] + c[6]))  Тип ED= $((c[1] + c[4] + c[7]))  Тип NP= $((c[2] + c[5] + c[8]))"
factors="E\"=${c[0]}  E=${c[1]}  e=${c[2]}  I\"=${c[3]}  I=${c[4]}  i=${c[5]}  M\"=${c[6]}  M=${c[7]}  k=${c[8]}"
expected_record=$(printf ' Фамилия      : Иванов\r\n%s\r\n%s\r\n\r\n' "$sums" "$factors" | iconv -f UTF-8 -t CP866)
if [ -f "$win/svod.doc" ] && [ "$(cat "$win/svod.doc")" != "$expected_record" ]; then
  fail "svod.doc is not the expected record:"
  iconv -f CP866 -t UTF-8 <"$win/svod.doc" | cat -A | head -5
  printf '%s' "$expected_record" | iconv -f CP866 -t UTF-8 | cat -A | head -5
fi
name_cp866=$(printf ' Фамилия      : Иванов\r' | iconv -f UTF-8 -t CP866)
if [ -f "$win/report.doc" ] && ! grep -qF "$name_cp866" "$win/report.doc"; then
  fail "report.doc lacks the Cyrillic name in CP866"
fi
education_cp866=$(printf ' Образование  : high\r' | iconv -f UTF-8 -t CP866)
if [ -f "$win/report.doc" ] && ! grep -qF "$education_cp866" "$win/report.doc"; then
  fail "report.doc lacks the education typed in the Latin layout"
fi

# The window's picture against the headless snaps.
same_picture() {
  local shot=$1 reference=$2 what=$3 rmse
  if [ ! -f "$reference" ]; then
    fail "no headless snap $reference"
    return
  fi
  rmse=$(picture_rmse "$shot" "$reference")
  echo "picture $what: RMSE ${rmse:-?} against the headless snap"
  picture_matches "$rmse" || fail "the window's $what picture is not the headless one (RMSE ${rmse:-?})"
}
same_picture "$shots/instructions.png" "$ref/instructions.png" "instructions (text mode)"
same_picture "$shots/item24.png" "$ref/item24.png" "item 24 (graphics mode)"
same_picture "$shots/item24-wide.png" "$ref/item24.png" "item 24 in a wide window"
# The bars beside the picture are black.
bars=$(/usr/bin/convert "$shots/item24-wide-window.png" -crop 100x500+0+0 +repage -format '%[fx:maxima]' info:)
if ! awk -v m="$bars" 'BEGIN{exit !(m < 0.02)}'; then fail "the letterbox bar is not black (max $bars)"; fi
if [ "$(cat "$shots/item24-wide.geometry")" != "666x500+117+0" ]; then
  fail "the picture in a 900x500 window is $(cat "$shots/item24-wide.geometry")"
fi

# Sound: the melody's tones in order, then the sparkle's click and the bell.
if ! python3 "$source_dir/tests/xvfb/tones.py" "$audio" "$(IFS=,; echo "${melody[*]}")" --later 1550,800; then
  fail "the captured sound"
fi

# Timing: from the title's first frame to the instructions the delays add up
# to 9 x 280 + 2 x 1000 + 3 x 1010 + 40 + 400 + 40 = 8030 ms (the first frame
# is logged once drawn, a moment after the first delay began).
title_ms=$(awk '/^present /{ if (!first) first=$2; if ($4 == "text" && !text) text=$2 } END{printf "%d", (text-first)/1000}' "$trace")
echo "title: ${title_ms} ms from its first frame to the instructions"
if [ "$title_ms" -lt 8010 ] || [ "$title_ms" -gt 8400 ]; then
  fail "the title took ${title_ms} ms, its delays add up to 8030 ms"
fi

if ((failures)); then
  echo "stderr of veldoransk:"
  cat "$XVFB_WORK/stderr.txt"
  KEEP_WORK=1
  echo "work files kept in $XVFB_WORK"
  exit 1
fi
echo "PASS: the window program end to end"
