"""The checks of wine_tools_test.sh: the Windows tools of the unpacked zip
under wine (in the wine prefix and X display it set up) against the native
build's tools on the same files.

Usage: wine_tools_check.py NATIVE_BUILD_DIR PROGRAM_DIR WORK_DIR
"""
import csv
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import workbook_cells  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import program_files  # noqa: E402

BUILD, PROGRAM_DIR, WORK = (os.path.abspath(a) for a in sys.argv[1:4])
REPLAY = os.path.join(BUILD, "veldoransk-replay")
DATASET = os.path.join(BUILD, "dataset")
CODES = "tEesIiwMm"
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAIL: " + what, flush=True)


def native_tool(tool):
    return os.path.join(BUILD, "tools", tool, "veldoransk-" + tool)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_native(tool, args, cwd, stdin=None):
    return subprocess.run([native_tool(tool)] + args, cwd=cwd, capture_output=True, input=stdin)


def run_wine(tool, args, cwd, program_dir=PROGRAM_DIR):
    """From a command line with its output redirected: the console way."""
    exe = os.path.join(program_dir, "veldoransk-%s.exe" % tool)
    return subprocess.run(["wine", exe] + args, cwd=cwd, capture_output=True, stdin=subprocess.DEVNULL,
                          timeout=120)


def run_without_console(tool, args, cwd, program_dir, log, box=True):
    """As Explorer starts it: no console to print to; the message box it
    shows is closed as a person would, its text read from the log."""
    if os.path.exists(log):
        os.remove(log)
    exe = os.path.join(program_dir, "veldoransk-%s.exe" % tool)
    env = dict(os.environ, VELD_MESSAGE_LOG=windows_path(log))
    process = subprocess.Popen(["wine", exe] + args, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    title = "^veldoransk-%s$" % tool
    deadline = time.time() + 60
    closed = False
    sent_at = 0
    while time.time() < deadline and process.poll() is None:
        # One Return at a time: a second one while the box goes would wait
        # for the next box and close it unread.
        if box and os.path.exists(log) and time.time() - sent_at > 5:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                                   capture_output=True, text=True).stdout.split()
            if found:
                time.sleep(0.3)
                subprocess.run(["xdotool", "key", "--window", found[-1], "Return"], capture_output=True)
                # The box closes on the press, so the release may find no
                # window; wine would keep the key down for the next box.
                subprocess.run(["xdotool", "keyup", "Return"], capture_output=True)
                closed = True
                sent_at = time.time()
        time.sleep(0.2)
    if process.poll() is None:
        process.kill()
        check(False, "%s without a console did not end (box closed: %s)" % (tool, closed))
        return None, ""
    check(closed == box, "%s without a console: a message box shown: %s, expected: %s" % (tool, closed, box))
    text = open(log, encoding="utf-8").read() if os.path.exists(log) else ""
    return process.returncode, text


def program_run(directory, name, positions, run_id, keep_results=True):
    program_files.program_run(REPLAY, DATASET, directory, name, positions, run_id, keep_results)


def same_output(what, wine_run, native_run):
    check(wine_run.returncode == native_run.returncode,
          "%s: exit %d under wine, %d native" % (what, wine_run.returncode, native_run.returncode))
    for stream in ("stdout", "stderr"):
        a, b = getattr(wine_run, stream), getattr(native_run, stream)
        check(a == b, "%s: %s differs:\n wine:   %r\n native: %r" % (what, stream, a[:400], b[:400]))


def results_rows(path, leave_out=("run_id", "finished")):
    with open(path, encoding="utf-8-sig", newline="") as f:
        rows = list(csv.reader(f, delimiter=";"))
    keep = [i for i, name in enumerate(rows[0]) if name not in leave_out]
    return [[row[i] for i in keep] for row in rows]


def same_files(what, a_dir, b_dir, names):
    for name in names:
        a, b = os.path.join(a_dir, name), os.path.join(b_dir, name)
        if not os.path.exists(a) or not os.path.exists(b):
            check(False, "%s: %s missing (wine: %s, native: %s)" % (what, name, os.path.exists(a), os.path.exists(b)))
        else:
            check(open(a, "rb").read() == open(b, "rb").read(), "%s: %s differs from the native one" % (what, name))


def same_book(what, wine_book, native_book):
    if not os.path.exists(wine_book):
        check(False, "%s: no workbook %s" % (what, wine_book))
        return
    differing = workbook_cells.differences(wine_book, native_book)
    check(not differing, "%s: the workbook differs from the native one: %s" % (what, differing))


def console_text(raw):
    """What a terminal shows of wine's console output: its cursor moves as
    the spaces they stand for, line wraps undone."""
    text = raw.decode("utf-8", "replace")
    text = re.sub(r"\x1b\[\?25[lh]", "", text)
    text = re.sub(r"\x1b\[K", "", text)
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\[[0-9;?]*[A-Za-z]", "", text)
    return text.replace("\r", "")


def in_console(code_page, command, cwd):
    """`command` typed in a cmd console of code page `code_page`."""
    line = "wine cmd /c 'chcp %d >nul & %s'" % (code_page, command)
    done = subprocess.run(["script", "-qec", line, "/dev/null"], cwd=cwd, capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)
    return console_text(done.stdout)


PROTOCOLS = ("Иванов И.И.;1980;высшее;м;23.12.26;tEesIiwMmtEesIiwMmtEesIi\n"
             "# a comment line\n"
             "Петрова Анна;1975;среднее;ж;23.12.26;E E e I' I i M' M m E E e I' I i M' M m E E e I' I i\n"
             "Ошибкина;1990;высшее;ж;23.12.26;tEesIi\n")


def main():
    os.makedirs(WORK)
    for tool in ("export", "score", "dataset"):
        check(os.path.isfile(os.path.join(PROGRAM_DIR, "veldoransk-%s.exe" % tool)),
              "no veldoransk-%s.exe in the zip" % tool)
    check(os.path.getsize(os.path.join(PROGRAM_DIR, "licenses", "libxlsxwriter.txt")) > 0,
          "no licence notice of libxlsxwriter in the zip")
    readme = open(os.path.join(PROGRAM_DIR, "README.txt"), encoding="utf-8-sig", newline="").read()
    for tool in ("export", "score", "dataset"):
        check("veldoransk-%s.exe\r\n---" % tool in readme, "README.txt has no section on veldoransk-%s.exe" % tool)

    # Two PCs' files and a legacy summary, made by the program (native replay).
    data = os.path.join(WORK, "Данные")
    pc1, pc2, old = (os.path.join(data, d) for d in ("ПК 1", "ПК 2", "Старый"))
    for d in (pc1, pc2, old):
        os.makedirs(d)
    program_run(pc1, "Иванов", [CODES.index(c) + 1 for c in "tEesIiwMm" * 2 + "tEesIi"], "a" * 32)
    program_run(pc1, "Петров", [2] * 6, "b" * 32)
    program_run(pc2, "Сидорова", [5] * 24, "c" * 32)
    # The first PC's table copied to the second one: its subjects are read once.
    with open(os.path.join(pc1, "results.csv"), encoding="utf-8") as f:
        rows = f.read().splitlines(True)
    with open(os.path.join(pc2, "results.csv"), "a", encoding="utf-8") as f:
        f.write(rows[1] + "cut;short\r\n")
    program_run(old, "Старова", [1] * 24, "d" * 32, keep_results=False)

    # --- export from the command line, the same files typed the same way ---
    inputs = ["ПК 1/results.csv", "ПК 2/results.csv", "ПК 1/svod.doc", "Старый/svod.doc"]
    win_data, native_data = os.path.join(WORK, "export wine"), os.path.join(WORK, "export native")
    shutil.copytree(data, win_data)
    shutil.copytree(data, native_data)
    wine_run = run_wine("export", ["-o", "книга.xlsx"] + inputs, win_data)
    native_run = run_native("export", ["-o", "книга.xlsx"] + inputs, native_data)
    same_output("export", wine_run, native_run)
    check("Испытуемых в таблицах: 4".encode() in wine_run.stdout,
          "export under wine: no UTF-8 summary on redirected output: %r" % wine_run.stdout[:300])
    same_book("export", os.path.join(win_data, "книга.xlsx"), os.path.join(native_data, "книга.xlsx"))
    wine_run = run_wine("export", ["--csv", "таблицы"] + inputs, win_data)
    run_native("export", ["--csv", "таблицы"] + inputs, native_data)
    same_files("export --csv", os.path.join(win_data, "таблицы"), os.path.join(native_data, "таблицы"),
               ["subjects.csv", "answers.csv", "group_profile.csv"])
    # An existing workbook is left alone.
    wine_run = run_wine("export", ["-o", "книга.xlsx"] + inputs, win_data)
    check(wine_run.returncode == 1 and "книга.xlsx уже есть".encode() in wine_run.stderr,
          "export onto an existing book: exit %d, %r" % (wine_run.returncode, wine_run.stderr[:300]))

    # --- score: protocols into reports, svod.doc and results.csv ---
    win_score, native_score = os.path.join(WORK, "подсчёт wine"), os.path.join(WORK, "подсчёт native")
    for d in (win_score, native_score):
        shutil.copytree(DATASET, d)
        with open(os.path.join(d, "протоколы.txt"), "w", encoding="utf-8", newline="\r\n") as f:
            f.write(PROTOCOLS)
        with open(os.path.join(d, "один.txt"), "w", encoding="utf-8") as f:
            f.write(PROTOCOLS.splitlines()[0] + "\n")
    args = ["--out-dir", "отчёты", "протоколы.txt"]
    same_output("score --out-dir", run_wine("score", args, win_score), run_native("score", args, native_score))
    same_files("score", win_score, native_score, ["svod.doc"])
    reports = sorted(n for n in os.listdir(os.path.join(native_score, "отчёты")) if n.endswith(".doc"))
    check(len(reports) == 2, "score: native reports %s" % reports)
    same_files("score reports", os.path.join(win_score, "отчёты"), os.path.join(native_score, "отчёты"), reports)
    check(results_rows(os.path.join(win_score, "results.csv")) == results_rows(os.path.join(native_score, "results.csv")),
          "score: results.csv differs from the native one (beyond run_id and finished)")
    for d in (win_score, native_score):
        os.remove(os.path.join(d, "svod.doc"))
        os.remove(os.path.join(d, "results.csv"))
    same_output("score one protocol", run_wine("score", ["один.txt"], win_score),
                run_native("score", ["один.txt"], native_score))
    same_files("score one protocol", win_score, native_score, ["svod.doc", "report.doc"])
    with open(os.path.join(win_score, "results.csv"), "rb") as f:
        check(f.read().startswith(open(os.path.join(native_score, "results.csv"), "rb").read().split(b"\r\n")[0]),
              "score: results.csv header differs")

    # --- dataset check: a damaged data set, the same findings ---
    win_set, native_set = os.path.join(WORK, "набор wine"), os.path.join(WORK, "набор native")
    for d in (win_set, native_set):
        shutil.copytree(DATASET, d)
        os.remove(os.path.join(d, "pic5.img"))
        with open(os.path.join(d, "veldmus.dat"), "ab") as f:
            f.write(b"nota bene\r\n")
    same_output("dataset check", run_wine("dataset", ["check", "."], win_set),
                run_native("dataset", ["check", "."], native_set))
    # A folder typed with Cyrillic letters: both read the same one.
    same_output("dataset check DIR", run_wine("dataset", ["check", "набор wine"], WORK),
                run_native("dataset", ["check", "набор wine"], WORK))

    # --- consoles: Russian text whatever the code page, names as typed ---
    for code_page in (866, 65001):
        for tool, phrase in (("export", "Собирает файлы results.csv"), ("score", "Подсчитывает бумажные протоколы"),
                             ("dataset", "Проверяет файлы теста")):
            shown = in_console(code_page, "veldoransk-%s.exe --help" % tool, PROGRAM_DIR)
            check(phrase in shown, "%s --help in a code page %d console: %r" % (tool, code_page, shown[:300]))
        shown = in_console(code_page, "veldoransk-export.exe -o книга.xlsx нет-такого.csv", PROGRAM_DIR)
        check("нет-такого.csv: файла нет" in shown,
              "export's error in a code page %d console: %r" % (code_page, shown[:300]))

    # --- without a console: a folder holding the program and the PCs' files ---
    lab = os.path.join(WORK, "Лаборатория 1")
    shutil.copytree(PROGRAM_DIR, lab)
    for d in ("ПК 1", "ПК 2", "Старый"):
        shutil.copytree(os.path.join(data, d), os.path.join(lab, d))
    log = os.path.join(WORK, "box.log")

    code, text = run_without_console("export", [], WORK, lab, log)
    books = sorted(n for n in os.listdir(lab) if n.startswith("Сводная таблица ") and n.endswith(".xlsx"))
    check(code == 0 and len(books) == 1, "export by a double click: exit %s, books %s, box %r" % (code, books, text))
    for phrase in ("Испытуемых в таблицах: 4", "Повторов пропущено: 1", "ПК 2\\results.csv:4: 2 полей", "Книга записана:",
                   windows_path(lab) + "\\Сводная таблица "):
        check(phrase in text, "export by a double click: the box lacks %r: %r" % (phrase, text))
    found = [os.path.join(lab, p)
             for p in ("ПК 1/results.csv", "ПК 1/svod.doc", "ПК 2/results.csv", "ПК 2/svod.doc", "Старый/svod.doc")]
    native_book = os.path.join(WORK, "двойной щелчок.xlsx")
    run_native("export", ["-o", native_book] + found, WORK)
    if books:
        same_book("export by a double click", os.path.join(lab, books[0]), native_book)

    code, text = run_without_console("export", [windows_path(os.path.join(lab, "ПК 2")),
                                                windows_path(os.path.join(lab, "Старый", "svod.doc"))], WORK, lab, log)
    new_books = sorted(n for n in os.listdir(lab) if n.startswith("Сводная таблица ") and n.endswith(".xlsx"))
    added = [n for n in new_books if n not in books]
    check(code == 0 and len(added) == 1, "export of dropped items: exit %s, new books %s, box %r" % (code, added, text))
    native_book = os.path.join(WORK, "брошенные.xlsx")
    run_native("export", ["-o", native_book, os.path.join(lab, "ПК 2/results.csv"), os.path.join(lab, "ПК 2/svod.doc"),
                          os.path.join(lab, "Старый/svod.doc")], WORK)
    if added:
        check(windows_path(os.path.join(lab, added[0])) in text, "export of dropped items: the box names no book")
        same_book("export of dropped items", os.path.join(lab, added[0]), native_book)

    code, text = run_without_console("dataset", [], WORK, lab, log)
    check(code == 0 and "Замечаний нет" in text, "dataset by a double click: exit %s, box %r" % (code, text))
    broken = os.path.join(WORK, "Сломанный набор")
    shutil.copytree(PROGRAM_DIR, broken)
    for k in range(1, 25):
        os.remove(os.path.join(broken, "pic%d.img" % k))
    native_findings = run_native("dataset", ["check", broken], WORK).stdout.decode()
    code, text = run_without_console("dataset", [], WORK, broken, log, box=False)
    reports = [n for n in os.listdir(broken) if n.startswith("Проверка файлов ") and n.endswith(".txt")]
    check(code == 1 and len(reports) == 1 and "[open]" in text,
          "dataset with many findings: exit %s, reports %s, log %r" % (code, reports, text))
    if reports:
        report = open(os.path.join(broken, reports[0]), "rb").read()
        check(report.startswith(b"\xef\xbb\xbf") and b"\r\n" in report and b"\n" not in report.replace(b"\r\n", b""),
              "the findings report is not UTF-8 with a byte order mark and CR LF")
        check(report.decode("utf-8-sig").replace("\r\n", "\n").endswith(native_findings),
              "the findings report differs from the native check's findings")

    protocols_dir = os.path.join(WORK, "Протоколы отдела")
    os.makedirs(protocols_dir)
    dropped = os.path.join(protocols_dir, "протоколы 1251.txt")
    with open(dropped, "wb") as f:
        f.write(PROTOCOLS.replace("\n", "\r\n").encode("cp1251"))
    code, text = run_without_console("score", [windows_path(dropped)], WORK, lab, log)
    folders = [n for n in os.listdir(protocols_dir) if n.startswith("протоколы 1251, подсчёт ")]
    check(code == 1 and len(folders) == 1, "score of a dropped file: exit %s, folders %s, box %r" % (code, folders, text))
    for phrase in ("Windows-1251", "Протоколов: 3; записано: 2; с ошибками: 1", "протоколы 1251.txt:4", "Записано в папку:"):
        check(phrase in text, "score of a dropped file: the box lacks %r: %r" % (phrase, text))
    if folders:
        scored = os.path.join(protocols_dir, folders[0])
        native_scored = os.path.join(WORK, "подсчёт брошенного")
        os.makedirs(native_scored)
        with open(os.path.join(native_scored, "протоколы.txt"), "w", encoding="utf-8") as f:
            f.write(PROTOCOLS)
        run_native("score", ["--summary", "svod.doc", "--results", "results.csv", "--library",
                             os.path.join(DATASET, "interpre.doc"), "--out-dir", ".", "протоколы.txt"], native_scored)
        reports = sorted(n for n in os.listdir(native_scored) if n.endswith(".doc"))
        same_files("score of a dropped file", scored, native_scored, reports)
        check(results_rows(os.path.join(scored, "results.csv")) == results_rows(os.path.join(native_scored, "results.csv")),
              "score of a dropped file: results.csv differs from the native one (beyond run_id and finished)")

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
