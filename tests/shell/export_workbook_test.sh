#!/usr/bin/env bash
# veldoransk-export end to end: the workbook read back with openpyxl, the
# plain CSV tables with Python's csv module.
set -euo pipefail
exec /usr/bin/python3 "$2/tests/tools/export/workbook_check.py" "$1" "$2"
