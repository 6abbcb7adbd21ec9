#!/usr/bin/env bash
# The group workbook printed by LibreOffice to PDF, its pages read back with
# pdftotext: headers on every page, no ###, the chart whole.
set -euo pipefail
exec /usr/bin/python3 "$2/tests/tools/export/workbook_print_check.py" "$1"
