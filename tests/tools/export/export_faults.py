"""veldoransk-export where something is wrong: few file descriptors, a full
temporary folder, a full output disk, a memory limit, text a spreadsheet
cannot hold (ill-formed UTF-8, a NUL, a control character, a field over
32,767 characters, a 100 MB field), a year 0000. The rule for each: either
exit 0 with a workbook that holds every subject (read back with openpyxl),
what was repaired said in `note` and the summary, or a message and a
non-zero exit with no output and no temporary file left.

Usage: export_faults.py BUILD_DIR
"""
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import zipfile
import xml.dom.minidom

import openpyxl

from export_checks import COLUMNS, check, finish

BUILD = os.path.abspath(sys.argv[1])
EXPORT = os.path.join(BUILD, "tools", "export", "veldoransk-export")
IS_ROOT = os.geteuid() == 0


def sanitized(build):
    """AddressSanitizer reserves terabytes of address space and descriptors
    of its own: the limits of descriptors and memory are not its to meet."""
    try:
        with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
            return any(line.strip() == "VELD_SANITIZE:BOOL=ON" for line in cache)
    except OSError:
        return False


SANITIZED = sanitized(BUILD)
skips = []



def row(subject, name=b"Name", started=b"2026-12-23T10:00:00+03:00"):
    """A complete subject who chose E' throughout, as bytes."""
    fields = [b"a" * 32, str(subject).encode(), b"complete", started, b"2026-12-23T10:20:00+03:00", name,
              b"1980", b"", b"\xd0\xb6", b"", b"t" * 24] + [b"E'"] * 24 + [b"700"] * 24
    fields += [b"24"] + [b"0"] * 8 + [b"24", b"0", b"0", b"24", b"0", b"0", b"0", b"14,286", b"",
                                       b"0123456789abcdef", b"1.0"]
    return b";".join(f if b";" not in f and b'"' not in f else b'"' + f.replace(b'"', b'""') + b'"'
                     for f in fields) + b"\r\n"


def write_table(path, rows):
    with open(path, "wb") as f:
        f.write(b"\xef\xbb\xbf" + ";".join(COLUMNS).encode() + b"\r\n")
        for r in rows:
            f.write(r)


def run(args, cwd, limits=(), env=None):
    def preexec():
        for kind, value in limits:
            resource.setrlimit(kind, (value, value))
    return subprocess.run([EXPORT] + args, cwd=cwd, capture_output=True, preexec_fn=preexec, env=env)


def leftovers(folder):
    return [n for n in os.listdir(folder) if n.endswith(".part") or n.endswith(".rows") or n.startswith("lxw")]


def whole_or_refused(name, done, folder, book, subjects):
    """Exit 0 with every subject in a readable workbook, or a message and
    a non-zero exit with nothing left behind."""
    path = os.path.join(folder, book)
    if done.returncode < 0:
        return check(False, "%s: killed by signal %d" % (name, -done.returncode))
    if done.returncode != 0:
        check(b"veldoransk-export:" in done.stderr, "%s: exit %d without a message" % (name, done.returncode))
        check(not os.path.exists(path), "%s: exit %d, yet a workbook is there" % (name, done.returncode))
    else:
        try:
            rows = list(openpyxl.load_workbook(path, read_only=True)["Испытуемые"].iter_rows(values_only=True))
            check(len(rows) == 1 + subjects, "%s: exit 0 with %d of %d subjects" % (name, len(rows) - 1, subjects))
        except Exception as error:  # noqa: BLE001 - any failure to read is the finding
            check(False, "%s: exit 0 with a workbook openpyxl cannot read: %s" % (name, error))
    check(not leftovers(folder), "%s: temporary files left: %s" % (name, leftovers(folder)))
    return done.returncode


work = tempfile.mkdtemp()
try:
    write_table(os.path.join(work, "results.csv"), [row(s) for s in range(1, 201)])

    # A 100 MB field: refused as no row, in bounded memory (first: the
    # peak is that of all children so far).
    with open(os.path.join(work, "huge.csv"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + ";".join(COLUMNS).encode() + b"\r\n")
        f.write(row(1))
        f.write(row(2, b"x" * (100 << 20)))
        f.write(row(3))
    done = run(["-o", "huge.xlsx", "huge.csv"], work)
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    print("export_faults: a 100 MB field: exit %d, peak %.0f MB" % (done.returncode, peak_mb))
    check(done.returncode == 0 and b"huge.csv:3:" in done.stderr, "the 100 MB row is named: %s" % done.stderr[-300:])
    check(peak_mb < 200, "a 100 MB field costs %.0f MB" % peak_mb)

    # Few descriptors: every count from 5 to 12, none may crash or lie.
    if SANITIZED:
        skips.append("descriptor and memory limits: a sanitizer build")
    codes = [] if SANITIZED else [whole_or_refused("ulimit -n %d" % n, run(["-o", "g.xlsx", "--force", "results.csv"], work,
                                                       [(resource.RLIMIT_NOFILE, n)]), work, "g.xlsx", 200)
             for n in range(5, 13)]
    check(SANITIZED or (0 in codes and any(c != 0 for c in codes)), "descriptors: both outcomes seen: %s" % codes)

    # A memory limit, with a 30 MB field among the rows (skipped as no row):
    # done whole or refused, at every limit, never rows silently missing.
    write_table(os.path.join(work, "memory.csv"), [row(1), row(2, b"x" * (30 << 20))] + [row(s) for s in range(3, 201)])
    for megabytes in () if SANITIZED else (20, 40, 60, 80, 120):
        whole_or_refused("ulimit -v %d MB" % megabytes,
                         run(["-o", "m.xlsx", "--force", "memory.csv"], work,
                             [(resource.RLIMIT_AS, megabytes << 20)]), work, "m.xlsx", 199)
        if os.path.exists(os.path.join(work, "m.xlsx")):
            os.remove(os.path.join(work, "m.xlsx"))

    # A full temporary folder (TMPDIR on a full tmpfs) changes nothing, and a
    # full output disk is an error.
    if IS_ROOT:
        disk = os.path.join(work, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", disk]).returncode == 0
        if mounted:
            try:
                with open(os.path.join(disk, "filler"), "wb") as f:
                    try:
                        f.write(b"x" * (1 << 20))
                    except OSError:
                        pass
                env = dict(os.environ, TMPDIR=disk)
                code = whole_or_refused("a full TMPDIR", run(["-o", "t.xlsx", "results.csv"], work, env=env), work,
                                        "t.xlsx", 200)
                check(code == 0, "a full TMPDIR: the temporary files lie beside the output")
                os.remove(os.path.join(disk, "filler"))
                with open(os.path.join(disk, "filler"), "wb") as f:
                    try:
                        f.write(b"x" * (56 << 10))
                    except OSError:
                        pass
                code = whole_or_refused("a full output disk", run(["-o", os.path.join(disk, "d.xlsx"), "results.csv"],
                                                                  work), disk, "d.xlsx", 200)
                check(code != 0, "a full output disk is an error")
                for option in (["--csv", os.path.join(disk, "tables")], ["--sav", os.path.join(disk, "d.sav")]):
                    done = run(option + ["results.csv"], work)
                    check(done.returncode != 0 and b"veldoransk-export:" in done.stderr,
                          "%s on a full disk: exit %d" % (option[0], done.returncode))
                    check(not leftovers(disk), "%s on a full disk: left %s" % (option[0], leftovers(disk)))
            finally:
                subprocess.run(["umount", disk])
        else:
            skips.append("full disks: a tmpfs cannot be mounted here")
    else:
        skips.append("full disks: mounting a tmpfs needs root")

    # Text no cell can hold, and a year 0000.
    long_name = "Ж".encode() * 40000
    rows = [row(1, b"Iva\xffnov"), row(2, b"Pet\x00rov"), row(3, b"Ctl\x01x"), row(4, long_name),
            row(5, started=b"0000-01-01T00:00:00+00:00"), row(6, b"Sidorova")]
    write_table(os.path.join(work, "odd.csv"), rows)
    done = run(["-o", "odd.xlsx", "odd.csv"], work)
    if check(done.returncode == 0, "odd text: exit %d %s" % (done.returncode, done.stderr)):
        with zipfile.ZipFile(os.path.join(work, "odd.xlsx")) as book:
            for member in book.namelist():
                if member.endswith(".xml"):
                    try:
                        xml.dom.minidom.parseString(book.read(member))
                    except Exception as error:  # noqa: BLE001
                        check(False, "%s is not well-formed XML: %s" % (member, error))
        try:
            sheet = list(openpyxl.load_workbook(os.path.join(work, "odd.xlsx"))["Испытуемые"].iter_rows(
                values_only=True))
        except Exception as error:  # noqa: BLE001
            check(False, "odd text: openpyxl cannot read the workbook: %s" % error)
            sheet = [list(COLUMNS) + ["age", "sex_code", "test_date", "note"]] + [[None] * 90] * 6
        col = {name: i for i, name in enumerate(sheet[0])}
        names = [r[col["name"]] for r in sheet[1:]]
        notes = [r[col["note"]] or "" for r in sheet[1:]]
        check(names[0] == "Iva\ufffdnov" and "заменены" in notes[0], "ill-formed UTF-8 marked: %r" % names[0])
        check(names[1] == "Pet\ufffdrov", "a NUL does not cut the name: %r" % names[1])
        check(names[2] == "Ctl\ufffdx", "a control character is replaced: %r" % names[2])
        check(len(names[3] or "") == 32767 and "обрезано" in notes[3], "a long field cut to a cell: %d" % len(names[3] or ""))
        check(sheet[5][col["started"]] == "0000-01-01T00:00:00+00:00" and sheet[5][col["test_date"]] is None,
              "year 0000 stays text, no date 0: %r" % (sheet[5][col["started"]],))
        check("исправлен или обрезан для ячейки: 4".encode() in done.stdout,
              "the summary counts the repaired rows: %s" % done.stdout.decode(errors="replace"))

finally:
    subprocess.run(["chmod", "-R", "u+rwx", work], check=False)
    shutil.rmtree(work, ignore_errors=True)

for skip in skips:
    print("export_faults: skipped:", skip)
finish()
