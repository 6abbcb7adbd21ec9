# Helpers for running the window program under its own Xvfb, sourced by the
# xvfb tests and by scripts/bench-window. Every wait has a time limit.

XVFB_PID=
APP_PID=
XVFB_WORK=

# A test's first step: skip (exit 77, which CTest counts as skipped) when the
# window program is not built (a build without SDL, such as the sanitizer
# build), fail when a tool that scripts/setup installs is missing.
xvfb_require() {
  local exe=$1
  shift
  if [ ! -x "$exe" ]; then
    echo "SKIP: $exe is not built (a build without SDL); the window tests need it"
    exit 77
  fi
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "FAIL: $tool is missing (scripts/setup installs it)"
      exit 1
    fi
  done
}

xvfb_cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null || true
    # A program in a message box takes no notice of SIGTERM.
    local i
    for i in $(seq 40); do
      kill -0 "$APP_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill -9 "$APP_PID" 2>/dev/null || true
    wait "$APP_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
  fi
  if [ -n "$XVFB_WORK" ] && [ -z "${KEEP_WORK:-}" ]; then rm -rf "$XVFB_WORK"; fi
}

# Starts Xvfb on a free display (it picks one itself) and exports DISPLAY.
# -noreset: the keyboard map must survive the last client leaving.
xvfb_start() {
  local size=${1:-1280x1024x24}
  local fd_file="$XVFB_WORK/xvfb.display"
  : >"$fd_file"
  Xvfb -displayfd 3 -screen 0 "$size" -noreset -nolisten tcp 3>"$fd_file" >"$XVFB_WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local i
  for i in $(seq 100); do
    if [ -s "$fd_file" ]; then
      export DISPLAY=":$(tr -d '[:space:]' <"$fd_file")"
      unset WAYLAND_DISPLAY
      return 0
    fi
    sleep 0.05
  done
  echo "Xvfb did not start:" >&2
  cat "$XVFB_WORK/xvfb.log" >&2
  return 1
}

# The window of the program: its id on stdout.
wait_window() {
  local wid
  wid=$(timeout 10 xdotool search --sync --name '^veldoransk$' 2>/dev/null | head -1) || true
  if [ -z "$wid" ]; then
    echo "no veldoransk window appeared" >&2
    return 1
  fi
  echo "$wid"
}

# Waits for the program ($APP_PID) to end, at most $1 seconds; its exit code in $code.
wait_exit() {
  local limit=$1 i
  for i in $(seq $((limit * 20))); do
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$APP_PID" 2>/dev/null; then
    code="still running"
    return
  fi
  code=0
  wait "$APP_PID" || code=$?
  APP_PID=
}

# Trace lines of VELD_TRACE_PRESENT: "key|present <us> <generation> <mode>".
trace_keys() {
  if [ -f "$1" ]; then grep -c '^key ' "$1" || true; else echo 0; fi
}

# Waits until the trace shows at least $2 keys and a present after the last
# of them (in mode $4, text or graphics, when given), then lets the program
# settle; at most $3 seconds.
wait_presented() {
  local trace=$1 keys=$2 limit=${3:-10} mode=${4:-}
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    if [ -f "$trace" ] && [ "$(trace_keys "$trace")" -ge "$keys" ] &&
      awk -v n="$keys" -v mode="$mode" '/^key /{k++; if (k==n) seen=0}
        /^present / && k>=n && (mode == "" || $4 == mode) {seen=1} END{exit !seen}' "$trace"; then
      sleep 0.3
      return 0
    fi
    if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
      echo "the program ended while waiting for key $keys" >&2
      return 1
    fi
    sleep 0.05
  done
  echo "timed out waiting for key $keys to be presented (trace has $(trace_keys "$trace") keys)" >&2
  return 1
}

# Keys to the window (there is no window manager to give it the focus).
send_keys() {
  local wid=$1
  shift
  xdotool key --window "$wid" --delay 15 "$@"
}

# A test drives the window and writes the same keys as a headless replay
# script: press KEYSYM... sends the keys to the window $WID and counts them in
# $keys (what wait_presented waits for), add LINE appends a line to $script.
# The test sets keys=0 and script="" before its first key.
press() {
  send_keys "$WID" "$@"
  keys=$((keys + $#))
}
add() { script+="$1"$'\n'; }

# The questionnaire as a person types it: the name in the Russian layout with
# a typo taken back, Ctrl+A clearing a line being typed, the education in the
# Latin layout.
type_questionnaire() {
  press Cyrillic_I Cyrillic_ve Cyrillic_a Cyrillic_en Cyrillic_o Cyrillic_ve Cyrillic_a BackSpace Return
  add "type Иванова"; add "key Backspace"; add "key Enter"
  press 1 9 7 x ctrl+a 1 9 8 0 Return
  add "type 197x"; add "key Ctrl-A"; add "type 1980"; add "key Enter"
  press h i g h Return
  add "type high"; add "key Enter"
  press Cyrillic_em Return
  add "type м"; add "key Enter"
  # xdotool reaches a Cyrillic letter by switching the layout group; a
  # program that takes a moment to see the switch back (wine under load)
  # would read the next punctuation key in the Russian group.
  sleep 0.5
  press 2 2 slash 1 2 slash 2 6 Return
  add "type 22/12/26"; add "key Enter"
}

# The window's picture as a PNG.
grab_window() {
  /usr/bin/import -window "$1" "$2"
}

# The window's picture with the letterbox cut away (the 4:3 rectangle in the
# middle of the window): PREFIX-window.png, PREFIX.png, PREFIX.geometry.
grab_picture() {
  grab_window "$1" "$2-window.png"
  crop_picture "$2"
}

# The 4:3 picture out of PREFIX-window.png, a shot of the client area.
crop_picture() {
  local prefix=$1 w h pw ph
  read -r w h <<<"$(/usr/bin/identify -format '%w %h' "$prefix-window.png")"
  if ((w * 3 > h * 4)); then
    pw=$((h * 4 / 3)) ph=$h
  else
    pw=$w ph=$((w * 3 / 4))
  fi
  echo "${pw}x${ph}+$(((w - pw) / 2))+$(((h - ph) / 2))" >"$prefix.geometry"
  /usr/bin/convert "$prefix-window.png" -crop "$(cat "$prefix.geometry")" +repage "$prefix.png"
}

# The RMSE (0..1) of a window picture against a 640x350 snap scaled up as
# the window scales it: whole factors with square pixels, then smoothly.
# Matching pictures give about 0.002; one answer highlighted on the wrong
# line about 0.05.
picture_rmse() {
  local shot=$1 reference=$2 w h kx ky
  read -r w h <<<"$(/usr/bin/identify -format '%w %h' "$shot")"
  kx=$((w / 640 > 0 ? w / 640 : 1))
  ky=$((h / 350 > 0 ? h / 350 : 1))
  /usr/bin/convert "$reference" -filter point -resize "$((640 * kx))x$((350 * ky))!" \
    -filter triangle -resize "${w}x${h}!" "$shot.expected.png"
  /usr/bin/compare -metric RMSE "$shot" "$shot.expected.png" null: 2>&1 |
    sed -n 's/.*(\([0-9.e-]*\)).*/\1/p' || true
}

picture_matches() { awk -v r="$1" 'BEGIN{exit !(r != "" && r + 0 < 0.01)}'; }

# results.csv of the window ($1) against the headless run's ($2): the same
# rows apart from the run id and the times; and each response time of the
# first row from its item's first present to its Enter's arrival in the trace
# ($3), given the trace's numbers of the key that showed item 1 and of each
# item's Enter (the rest). Calls the test's fail for each fault; false when
# the rows differ.
check_results() {
  local window=$1 headless=$2 trace=$3 rows item rt want
  shift 3
  rows=$(dirname "${BASH_SOURCE[0]}")/results_rows.py
  if [ ! -f "$window" ]; then
    fail "no results.csv written"
    return 1
  fi
  if ! python3 "$rows" compare "$window" "$headless"; then
    fail "results.csv differs from the headless run's"
    return 1
  fi
  local expected_rts
  mapfile -t expected_rts < <(python3 "$rows" trace-rts "$trace" "$@")
  for item in $(seq 1 $(($# - 1))); do
    rt=$(python3 "$rows" field "$window" 1 "rt$item")
    want=${expected_rts[item - 1]}
    if [ -z "$rt" ] || ((rt < want - 30 || rt > want + 5)); then
      fail "rt$item is ${rt:-empty} ms, the trace gives $want ms"
    fi
  done
}
