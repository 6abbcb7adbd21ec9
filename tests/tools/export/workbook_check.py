"""veldoransk-export end to end: two PCs' files (the program's own
results.csv and svod.doc, one subject collected on both PCs, one
interrupted, a malformed row, a row whose sums disagree, a trials.csv, a
legacy svod.doc) into a workbook, read back with openpyxl (cells, print
setup, the sheets about the export and the codebook); the SPSS and Stata
files read back with R's haven and every value compared with results.csv;
the plain CSV tables with Python's csv module and R's readr; --no-names
with stable codes and a reused key, --coarse; --strict; and an existing
output that is left alone.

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

from export_checks import CODES, COLUMNS, FACTORS, SUMS, TRIAL_COLUMNS, check, finish

BUILD, SOURCE = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
EXPORT = os.path.join(BUILD, "tools", "export", "veldoransk-export")
REPLAY = os.path.join(BUILD, "veldoransk-replay")
DATASET = os.path.join(BUILD, "dataset")

RSCRIPT = "/usr/bin/Rscript"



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
    sidorova[COLUMNS.index("birth_year")] = "1990 г."
    sidorova[COLUMNS.index("sex")] = " Женский "
    sidorova[COLUMNS.index("education")] = "высшее; " + "ж" * 3000  # over a Stata str
    write_results(os.path.join(pc2, "results.csv"), [pc1_rows[1], sidorova], "cut;short\r\n")
    # The second PC's trials.csv holds Sidorova's items.
    with open(os.path.join(pc2, "trials.csv"), "w", encoding="utf-8", newline="") as f:
        f.write("\ufeff")
        writer = csv.writer(f, delimiter=";", lineterminator="\r\n")
        writer.writerow(TRIAL_COLUMNS)
        for k in range(1, 25):
            writer.writerow([run2, "1", str(k), "2026-12-23T10:%02d:00.250+03:00" % k,
                             "2026-12-23T10:%02d:00.950+03:00" % k, "700", "2", "E", "1", "0", "", ""])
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
    check(wb.sheetnames == ["Испытуемые", "Ответы", "Профиль группы", "О выгрузке", "Кодбук"],
          "sheets: %s" % wb.sheetnames)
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
    # The questionnaire as analysis uses it: "1990 г." reads as 1990.
    check(rows[3][col["age"]] == 36 and rows[3][col["sex_code"]] == "f" and
          rows[3][col["test_date"]] == datetime.datetime(2026, 12, 23), "age, sex_code, test_date: %s %s %s" %
          (rows[3][col["age"]], rows[3][col["sex_code"]], rows[3][col["test_date"]]))
    check(first[col["age"]] == 46 and first[col["sex_code"]] is None, "age from 1980 and the start")
    legacy = rows[4]
    check(legacy[col["E'"]] == 24 and legacy[col["E_line"]] == 24 and legacy[col["OD"]] == 24 and
          legacy[col["run_id"]] is None and legacy[col["q1"]] is None, "the legacy record fills what it has")
    check(legacy[col["source_file"]] == "old/svod.doc" and legacy[col["source_record"]] == 1,
          "the legacy record's file and number")

    answers = list(wb["Ответы"].iter_rows(values_only=True))
    check(list(answers[0]) == TRIAL_COLUMNS + ["status"], "answers header: %s" % (answers[0],))
    check(len(answers) == 1 + 24 + 6 + 24, "a row per answered item: %d" % len(answers))
    # From the program's own trials.csv: when the item was shown and
    # answered; item 1's key answers are M', E and M.
    shown, answered = answers[1][3:5]
    check(answers[1][:3] == (run1, 1, 1) and isinstance(shown, datetime.datetime) and
          isinstance(answered, datetime.datetime) and 1000 <= answers[1][5] < 1100 and
          abs((answered - shown).total_seconds() * 1000 - answers[1][5]) < 2 and
          answers[1][6:] == (1, "E'", 0, 0, "M' E M", 0, "complete"), "first answer: %s" % (answers[1],))
    # Without a trials.csv beside it: from results.csv, the times empty.
    os.rename(os.path.join(pc1, "trials.csv"), os.path.join(work, "pc1-trials.csv"))
    done = run(["-o", "derived.xlsx", "pc1/results.csv"], work)
    os.rename(os.path.join(work, "pc1-trials.csv"), os.path.join(pc1, "trials.csv"))
    derived = list(openpyxl.load_workbook(os.path.join(work, "derived.xlsx"))["Ответы"].iter_rows(values_only=True))
    check(done.returncode == 0 and derived[1][:5] == (run1, 1, 1, None, None) and 1000 <= derived[1][5] < 1100 and
          derived[1][6:] == (1, "E'", None, None, "M' E M", 0, "complete"), "a derived answer: %s" % (derived[1],))
    check(answers[30][:3] == ("b" * 32, 1, 6) and answers[30][6:8] == (2, "E") and answers[30][-1] == "interrupted",
          "the interrupted subject's last answer: %s" % (answers[30],))
    # Sidorova's from the trials.csv beside her results.csv.
    trial = answers[31]
    check(trial[:3] == (run2, 1, 1) and trial[3] == datetime.datetime(2026, 12, 23, 10, 1, 0, 250000) and
          trial[5:10] == (700, 2, "E", 1, 0) and trial[-1] == "complete", "a row of trials.csv: %s" % (trial,))

    profile = list(wb["Профиль группы"].iter_rows(values_only=True))
    # Sidorova's sums disagree with her counts: she stays out.
    complete_counts = [scores("tEesIiwMm" * 2 + "tEesIi")[0], [24, 0, 0, 0, 0, 0, 0, 0, 0]]
    for f, name in enumerate(FACTORS):
        values = [c[f] for c in complete_counts]
        mean = sum(values) / 2
        sd = (sum((v - mean) ** 2 for v in values) / 1) ** 0.5
        measure, n, got_mean, got_sd, norm = profile[1 + f]
        check(measure == name and n == 2, "profile row %s counts the two undisputed subjects" % name)
        check(abs(got_mean - mean) < 1e-9 and abs(got_sd - sd) < 1e-9, "mean and sd of %s" % name)
    check([r[4] for r in profile[1:10]] == [3, 5, 5, 1, 3, 5, 3, 3, 1], "the factor norms")
    sheet = wb["Профиль группы"]
    check(sheet["C2"].number_format == "0.00" and sheet["D2"].number_format == "0.00", "means and sds to 2 decimals")
    check(any(isinstance(v, str) and "классические" in v for r in profile for v in r), "the sentence on the norms")
    charts = wb["Профиль группы"]._charts
    check(len(charts) == 1, "one chart")
    if charts:
        chart = charts[0]
        check(chart.tagname == "barChart" and chart.type == "col", "a column chart")
        refs = [s.val.numRef.f for s in chart.series]
        check(refs == ["'Профиль группы'!$C$2:$C$10", "'Профиль группы'!$E$2:$E$10"],
              "the chart shows the nine means and the norms: %s" % refs)

        anchor = chart.anchor._from
        check(anchor.col == 0 and anchor.row > 20, "the chart below the table: %s %s" % (anchor.col, anchor.row))

    # Printing: landscape, one page wide, the header on every page, and
    # columns wide enough for their dates.
    for name in ("Испытуемые", "Ответы"):
        ws = wb[name]
        check(ws.page_setup.orientation == "landscape" and ws.page_setup.fitToWidth in (None, 1) and
              ws.page_setup.fitToHeight == 0 and ws.sheet_properties.pageSetUpPr.fitToPage, "%s: page setup" % name)
        check(ws.print_title_rows == "$1:$1", "%s: header repeated: %s" % (name, ws.print_title_rows))
    started_letter = openpyxl.utils.get_column_letter(col["started"] + 1)
    check(subjects.column_dimensions[started_letter].width >= 19, "a date-time column fits its dates")
    check(subjects["%s2" % started_letter].number_format == "yyyy-mm-dd hh:mm:ss", "date-time format")
    check(wb["Профиль группы"].page_setup.fitToHeight in (None, 1) and
          wb["Профиль группы"].page_setup.fitToWidth in (None, 1), "the profile prints on one page")

    about = {r[0]: r[1] for r in wb["О выгрузке"].iter_rows(values_only=True) if r[0]}
    check(about.get("повторов пропущено") == 1 and about.get("ошибочных строк пропущено") == 1 and
          about.get("с несходящимися числами (не в профиле)") == 1, "the sheet about the export: %s" % about)
    check(str(about.get("программа", "")).startswith("veldoransk-export "), "the version")
    files = {r[0]: r[1:] for r in wb["О выгрузке"].iter_rows(values_only=True) if r[0] and "/" in str(r[0])}
    check(files.get("pc2/results.csv", ())[:6] == ("results.csv", 3, 1, 1, 1, 1),
          "pc2's file: rows, kept, duplicates, malformed, flagged: %s" % (files.get("pc2/results.csv"),))
    check(str(files.get("pc2/results.csv", ("",) * 7)[6]).endswith("trials.csv"), "the trials.csv read is named")

    codebook = list(wb["Кодбук"].iter_rows(values_only=True))
    field = {name: i for i, name in enumerate(codebook[0])}
    tables = {r[field["table"]] for r in codebook[1:]}
    check({"results.csv", "trials.csv", "subjects.csv", "answers.csv", "group_profile.csv"} <= tables,
          "the codebook describes the program's tables and the export's: %s" % tables)
    mapping = {r[field["variable"]]: r[field["portable_name"]] for r in codebook[1:]
               if r[field["table"]] == "subjects.csv"}
    check(list(mapping) == header, "the codebook's subjects are the sheet's columns")
    check(mapping.get("E'") == "E_OD" and mapping.get("m") == "M_NP" and mapping.get("age") == "age",
          "the codebook's portable names")
    portable = list(mapping.values())
    check(len({p.lower() for p in portable}) == len(portable) and
          all(p.isascii() and len(p) <= 32 and p[0].isalpha() for p in portable),
          "portable names: ASCII, a letter first, at most 32, unique regardless of case")

    # SPSS and Stata: every value of results.csv, read back by haven.
    all_rows = os.path.join(work, "all_rows.csv")
    write_results(all_rows, pc1_rows[1:] + [sidorova])
    with open(os.path.join(work, "mapping.csv"), "w", encoding="utf-8", newline="") as f:
        csv.writer(f).writerows([("variable", "portable_name")] + list(mapping.items()))
    done = run(["--sav", "group.sav", "--dta", "group.dta", "pc1/results.csv", "pc2/results.csv"], work)
    check(done.returncode == 0, "--sav and --dta end with 0: " + done.stderr)
    done = subprocess.run([RSCRIPT, os.path.join(SOURCE, "tests", "tools", "export", "stat_files_check.R"), "mapping.csv",
                           all_rows, "group.sav", "group.dta"], cwd=work, capture_output=True, text=True)
    print(done.stdout.strip())
    check(done.returncode == 0 and "0 different" in done.stdout, "haven reads every value: " + done.stdout + done.stderr)
    done = subprocess.run([RSCRIPT, "-e", """suppressPackageStartupMessages(library(haven))
for (d in list(read_sav("group.sav"), read_dta("group.dta"))) {
  r <- which(d$run_id == "%s")
  cat(d$age[r], as.character(as_factor(d$sex_code, levels = "labels"))[r], format(d$test_date[r]),
      attr(d$status, "label"), "\n")
}""" % run2], cwd=work, capture_output=True, text=True)
    check(done.stdout.split("\n")[:2] == ["36 f 2026-12-23 состояние "] * 2,
          "age, the sex's value label, the test date, a Russian label: %r %s" % (done.stdout, done.stderr))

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
    check(table[0]["program_version"] == "v1.0", "the version is text: %s" % table[0]["program_version"])
    with open(os.path.join(work, "tables", "answers.csv"), encoding="utf-8") as f:
        check(len(list(csv.reader(f))) == len(answers), "answers.csv holds the answer rows")
    done = subprocess.run([RSCRIPT, "-e", 'x <- readr::read_csv("tables/subjects.csv", show_col_types = FALSE); '
                           'cat(class(x$program_version), class(x$gcr_pct), class(x$E), "\n")'],
                          cwd=work, capture_output=True, text=True)
    check(done.stdout.strip() == "character numeric numeric", "readr's types: %r %s" % (done.stdout, done.stderr))

    # Names replaced by codes; the key links them back.
    done = run(["-o", "anon.xlsx", "--no-names", "--key", "key.csv", "pc1/results.csv", "old/svod.doc"], work)
    check(done.returncode == 0, "--no-names ends with 0: " + done.stderr)
    anon = openpyxl.load_workbook(os.path.join(work, "anon.xlsx"))
    coded = [r[col["name"]] for r in list(anon["Испытуемые"].iter_rows(values_only=True))[1:]]
    check(coded == ["S0001", "S0002", "S0003"], "names become codes: %s" % coded)
    check(not any("Иванов" in str(v) for r in anon["Ответы"].iter_rows(values_only=True) for v in r),
          "the answers carry no name")
    with open(os.path.join(work, "key.csv"), encoding="utf-8-sig", newline="") as f:
        key = list(csv.reader(f, delimiter=";"))
    check(key[1][:4] == ["S0001", "Иванов; \"И.\"", run1, "1"] and key[3][:2] == ["S0003", "Старова"],
          "the key: %s" % key)

    # Without a key the codes follow the start times, not the order of the
    # files: given the other way round, the same codes.
    def codes(book):
        sheet = list(openpyxl.load_workbook(os.path.join(work, book))["Испытуемые"].iter_rows(values_only=True))
        return {(r[col["run_id"]], r[col["subject"]], r[col["E'"]]): r[col["name"]] for r in sheet[1:]}
    done = run(["-o", "anon2.xlsx", "--no-names", "--key", "key2.csv", "old/svod.doc", "pc1/results.csv"], work)
    check(done.returncode == 0 and codes("anon2.xlsx") == codes("anon.xlsx"),
          "the same codes whatever the order: %s %s" % (codes("anon2.xlsx"), done.stderr))
    # With the key: the known keep their codes, the new one gets the next.
    done = run(["-o", "anon3.xlsx", "--no-names", "--key", "key.csv", "pc2/results.csv", "pc1/results.csv",
                "old/svod.doc"], work)
    third = codes("anon3.xlsx") if done.returncode == 0 else {}
    check(done.returncode == 0 and third.get((run1, 1, 3)) == "S0001" and third.get((run2, 1, 0)) == "S0004" and
          third.get((None, None, 24)) == "S0003", "the key reused: %s %s" % (third, done.stderr))
    with open(os.path.join(work, "key.csv"), encoding="utf-8-sig", newline="") as f:
        check([r[0] for r in list(csv.reader(f, delimiter=";"))[1:]] == ["S0001", "S0002", "S0003", "S0004"],
              "the key rewritten whole")
    # A key that is no key (a results table, say) is refused and left alone.
    before = open(os.path.join(pc1, "results.csv"), "rb").read()
    done = run(["-o", "anon4.xlsx", "--no-names", "--key", "pc1/results.csv", "pc2/results.csv"], work)
    check(done.returncode == 1 and open(os.path.join(pc1, "results.csv"), "rb").read() == before and
          not os.path.exists(os.path.join(work, "anon4.xlsx")), "a file that is no key is refused")

    # --coarse: no year of birth, dates in place of times.
    done = run(["-o", "coarse.xlsx", "--coarse", "pc2/results.csv"], work)
    check(done.returncode == 0, "--coarse ends with 0: " + done.stderr)
    coarse = list(openpyxl.load_workbook(os.path.join(work, "coarse.xlsx"))["Испытуемые"].iter_rows(values_only=True))
    check(coarse[2][col["birth_year"]] is None and coarse[2][col["age"]] == 36 and
          coarse[2][col["started"]] == datetime.datetime(2026, 12, 23), "coarse: %s %s %s" %
          (coarse[2][col["birth_year"]], coarse[2][col["age"]], coarse[2][col["started"]]))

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

finish()
