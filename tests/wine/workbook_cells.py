"""A workbook's cells as text, sheet by sheet, to compare two workbooks cell
by cell (the charts are not read). Columns named in `leave_out` (in the
first row) are left out: a file's path differs between Windows and Linux.
"""
import openpyxl


def cells(path, leave_out=()):
    book = openpyxl.load_workbook(path)
    out = []
    for sheet in book.worksheets:
        rows = list(sheet.iter_rows(values_only=True))
        header = rows[0] if rows else ()
        skip = {i for i, name in enumerate(header) if name in leave_out}
        out.append("sheet %s" % sheet.title)
        for r, row in enumerate(rows, 1):
            out.append("%d: %r" % (r, [value for i, value in enumerate(row) if i not in skip]))
    return out


def differences(a, b, leave_out=()):
    """The first few lines in which the two workbooks differ."""
    left, right = cells(a, leave_out), cells(b, leave_out)
    found = [(x, y) for x, y in zip(left, right) if x != y]
    if len(left) != len(right):
        found.append(("%d lines" % len(left), "%d lines" % len(right)))
    return found[:5]
