#!/usr/bin/env bash
# The laboratory tools of the Windows zip under wine, unpacked into a folder
# whose path has Cyrillic letters and a space: each tool from the command
# line against the native build on the same files, their Russian text in
# UTF-8 and code page 866 consoles, and the ways of use without a console
# (started by a double click, files dropped on them) through the text of
# their message boxes (wine_tools_check.py does the checks).
#
# usage: wine_tools_test.sh NATIVE_BUILD_DIR SOURCE_DIR ZIP
set -euo pipefail

build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
zip=$3

# shellcheck source=../xvfb/lib.sh
source "$source_dir/tests/xvfb/lib.sh"
# shellcheck source=lib.sh
source "$source_dir/tests/wine/lib.sh"
wine_test_start "$zip" script
wine_prefix_init "$XVFB_WORK/prefix"

unpacked="$XVFB_WORK/Программа Велдоранск"
mkdir -p "$unpacked"
python3 -m zipfile -e "$zip" "$unpacked"

if ! /usr/bin/python3 "$source_dir/tests/wine/wine_tools_check.py" "$build" "$(find "$unpacked" -mindepth 1 -maxdepth 1)" \
  "$XVFB_WORK/work"; then
  KEEP_WORK=1
  echo "work files kept in $XVFB_WORK"
  exit 1
fi
echo "PASS: the laboratory tools under wine from the zip"
