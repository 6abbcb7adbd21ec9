#!/usr/bin/env bash
# veldoransk-export under faults: descriptors, memory, full disks, text no
# cell can hold; the workbook read back with openpyxl.
set -euo pipefail
exec /usr/bin/python3 "$2/tests/tools/export/export_faults.py" "$1"
