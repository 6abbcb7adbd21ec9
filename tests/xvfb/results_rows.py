#!/usr/bin/env python3
"""Reads results.csv with Python's csv module, as a researcher would.

usage: results_rows.py compare WINDOW.csv HEADLESS.csv
         the same rows apart from the run id, the times and the response
         times; the window's times well formed
       results_rows.py field FILE.csv ROW COLUMN
         one field (ROW 1 is the first subject)
       results_rows.py trace-rts TRACE.txt K0 K1 ... Kn
         the response times the window's present trace gives: for item i,
         from the first present after key K(i-1) to key Ki (keys numbered
         from 1 in the trace's order), in whole ms
"""
import csv
import io
import re
import sys

TIMED = re.compile(r"^(run_id|started|finished|rt\d+)$")
ISO = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(b"\xef\xbb\xbf"):
        raise SystemExit(f"{path}: no byte-order mark")
    rows = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))
    return rows[0], rows[1:]


def compare(window_path, headless_path):
    header, window = read(window_path)
    header2, headless = read(headless_path)
    problems = []
    if header != header2:
        problems.append("the headers differ")
    if len(window) != len(headless):
        problems.append(f"{len(window)} rows against {len(headless)}")
    for n, (a, b) in enumerate(zip(window, headless), 1):
        for column, x, y in zip(header, a, b):
            if TIMED.match(column):
                continue
            if x != y:
                problems.append(f"row {n} {column}: {x!r} in the window, {y!r} headless")
        for column, x in zip(header, a):
            if column in ("started", "finished") and not ISO.match(x):
                problems.append(f"row {n} {column}: {x!r} is no ISO 8601 time")
            if column.startswith("rt") and x and not x.isdigit():
                problems.append(f"row {n} {column}: {x!r} is no whole number of ms")
    for p in problems:
        print(p)
    return 1 if problems else 0


def field(path, row, column):
    header, rows = read(path)
    print(rows[int(row) - 1][header.index(column)])
    return 0


def trace_rts(trace_path, indices):
    keys, presents = [], []
    with open(trace_path) as f:
        for line in f:
            what, us = line.split()[:2]
            (keys if what == "key" else presents).append(int(us))
    for before, enter in zip(indices, indices[1:]):
        shown = next(p for p in presents if p > keys[before - 1])
        print((keys[enter - 1] - shown) // 1000)
    return 0


def main():
    if sys.argv[1] == "compare":
        return compare(sys.argv[2], sys.argv[3])
    if sys.argv[1] == "trace-rts":
        return trace_rts(sys.argv[2], [int(k) for k in sys.argv[3:]])
    return field(sys.argv[2], sys.argv[3], sys.argv[4])


if __name__ == "__main__":
    sys.exit(main())
