# Helpers for running veldoransk.exe under wine inside the Xvfb of
# tests/xvfb/lib.sh (source that first), sourced by the wine test and by
# scripts/bench-wine. One wine prefix per run, made fresh and reused by every
# case of the run.

# The Windows form of a Unix path: wine shows the Unix root as drive Z:.
wine_path() { local p=$1; printf 'Z:%s' "${p//\//\\}"; }

# Makes a fresh wine prefix in $1 and starts a wineserver for it that stays
# until wine_stop.
wine_prefix_init() {
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all
  # No Mono or Gecko: their installers would ask to download.
  export WINEDLLOVERRIDES="mscoree,mshtml="
  mkdir -p "$WINEPREFIX"
  wineserver -p
  if ! timeout 120 wineboot -i >"$WINEPREFIX.boot.log" 2>&1; then
    echo "wineboot failed:" >&2
    cat "$WINEPREFIX.boot.log" >&2
    return 1
  fi
  # Without a window manager wine waits 2 s in DestroyWindow for one to
  # answer unless its windows are unmanaged; no audio driver, as on a PC
  # without a sound card (CI has none).
  cat >"$WINEPREFIX.settings.reg" <<'REG'
REGEDIT4

[HKEY_CURRENT_USER\Software\Wine\X11 Driver]
"Managed"="N"
"UseTakeFocus"="N"

[HKEY_CURRENT_USER\Software\Wine\Drivers]
"Audio"=""
REG
  timeout 60 wine regedit /S "$(wine_path "$WINEPREFIX.settings.reg")" >/dev/null 2>&1
}

# A wine test's start: the tools it needs there, the zip, its work folder
# $XVFB_WORK (kept with KEEP_WORK=1) removed at exit with the Xvfb and the
# wineserver stopped, and the Xvfb started. usage: wine_test_start ZIP TOOL…
wine_test_start() {
  local zip=$1 tool
  shift
  for tool in Xvfb xdotool wine wineserver wineboot python3 "$@"; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup installs it)"; exit 1; }
  done
  [ -f "$zip" ] || { echo "FAIL: $zip is missing (bash scripts/dist-windows makes it)"; exit 1; }
  XVFB_WORK=$(mktemp -d)
  trap wine_test_cleanup EXIT
  xvfb_start 1280x1024x24
}

wine_test_cleanup() {
  local keep=${KEEP_WORK:-}
  KEEP_WORK=1 xvfb_cleanup
  wine_stop
  if [ -z "$keep" ]; then rm -rf "$XVFB_WORK"; fi
}

wine_stop() {
  if [ -n "${WINEPREFIX:-}" ]; then timeout 20 wineserver -k 2>/dev/null || true; fi
}

# The program's window, not a message box of the same title: the largest.
wine_main_window() {
  local deadline=$((SECONDS + ${1:-20})) wid
  while ((SECONDS < deadline)); do
    wid=$(xdotool search --onlyvisible --name '^veldoransk$' 2>/dev/null | head -1) || true
    if [ -n "$wid" ]; then
      echo "$wid"
      return 0
    fi
    sleep 0.1
  done
  echo "no veldoransk window appeared" >&2
  return 1
}

# Like grab_picture, for a window whose frame wine draws itself (unmanaged):
# the client area is cut out first, where the last present of TRACE says
# it lies.
wine_grab_picture() {
  local wid=$1 trace=$2 prefix=$3 client
  client=$(awk '/^present /{c=$5} END{print c}' "$trace")
  grab_window "$wid" "$prefix-frame.png"
  /usr/bin/convert "$prefix-frame.png" -crop "$client" +repage "$prefix-window.png"
  crop_picture "$prefix"
}
