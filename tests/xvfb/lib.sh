# Helpers for running the window program under its own Xvfb, sourced by the
# xvfb tests and by scripts/bench-window. Every wait has a time limit.

XVFB_PID=
APP_PID=
XVFB_WORK=

xvfb_cleanup() {
  if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
    kill "$APP_PID" 2>/dev/null || true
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

# Trace lines of VELD_TRACE_PRESENT: "key|present <us> <generation> <mode>".
trace_keys() { grep -c '^key ' "$1" 2>/dev/null || true; }

# Waits until the trace shows at least $2 keys and a present after the last
# of them (in mode $4, text or graphics, when given), then lets the program
# settle; at most $3 seconds.
wait_presented() {
  local trace=$1 keys=$2 limit=${3:-10} mode=${4:-}
  local deadline=$((SECONDS + limit))
  while ((SECONDS < deadline)); do
    if [ "$(trace_keys "$trace")" -ge "$keys" ] &&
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

# The window's picture as a PNG.
grab_window() {
  /usr/bin/import -window "$1" "$2"
}
