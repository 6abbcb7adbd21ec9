#!/usr/bin/env bash
# veldoransk.exe under wine, from the Windows zip unpacked into a folder
# whose path has Cyrillic letters, typed at like a person: the title, the
# continue box, the questionnaire (Cyrillic through the Russian layout),
# 24 items with the arrow keys and the keypad, and the end-of-subject dialog
# with the report renamed to a Cyrillic name. Then svod.doc, the renamed
# report and results.csv (apart from times and run id, the response times
# against the present trace) against the headless run of the same keys on
# Linux, the HTML report under the Cyrillic name; the zip's laboratory tools on
# those files against the native ones; the window's item screen against the
# headless snap scaled as the window scales; Print Screen, Alt+Enter, Alt+F4;
# the end of the session in an answer menu; a second program in the same
# folder refused; a fatal I/O error's message
# box and exit code; no display: exit code 1.
#
# usage: wine_program_test.sh NATIVE_BUILD_DIR SOURCE_DIR ZIP
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
zip=$3
replay=$build/veldoransk-replay

# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
# shellcheck source=lib.sh
source "$source_dir/tests/wine/lib.sh"
wine_test_start "$zip" setxkbmap xwininfo /usr/bin/import /usr/bin/convert /usr/bin/compare
trap 'echo "FAIL: line $LINENO: $BASH_COMMAND" >&2' ERR
setxkbmap -layout us,ru
wine_prefix_init "$XVFB_WORK/prefix"

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# --- The zip: the program, the data set, a README in Russian, the notices ---
unpacked="$XVFB_WORK/Программа Велдоранск"
mkdir -p "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked"
top=$(find "$unpacked" -mindepth 1 -maxdepth 1)
[ "$(echo "$top" | wc -l)" -eq 1 ] && [ -d "$top" ] || fail "the zip does not hold one folder"
program_dir=$top
[ -f "$program_dir/veldoransk.exe" ] || fail "no veldoransk.exe in the zip"
for file in "$build"/dataset/*; do
  cmp -s "$file" "$program_dir/$(basename "$file")" || fail "$(basename "$file") in the zip is not the built one"
done
readme=$program_dir/README.txt
if [ ! -f "$readme" ]; then
  fail "no README.txt"
else
  [ "$(head -c 3 "$readme" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "README.txt has no UTF-8 byte order mark"
  [ "$(tr -cd '\n' <"$readme" | wc -c)" = "$(grep -c $'\r$' "$readme")" ] || fail "README.txt has lines without CR LF"
  grep -q 'results.csv' "$readme" || fail "README.txt does not say how to open results.csv"
fi
for notice in veldoransk hershey-fonts zlib mingw-w64-runtime gcc-runtime; do
  [ -s "$program_dir/licenses/$notice.txt" ] || fail "no licence notice licenses/$notice.txt in the zip"
done

# Runs the program in $1 with the trace on; $APP_PID, $WID.
start_program() {
  local dir=$1
  (cd "$dir" && exec env VELD_TRACE_PRESENT=trace.txt wine ./veldoransk.exe \
    >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) &
  APP_PID=$!
  WID=$(wine_main_window 30)
}

window_size() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }

# A run folder: the unpacked program with a short melody of 280 ms notes.
make_run_dir() {
  local dir=$1
  mkdir -p "$dir"
  cp -r "$program_dir"/. "$dir"/
  printf '440 2\r\n660 2\r\n880 2\r\n' >"$dir/veldmus.dat"
}

# --- A whole subject ---
win="$XVFB_WORK/Испытуемые/Первый"
ref=$XVFB_WORK/headless
shots=$XVFB_WORK/shots
make_run_dir "$win"
mkdir -p "$ref" "$shots"
cp "$build"/dataset/* "$ref"/
cp "$win/veldmus.dat" "$ref/"
trace=$win/trace.txt

keys=0
script=""

start_program "$win"
press space
add "key Space"
wait_presented "$trace" "$keys" 30 text
wine_grab_picture "$WID" "$trace" "$shots/instructions"
add "snap $ref/instructions.png"

# Alt+Enter: the whole screen, the picture 4:3 in its middle; again: back.
before=$(window_size "$WID")
send_keys "$WID" alt+Return
sleep 1
if [ "$(window_size "$WID")" != "1280x1024" ]; then
  fail "Alt+Enter: the window is $(window_size "$WID"), not the screen's 1280x1024"
else
  wine_grab_picture "$WID" "$trace" "$shots/full"
  [ "$(cat "$shots/full.geometry")" = "1280x960+0+32" ] || fail "full screen picture at $(cat "$shots/full.geometry")"
fi
send_keys "$WID" alt+Return
sleep 1
[ "$(window_size "$WID")" = "$before" ] || fail "Alt+Enter again: the window is $(window_size "$WID"), not $before"
[ "$(trace_keys "$trace")" -eq "$keys" ] || fail "Alt+Enter reached the program as a key"

press Return
add "key Enter"
# F10 and Alt alone are system keys to Windows: they must not open a menu
# that would take the keys after them.
press F10
add "key F10"
send_keys "$WID" alt
type_questionnaire
wait_presented "$trace" "$keys" 15 graphics

positions=(2 2 9 2 5 5 4 6 1 9 9 9 3 4 6 7 8 2 5 5 1 3 2 7)
# The trace's number of the key that showed each item: the questionnaire's
# last Enter, then each item's Enter.
enters=("$keys")
for item in $(seq 1 24); do
  position=${positions[item - 1]}
  if [ "$item" -eq 7 ]; then
    for _ in $(seq $((position - 1))); do press KP_Down; add "key Down"; done
  elif [ "$item" -eq 8 ]; then
    for _ in $(seq $((10 - position))); do press KP_Up; add "key Up"; done
  elif [ "$position" -le 5 ]; then
    for _ in $(seq $((position - 1))); do press Down; add "key Down"; done
  else
    for _ in $(seq $((10 - position))); do press Up; add "key Up"; done
  fi
  if [ "$item" -eq 12 ]; then
    wait_presented "$trace" "$keys" 10 graphics
    wine_grab_picture "$WID" "$trace" "$shots/item12"
    add "snap $ref/item12.png"
    send_keys "$WID" Print
    sleep 0.5
  fi
  press Return
  add "key Enter"
  enters+=("$keys")
  wait_presented "$trace" "$keys" 10 ""
done

# The end of the subject: go on (any key but N), the report renamed to a
# Cyrillic name; then the next subject's continue box, Esc: the end.
wait_presented "$trace" "$keys" 10 text
press y
add "key y"
press Cyrillic_o Cyrillic_te Cyrillic_che Cyrillic_io Cyrillic_te 1 period d o c Return
add "type отчёт1.doc"; add "key Enter"
wait_presented "$trace" "$keys" 10 text
# The program ends on the press, so the release may find no window.
send_keys "$WID" Escape 2>/dev/null || true
xdotool keyup Escape 2>/dev/null || true
add "key Esc"
wait_exit 10
[ "$code" = "0" ] || fail "the subject run: exit $code, expected 0"
[ "$(trace_keys "$trace")" -eq $((keys + 1)) ] || fail "the program got $(trace_keys "$trace") keys, $((keys + 1)) were sent"

printf '%s' "$script" >"$XVFB_WORK/script.txt"
set +e
(cd "$ref" && "$replay" "$XVFB_WORK/script.txt" >"$XVFB_WORK/replay.out" 2>&1)
replay_code=$?
set -e
[ "$replay_code" -eq 0 ] || fail "the headless run of the same keys exited $replay_code: $(cat "$XVFB_WORK/replay.out")"

for file in svod.doc отчёт1.doc; do
  if [ ! -f "$win/$file" ]; then
    fail "no $file written"
  elif ! cmp -s "$win/$file" "$ref/$file"; then
    fail "$file differs from the headless run's"
  fi
done
[ ! -e "$win/report.doc" ] || fail "report.doc is still there after the rename"
# The HTML report under the subject's Cyrillic name, written whole.
html=$(find "$win/reports" -maxdepth 1 -name '*_Иванов.html' 2>/dev/null)
if [ "$(echo "$html" | grep -c .)" -ne 1 ]; then
  fail "no one reports/*_Иванов.html: $(ls "$win/reports" 2>&1 | tr '\n' ' ')"
elif ! grep -q 'Иванов' "$html"; then
  fail "the HTML report lacks the subject's name"
fi
[ -z "$(find "$win" -name '.writing-*')" ] || fail "a temporary file was left behind"
name_cp866=$(printf ' Фамилия      : Иванов\r' | iconv -f UTF-8 -t CP866)
grep -qF "$name_cp866" "$win/svod.doc" 2>/dev/null || fail "svod.doc lacks the Cyrillic name in CP866"
# results.csv: the headless run's row apart from the run id and the times;
# each response time from the item's first present to its Enter's arrival.
check_results "$win/results.csv" "$ref/results.csv" "$trace" "${enters[@]}" || true

# --- The laboratory tools of the zip on the files the program wrote here:
# the workbook cell by cell, the data set's findings and the re-scoring of
# the row as the native tools give them for the same files ---
tools_out=$XVFB_WORK/tools
mkdir -p "$tools_out/wine" "$tools_out/native"
run_tool_pair() {
  local name=$1 tool=$2
  shift 2
  local wine_code=0 native_code=0
  # What a side writes in the folder goes beside its output before the other runs.
  (cd "$win" && wine "$program_dir/veldoransk-$tool.exe" "$@" >"$tools_out/wine/$name.txt" 2>&1 </dev/null) || wine_code=$?
  if [ -f "$win/книга.xlsx" ]; then mv "$win/книга.xlsx" "$tools_out/wine/"; fi
  (cd "$win" && "$build/tools/$tool/veldoransk-$tool" "$@" >"$tools_out/native/$name.txt" 2>&1) || native_code=$?
  if [ -f "$win/книга.xlsx" ]; then mv "$win/книга.xlsx" "$tools_out/native/"; fi
  [ "$wine_code" = "$native_code" ] || fail "$name: exit $wine_code under wine, $native_code native"
  cmp -s "$tools_out/wine/$name.txt" "$tools_out/native/$name.txt" ||
    fail "$name: the output differs: $(diff "$tools_out/wine/$name.txt" "$tools_out/native/$name.txt" | head -5)"
}
run_tool_pair export export -o книга.xlsx results.csv svod.doc
if [ ! -f "$tools_out/wine/книга.xlsx" ]; then
  fail "the export under wine wrote no workbook"
else
  differing=$(/usr/bin/python3 -c 'import sys; sys.path.insert(0, sys.argv[1]); import workbook_cells
print(workbook_cells.differences(sys.argv[2], sys.argv[3]) or "")' "$source_dir/tests/wine" \
    "$tools_out/wine/книга.xlsx" "$tools_out/native/книга.xlsx")
  [ -z "$differing" ] || fail "the workbook of the program's files differs from the native one: $differing"
fi
run_tool_pair check dataset check .
run_tool_pair rescore score --check --rescore results.csv
grep -q 'с другим результатом пересчёта: 0' "$tools_out/wine/rescore.txt" ||
  fail "the score tool under wine re-scores the program's row otherwise: $(cat "$tools_out/wine/rescore.txt")"

# The title: from its first frame to the instructions the delays add up to
# 3 x 280 + 2 x 1000 + 3 x 1010 + 40 + 400 + 40 = 6350 ms.
title_ms=$(awk '/^present /{ if (!first && $4 == "graphics") first=$2; if (first && $4 == "text" && !text) text=$2 }
  END{printf "%d", (text-first)/1000}' "$trace")
echo "title: ${title_ms} ms from its first frame to the instructions"
if [ "$title_ms" -lt 6330 ] || [ "$title_ms" -gt 6700 ]; then
  fail "the title took ${title_ms} ms, its delays add up to 6350 ms"
fi

same_picture() {
  local shot=$1 reference=$2 what=$3 rmse
  rmse=$(picture_rmse "$shot" "$reference")
  echo "picture $what: RMSE ${rmse:-?} against the headless snap"
  picture_matches "$rmse" || fail "the window's $what picture is not the headless one (RMSE ${rmse:-?})"
}
same_picture "$shots/instructions.png" "$ref/instructions.png" "instructions (text mode)"
same_picture "$shots/item12.png" "$ref/item12.png" "item 12 (graphics mode)"
if [ -f "$shots/full.png" ]; then same_picture "$shots/full.png" "$ref/instructions.png" "full screen"; fi
if [ ! -f "$win/screen001.png" ]; then
  fail "Print Screen wrote no screen001.png"
elif [ "$(/usr/bin/compare -metric AE "$win/screen001.png" "$ref/item12.png" null: 2>&1 || true)" != "0" ]; then
  fail "screen001.png is not the 640x350 picture of item 12"
fi

# --- Started from another folder (as from the Run box), the program works in
# its own; Alt+F4 closes the window: exit 1 at once, nothing written ---
dir="$XVFB_WORK/Закрытие"
make_run_dir "$dir"
printf 'kept\r\n' >"$dir/svod.doc"
(cd "$XVFB_WORK" && exec env VELD_TRACE_PRESENT=trace.txt wine "$(wine_path "$dir/veldoransk.exe")" \
  >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) &
APP_PID=$!
WID=$(wine_main_window 30)
wait_presented "$dir/trace.txt" 0 20 graphics
# The program ends on the press, so the release may find no window.
send_keys "$WID" alt+F4 2>/dev/null || true
xdotool keyup alt+F4 2>/dev/null || true
wait_exit 5
[ "$code" = "1" ] || fail "Alt+F4 during the title: exit $code, expected 1"
[ "$(cat "$dir/svod.doc")" = "$(printf 'kept\r\n')" ] || fail "Alt+F4: svod.doc changed"

# --- The session ends (a shutdown, a log-off) in an answer menu: the program
# ends as when its window is closed, with the subject's row recorded ---
dir="$XVFB_WORK/Выключение"
make_run_dir "$dir"
start_program "$dir"
send_keys "$WID" space
wait_presented "$dir/trace.txt" 1 30 text
send_keys "$WID" Return a Return 1 Return b Return c Return d Return Down
wait_presented "$dir/trace.txt" 12 15 graphics
timeout 30 wineboot --end-session >/dev/null 2>&1 &
session_end=$!
wait_exit 15
wait "$session_end" 2>/dev/null || true
[ "$code" = "1" ] || fail "the session's end: exit $code, expected 1"
status=$(python3 "$source_dir/tests/xvfb/results_rows.py" field "$dir/results.csv" 1 status 2>/dev/null || true)
[ "$status" = "interrupted" ] || fail "the session's end: results.csv status '$status', expected interrupted"

# --- A second program in the same folder is refused (exit code 5) while the
# first one runs ---
dir="$XVFB_WORK/Две копии"
make_run_dir "$dir"
start_program "$dir"
first_pid=$APP_PID first_wid=$WID
wait_presented "$dir/trace.txt" 0 20 graphics
(cd "$dir" && exec wine ./veldoransk.exe >"$dir/second-stdout.txt" 2>"$dir/second-stderr.txt" </dev/null) &
APP_PID=$!
box=
deadline=$((SECONDS + 20))
while [ -z "$box" ] && ((SECONDS < deadline)); do
  sleep 0.2
  box=$(xdotool search --onlyvisible --name '^veldoransk$' 2>/dev/null | while read -r w; do
    if [ "$w" -ne "$first_wid" ]; then echo "$w"; fi
  done | tail -1) || true
done
if [ -z "$box" ]; then
  fail "the second program showed nothing"
else
  sleep 0.5
  box=$(xdotool search --onlyvisible --name '^veldoransk$' 2>/dev/null | grep -vx "$first_wid" | tail -1) || true
  send_keys "$box" Return 2>/dev/null || true
  xdotool keyup Return 2>/dev/null || true
fi
wait_exit 10
[ "$code" = "5" ] || fail "a second program in the folder: exit $code, expected 5"
grep -q 'уже работает программа' "$dir/second-stderr.txt" || fail "the second program did not say why"
kill -0 "$first_pid" 2>/dev/null || fail "the first program ended"
APP_PID=$first_pid
send_keys "$first_wid" alt+F4 2>/dev/null || true
xdotool keyup alt+F4 2>/dev/null || true
wait_exit 5

# --- A fatal I/O error: the message in a box, then its number as exit code ---
dir="$XVFB_WORK/Ошибка"
make_run_dir "$dir"
rm "$dir/answer.dat"
start_program "$dir"
send_keys "$WID" space
wait_presented "$dir/trace.txt" 1 30 text
send_keys "$WID" Return a Return 1 Return b Return c Return d Return
box=
deadline=$((SECONDS + 15))
while [ -z "$box" ] && ((SECONDS < deadline)); do
  sleep 0.2
  box=$(xdotool search --onlyvisible --name '^veldoransk$' 2>/dev/null | while read -r w; do
    if [ "$w" -ne "$WID" ]; then echo "$w"; fi
  done | head -1) || true
done
if [ -z "$box" ]; then
  fail "no message box for the missing answer.dat"
else
  grab_window "$box" "$shots/message-box.png"
  kill -0 "$APP_PID" 2>/dev/null || fail "the program ended before the message box was confirmed"
  # The box closes on the press, so the release may find no window.
  send_keys "$box" Return 2>/dev/null || true
  xdotool keyup Return 2>/dev/null || true
fi
wait_exit 10
[ "$code" = "2" ] || fail "a missing answer.dat: exit $code, expected 2"
grep -q 'Ошибка ввода-вывода 2 .*answer.dat' "$dir/stderr.txt" || fail "no I/O error message on stderr"

# --- No display: the graphics error, exit code 1 ---
dir="$XVFB_WORK/Без дисплея"
make_run_dir "$dir"
code=0
(cd "$dir" && env -u DISPLAY timeout 60 wine ./veldoransk.exe >"$dir/stdout.txt" 2>"$dir/stderr.txt" </dev/null) || code=$?
[ "$code" = "1" ] || fail "no display: exit $code, expected 1"
grep -q 'Ошибка графики :графический дисплей не найден' "$dir/stdout.txt" || fail "no display: no graphics error on stdout"

if ((failures)); then
  KEEP_WORK=1
  echo "work files kept in $XVFB_WORK"
  exit 1
fi
echo "PASS: veldoransk.exe under wine from the zip"
