"""A workbook's cells as text, sheet by sheet, to compare two workbooks cell
by cell (the charts are not read). A file's path as Windows writes it
(Z:\\tmp\\…\\results.csv, ПК 1\\trials.csv) is read as the Linux path it is
under wine.
"""
import openpyxl

FILE_ENDINGS = (".csv", ".doc", ".xlsx")
# Rows that say when the book was written, which no two runs share.
MOMENT_LABELS = ("выгрузка сделана",)


def unix_path(value):
    if isinstance(value, str) and "\\" in value and value.lower().endswith(FILE_ENDINGS):
        value = value[2:] if value.startswith("Z:\\") else value
        return value.replace("\\", "/")
    return value


def cells(path):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        out.append("sheet %s" % sheet.title)
        for r, row in enumerate(sheet.iter_rows(values_only=True), 1):
            if row and row[0] in MOMENT_LABELS:
                row = row[:1]
            out.append("%d: %r" % (r, [unix_path(value) for value in row]))
    return out


def differences(a, b):
    """The first few lines in which the two workbooks differ."""
    left, right = cells(a), cells(b)
    found = [(x, y) for x, y in zip(left, right) if x != y]
    if len(left) != len(right):
        found.append(("%d lines" % len(left), "%d lines" % len(right)))
    return found[:5]
