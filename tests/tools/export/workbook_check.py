"""veldoransk-export end to end: two PCs' files (the program's own
results.csv and svod.doc, one subject collected on both PCs, one
interrupted, a malformed row, a legacy svod.doc) into a workbook, read back with openpyxl; the plain CSV
tables with Python's csv module; --no-names with its key; --strict; and an
existing output that is left alone.

Usage: workbook_check.py BUILD_DIR SOURCE_DIR
"""
import csv
import datetime
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl

BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
EXPORT = os.path.join(BUILD, "tools", "export", "veldoransk-export")
REPLAY = os.path.join(BUILD, "veldoransk-replay")
DATASET = os.path.join(BUILD, "dataset")

FACTORS = ["E'", "E", "e", "I'", "I", "i", "M'", "M", "m"]
CODES = "tEesIiwMm"
SUMS = ["E_line", "I_line", "M_line", "OD", "ED", "NP"]
COLUMNS = (["run_id", "subject", "status", "started", "finished", "name", "birth_year", "education", "sex",
            "date", "protocol"] + ["q%d" % k for k in range(1, 25)] + ["rt%d" % k for k in range(1, 25)]
           + FACTORS + SUMS + ["accusation_pct", "gcr_pct", "independence", "items_sha256", "program_version"])
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def scores(protocol):
    counts = [protocol.count(c) for c in CODES]
    c = counts
    sums = [c[0] + c[1] + c[2], c[3] + c[4] + c[5], c[6] + c[7] + c[8],
            c[0] + c[3] + c[6], c[1] + c[4] + c[7], c[2] + c[5] + c[8]]
    return counts, sums


def results_row(run_id, subject, name, protocol, times, sums_override=None):
    """A row in results.csv's form; the scores of a complete protocol."""
    complete = len(protocol) == 24
    counts, sums = scores(protocol)
    if sums_override:
        sums = sums_override
    row = {"run_id": run_id, "subject": str(subject), "status": "complete" if complete else "interrupted",
           "started": "2026-12-23T10:00:00+03:00", "finished": "2026-12-23T10:21:07+03:00", "name": name,
           "birth_year": "1980", "education": "высшее", "sex": "ж", "date": "23.12.26", "protocol": protocol,
           "accusation_pct": "37,5" if complete else "", "gcr_pct": "35,714" if complete else "",
           "independence": "1,50" if complete else "", "items_sha256": "0123456789abcdef",
           "program_version": "1.0"}
    for k in range(24):
        row["q%d" % (k + 1)] = FACTORS[CODES.index(protocol[k])] if k < len(protocol) else ""
        row["rt%d" % (k + 1)] = str(times[k]) if k < len(protocol) else ""
    for f, value in zip(FACTORS, counts):
        row[f] = str(value) if complete else ""
    for s, value in zip(SUMS, sums):
        row[s] = str(value) if complete else ""
    return [row[c] for c in COLUMNS]


def write_results(path, rows, extra_lines=""):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\ufeff")
        writer = csv.writer(f, delimiter=";", lineterminator="\r\n")
        writer.writerow(COLUMNS)
        writer.writerows(rows)
        f.write(extra_lines)


def run(args, cwd):
    return subprocess.run([EXPORT] + args, cwd=cwd, capture_output=True, text=True)


def program_run(directory, name, positions, run_id=None, keep_results=True):
    """The program's own files for one subject through the replay: svod.doc
    and results.csv (an interrupted subject, Esc after fewer than 24
    answers, adds only its row). Each answer is given after 1 s."""
    for entry in os.listdir(DATASET):
        shutil.copy(os.path.join(DATASET, entry), directory)
    script = "key Space\nkey Enter\ntype %s\nkey Enter\ntype 1980\nkey Enter\n" % name
    script += "key Enter\n" * 3
    for position in positions:
        script += "key Down\n" * (position - 1) + "wait 1000\nkey Enter\n"
    script += "key n\n" if len(positions) == 24 else "key Esc\n"
    with open(os.path.join(directory, "script.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    arguments = [REPLAY, "--start-time", "2026-12-23T10:00:00+03:00"]
    if run_id:
        arguments += ["--run-id", run_id]
    done = subprocess.run(arguments + ["script.txt"], cwd=directory, capture_output=True, text=True)
    check(done.returncode == (0 if len(positions) == 24 else 1), "the replay's exit code: " + done.stderr)
    for entry in os.listdir(DATASET) + ["script.txt", "report.doc", "reports"]:
        path = os.path.join(directory, entry)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    if not keep_results:
        os.remove(os.path.join(directory, "results.csv"))


work = tempfile.mkdtemp()
try:
    pc1, pc2, old = (os.path.join(work, d) for d in ("pc1", "pc2", "old"))
    for d in (pc1, pc2, old):
        os.mkdir(d)
    run1, run2 = "a" * 32, "0123456789abcdef" * 2
    ivanov_protocol = "tEesIiwMm" * 2 + "tEesIi"
    # The first PC: a subject who answers, one who stops at item 7.
    program_run(pc1, "Иванов; \"И.\"", [CODES.index(c) + 1 for c in ivanov_protocol], run1)
    program_run(pc1, "Петров", [2] * 6, "b" * 32)
    with open(os.path.join(pc1, "results.csv"), encoding="utf-8-sig", newline="") as f:
        pc1_rows = list(csv.reader(f, delimiter=";"))
    check(len(pc1_rows) == 3, "the program wrote two rows")
    # The second PC's table holds the first subject again (the file was
    # copied), a subject whose sums were edited, and a row cut short.
    sidorova = results_row(run2, 1, "Сидорова", "E" * 24, [700] * 24, sums_override=[24, 0, 0, 0, 24, 1])
    write_results(os.path.join(pc2, "results.csv"), [pc1_rows[1], sidorova], "cut;short\r\n")
    # A legacy summary from before results.csv.
    program_run(old, "Старова", [1] * 24, keep_results=False)

    book = os.path.join(work, "group.xlsx")
    done = run(["-o", book, "pc1/results.csv", "pc2/results.csv", "pc1/svod.doc", "old/svod.doc"], work)
    check(done.returncode == 0, "export ends with 0: " + done.stderr)
    check("pc2/results.csv:4:" in done.stderr, "the malformed row is named with file and line: " + done.stderr)
    check("pc2/results.csv:3: суммы не сходятся" in done.stderr, "the row with wrong sums is flagged: " + done.stderr)
    check("Повторов пропущено: 1" in done.stdout, "the duplicate is counted: " + done.stdout)
    check("что есть и в results.csv рядом: 1" in done.stdout,
          "the first PC's svod.doc record is its results.csv row again: " + done.stdout)
    check("Ошибочных строк пропущено: 1" in done.stdout, "the malformed row is counted: " + done.stdout)

    wb = openpyxl.load_workbook(book)
    check(wb.sheetnames == ["Испытуемые", "Ответы", "Профиль группы"], "sheets: %s" % wb.sheetnames)
    subjects = wb["Испытуемые"]
    check(subjects.freeze_panes == "A2", "the header row is frozen")
    rows = list(subjects.iter_rows(values_only=True))
    header = list(rows[0])
    check(header[:len(COLUMNS)] == COLUMNS, "the subjects' columns are results.csv's")
    check(subjects.auto_filter.ref == "A1:%s%d" % (openpyxl.utils.get_column_letter(len(header)), len(rows)),
          "autofilter over the table: %s" % subjects.auto_filter.ref)
    col = {name: i for i, name in enumerate(header)}
    names = [r[col["name"]] for r in rows[1:]]
    check(names == ["Иванов; \"И.\"", "Петров", "Сидорова", "Старова"], "one row per subject: %s" % names)
    first = rows[1]
    check(first[col["subject"]] == 1 and first[col["E'"]] == 3 and 1000 <= first[col["rt24"]] < 1100,
          "numbers are numbers")
    check(first[col["accusation_pct"]] == 25 and first[col["independence"]] == 1,
          "decimal commas become numbers: %s %s" % (first[col["accusation_pct"]], first[col["independence"]]))
    started = first[col["started"]]
    check(isinstance(started, datetime.datetime) and
          datetime.datetime(2026, 12, 23, 10, 0) <= started < datetime.datetime(2026, 12, 23, 10, 10),
          "times are date-times, the PC's local time: %s" % started)
    check(first[col["birth_year"]] == 1980, "a year of digits is a number")
    check(first[col["source_file"]] == "pc1/results.csv" and first[col["source_line"]] == 2, "source of a row")
    check(rows[3][col["note"]] == "суммы не сходятся с числами ответов", "the flag stands in the row")
    legacy = rows[4]
    check(legacy[col["E'"]] == 24 and legacy[col["E_line"]] == 24 and legacy[col["OD"]] == 24 and
          legacy[col["run_id"]] is None and legacy[col["q1"]] is None, "the legacy record fills what it has")
    check(legacy[col["source_file"]] == "old/svod.doc" and legacy[col["source_record"]] == 1,
          "the legacy record's file and number")

    answers = list(wb["Ответы"].iter_rows(values_only=True))
    check(list(answers[0]) == ["run_id", "subject", "name", "item", "factor", "rt_ms"], "answers header")
    check(len(answers) == 1 + 24 + 6 + 24, "a row per answered item: %d" % len(answers))
    check(answers[1][:5] == (run1, 1, "Иванов; \"И.\"", 1, "E'") and 1000 <= answers[1][5] < 1100,
          "first answer: %s" % (answers[1],))
    check(answers[30][:5] == ("b" * 32, 1, "Петров", 6, "E"), "the interrupted subject's last answer: %s" % (answers[30],))

    profile = list(wb["Профиль группы"].iter_rows(values_only=True))
    complete_counts = [scores("tEesIiwMm" * 2 + "tEesIi")[0], scores("E" * 24)[0], [24, 0, 0, 0, 0, 0, 0, 0, 0]]
    for f, name in enumerate(FACTORS):
        values = [c[f] for c in complete_counts]
        mean = sum(values) / 3
        sd = (sum((v - mean) ** 2 for v in values) / 2) ** 0.5
        measure, n, got_mean, got_sd, norm = profile[1 + f]
        check(measure == name and n == 3, "profile row %s counts three complete subjects" % name)
        check(abs(got_mean - mean) < 1e-9 and abs(got_sd - sd) < 1e-9, "mean and sd of %s" % name)
    check([r[4] for r in profile[1:10]] == [3, 5, 5, 1, 3, 5, 3, 3, 1], "the factor norms")
    charts = wb["Профиль группы"]._charts
    check(len(charts) == 1, "one chart")
    if charts:
        chart = charts[0]
        check(chart.tagname == "barChart" and chart.type == "col", "a column chart")
        refs = [s.val.numRef.f for s in chart.series]
        check(refs == ["'Профиль группы'!$C$2:$C$10", "'Профиль группы'!$E$2:$E$10"],
              "the chart shows the nine means and the norms: %s" % refs)

    # Plain CSV for R and Python.
    done = run(["--csv", "tables", "pc1/results.csv", "pc2/results.csv", "old/svod.doc"], work)
    check(done.returncode == 0, "--csv ends with 0")
    with open(os.path.join(work, "tables", "subjects.csv"), "rb") as f:
        raw = f.read()
    check(not raw.startswith(b"\xef\xbb\xbf") and b"\r\n" not in raw, "UTF-8 without BOM, LF")
    table = list(csv.DictReader(raw.decode("utf-8").splitlines()))
    check([r["name"] for r in table] == names, "the same subjects in subjects.csv")
    check(table[2]["gcr_pct"] == "35.714" and table[0]["started"].startswith("2026-12-23T10:0"),
          "decimal points, times as read: %s %s" % (table[2]["gcr_pct"], table[0]["started"]))
    with open(os.path.join(work, "tables", "answers.csv"), encoding="utf-8") as f:
        check(len(list(csv.reader(f))) == len(answers), "answers.csv holds the answer rows")

    # Names replaced by codes; the key links them back.
    done = run(["-o", "anon.xlsx", "--no-names", "--key", "key.csv", "pc1/results.csv", "old/svod.doc"], work)
    check(done.returncode == 0, "--no-names ends with 0: " + done.stderr)
    anon = openpyxl.load_workbook(os.path.join(work, "anon.xlsx"))
    coded = [r[col["name"]] for r in list(anon["Испытуемые"].iter_rows(values_only=True))[1:]]
    check(coded == ["S0001", "S0002", "S0003"], "names become codes: %s" % coded)
    check({r[2] for r in list(anon["Ответы"].iter_rows(values_only=True))[1:]} == {"S0001", "S0002"},
          "the answers carry the codes")
    with open(os.path.join(work, "key.csv"), encoding="utf-8-sig", newline="") as f:
        key = list(csv.reader(f, delimiter=";"))
    check(key[1][:4] == ["S0001", "Иванов; \"И.\"", run1, "1"] and key[3][:2] == ["S0003", "Старова"],
          "the key: %s" % key)

    # --strict: the malformed row is an error and nothing is written.
    done = run(["-o", "strict.xlsx", "--strict", "pc2/results.csv"], work)
    check(done.returncode == 1 and not os.path.exists(os.path.join(work, "strict.xlsx")),
          "--strict fails without a workbook")
    check(not [n for n in os.listdir(work) if n.endswith(".part")], "no temporary file is left")

    # An existing file is never replaced without --force, not even by mistake.
    before = open(os.path.join(pc1, "results.csv"), "rb").read()
    done = run(["-o", "pc1/results.csv", "pc2/results.csv"], work)
    check(done.returncode == 1 and open(os.path.join(pc1, "results.csv"), "rb").read() == before,
          "an existing file is left alone")
finally:
    shutil.rmtree(work)

for failure in failures:
    print("FAIL:", failure)
print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
sys.exit(1 if failures else 0)
