#!/usr/bin/env bash
# The window program without a display: SDL's quiet fallback to its offscreen
# driver counts as no display, so the graphics error goes to the terminal,
# the wait for Enter ends at the end of input, and the exit code is 1. A
# driver the user names is taken as asked.
set -euo pipefail

build=$(cd "$1" && pwd)
exe=$build/veldoransk
if [ ! -x "$exe" ]; then
  echo "SKIP: $exe is not built (a build without SDL)"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$build"/dataset/* "$work"/
failures=0

set +e
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work" \
  timeout 20 "$exe" </dev/null >"$work/stdout.txt" 2>"$work/stderr.txt")
code=$?
set -e
if [ "$code" -ne 1 ]; then
  echo "FAIL: exit code $code without a display, expected 1"
  failures=$((failures + 1))
fi
# The message and the error text after it, on one line.
if ! grep -qE '^Ошибка графики :.*[^[:space:]]' "$work/stdout.txt"; then
  echo "FAIL: no graphics error on stdout:"
  cat "$work/stdout.txt"
  failures=$((failures + 1))
fi
if [ -e "$work/svod.doc" ] || [ -e "$work/report.doc" ]; then
  echo "FAIL: files written without a display"
  failures=$((failures + 1))
fi

# Named explicitly, the offscreen driver is a screen: the program starts and
# waits for keys instead of reporting the error.
set +e
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
  XDG_RUNTIME_DIR="$work" timeout 3 "$exe" </dev/null >"$work/stdout2.txt" 2>"$work/stderr2.txt")
code=$?
set -e
if [ "$code" -ne 124 ] || grep -q 'Ошибка графики' "$work/stdout2.txt"; then
  echo "FAIL: with SDL_VIDEODRIVER=offscreen the program did not run (exit $code):"
  cat "$work/stdout2.txt" "$work/stderr2.txt"
  failures=$((failures + 1))
fi

if ((failures)); then exit 1; fi
echo "PASS: without a display, the graphics error and exit code 1"
