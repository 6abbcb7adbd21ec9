#!/usr/bin/env python3
"""The fault matrix: one subject through veldoransk-replay in a folder where
one thing is wrong. Every data file missing, empty, unreadable, a folder, a
FIFO, a symbolic-link loop; svod.doc, report.doc and results.csv read-only,
folders, FIFOs, linked to each other, on a full file system, under a
file-size limit; the working folder read-only. For each case: the exit
code, the message, and every byte that existed before still there (svod.doc
may only have grown by the subject's whole record; report.doc may only have
been replaced by the subject's whole report). results.csv is looked at
before each subject, so its faults end the run before the test.

Unreadable and read-only cases run the program as the unprivileged user
nobody (uid 65534) when started as root, who reads and writes any file;
the full file system is a small tmpfs mounted for the case, which needs
root. A case that cannot be made here is reported as skipped, with why.

    fault_matrix.py BUILD_DIR"""
import os
import resource
import shutil
import stat
import subprocess
import sys

import proof_lib

EARLIER = " Фамилия      : Ранее\r\n...\r\n\r\n".encode("cp866")
OLD_REPORT = b"an earlier report\r\n"
# The results table's own first line, as the program writes it.
RESULTS = "\ufeffrun_id;subject;status\r\n".encode("utf-8")
DATA_FILES = ["answer.dat", "question.dat", "pic1.img", "interpre.doc", "veldmus.dat"]
NOBODY = 65534
JOURNAL = "subject.veld-journal"
IS_ROOT = os.geteuid() == 0

MESSAGES = {2: "файл не найден", 3: "путь не найден", 5: "доступ запрещён", 100: "ошибка чтения",
            101: "ошибка записи"}


class Case:
    def __init__(self, name, prepare, code, file=None, unprivileged=False, limit=None, needs_mount=False,
                 record=None, report=None):
        self.name, self.prepare, self.code, self.file = name, prepare, code, file
        self.unprivileged, self.limit, self.needs_mount = unprivileged, limit, needs_mount
        # Whether the subject's record reaches svod.doc and a report is written.
        self.record = code == 0 if record is None else record
        self.report = code == 0 if report is None else report


def remove(path):
    if os.path.islink(path) or os.path.isfile(path):
        os.unlink(path)


def make(kind):
    def prepare(folder, name):
        path = os.path.join(folder, name)
        remove(path)
        if kind == "missing":
            pass
        elif kind == "empty":
            open(path, "wb").close()
        elif kind == "unreadable":
            with open(path, "wb") as f:
                f.write(b"x\r\n")
            os.chmod(path, 0)
        elif kind == "read-only":
            with open(path, "wb") as f:
                f.write({"svod.doc": EARLIER, "report.doc": OLD_REPORT}.get(name, RESULTS))
            os.chmod(path, 0o444)
        elif kind == "folder":
            os.mkdir(path)
            with open(os.path.join(path, "inside"), "wb") as f:
                f.write(b"kept")
        elif kind == "fifo":
            os.mkfifo(path)
        elif kind == "link loop":
            os.symlink(name + ".loop", path)
            os.symlink(name, path + ".loop")
        return path
    return prepare


def link(kind):
    def prepare(folder, _):
        report, summary = os.path.join(folder, "report.doc"), os.path.join(folder, "svod.doc")
        os.unlink(report)
        if kind == "report.doc a symbolic link to svod.doc":
            os.symlink("svod.doc", report)
        elif kind == "report.doc a hard link of svod.doc":
            os.link(summary, report)
        else:  # svod.doc a symbolic link to report.doc, which holds the records
            os.rename(summary, report)
            os.symlink("report.doc", summary)
    return prepare


def results_link(folder, _):
    os.symlink("svod.doc", os.path.join(folder, "results.csv"))


def full_disk(room):
    def prepare(folder, _):
        # The folder's files on a small tmpfs that is then filled to `room`
        # bytes of free space.
        os.makedirs(folder + ".disk")
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=2m", "tmpfs", folder + ".disk"], check=True)
        for name in os.listdir(folder):
            shutil.copy(os.path.join(folder, name), folder + ".disk")
        if room == 0:
            # tmpfs gives space by the page: svod.doc ends on a page's end,
            # so that the record needs a page more.
            with open(os.path.join(folder + ".disk", "svod.doc"), "ab") as f:
                f.write(b"x" * (-len(EARLIER) % 4096))
        free = os.statvfs(folder + ".disk")
        with open(os.path.join(folder + ".disk", "filler"), "wb") as f:
            f.write(b"\0" * max(0, free.f_bavail * free.f_frsize - room))
        return folder + ".disk"
    return prepare


def read_only_folder(missing):
    def prepare(folder, _):
        remove(os.path.join(folder, missing))
        os.chmod(folder, 0o555)
    return prepare


def reports_as(kind):
    def prepare(folder, _):
        path = os.path.join(folder, "reports")
        if kind == "a plain file":
            with open(path, "wb") as f:
                f.write(b"not a folder")
        else:  # unwritable
            os.mkdir(path)
            os.chmod(path, 0o555)
    return prepare


def dangling_results(folder, _):
    os.symlink("nowhere/results.csv", os.path.join(folder, "results.csv"))


def cases():
    listed = []
    # The subject's outputs are one unit: none is written (the record
    # neither) unless all of them can be.
    for name in DATA_FILES:
        empty_code = 100 if name == "pic1.img" else 0
        listed += [
            Case(f"{name} missing", make("missing"), 2, name),
            Case(f"{name} empty", make("empty"), empty_code, name),
            Case(f"{name} unreadable", make("unreadable"), 5, name, unprivileged=True),
            Case(f"{name} a folder", make("folder"), 5, name),
            Case(f"{name} a FIFO", make("fifo"), 5, name),
            Case(f"{name} a symbolic-link loop", make("link loop"), 3, name),
        ]
    # Every output is looked at before the subject starts.
    for name in ("svod.doc", "report.doc", "results.csv"):
        listed += [
            Case(f"{name} read-only", make("read-only"), 5, name, unprivileged=True),
            Case(f"{name} a folder", make("folder"), 5, name),
            Case(f"{name} a FIFO", make("fifo"), 5, name),
        ]
    listed += [
        Case("reports a plain file", reports_as("a plain file"), 5, "reports"),
        Case("reports unwritable", reports_as("unwritable"), 5, "reports", unprivileged=True),
        Case("results.csv a link that leads nowhere", dangling_results, 5, "results.csv"),
        Case("the working folder read-only, no results.csv", read_only_folder("results.csv"), 5, "results.csv",
             unprivileged=True),
    ]
    listed += [
        Case("report.doc a symbolic link to svod.doc", link("report.doc a symbolic link to svod.doc"), 0),
        Case("report.doc a hard link of svod.doc", link("report.doc a hard link of svod.doc"), 0),
        Case("svod.doc a symbolic link to report.doc", link("svod.doc a symbolic link to report.doc"), 5,
             "report.doc"),
        Case("results.csv a symbolic link to svod.doc", results_link, 5, "results.csv"),
        # The subject's journal, which holds all of its outputs, is written
        # first: without room for it, nothing of the subject is.
        Case("a full file system", full_disk(0), 101, JOURNAL, needs_mount=True),
        Case("a file system with room for the record only", full_disk(1024), 101, JOURNAL, needs_mount=True),
        Case("svod.doc under a file-size limit", lambda folder, _: None, 101, JOURNAL, limit=1024),
        Case("the working folder read-only", read_only_folder("svod.doc"), 5, "svod.doc", unprivileged=True),
    ]
    return listed


def snapshot(folder):
    """Every byte of every regular file (links not followed), by name."""
    files = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            info = os.lstat(path)
            if stat.S_ISREG(info.st_mode) and name != "filler":
                os.chmod(path, info.st_mode | stat.S_IRUSR) if not IS_ROOT else None
                files[os.path.relpath(path, folder)] = proof_lib.read(path)
                os.chmod(path, info.st_mode)
    return files


def run_case(setup, case, subject, skips):
    if case.unprivileged and IS_ROOT and not hasattr(os, "setuid"):
        skips.append(f"{case.name}: cannot drop root's rights")
        return None
    if case.needs_mount and not IS_ROOT:
        skips.append(f"{case.name}: mounting a small tmpfs needs root")
        return None
    folder = setup.folder()
    os.chmod(folder, 0o777)
    with open(os.path.join(folder, "svod.doc"), "wb") as f:
        f.write(EARLIER)
    with open(os.path.join(folder, "report.doc"), "wb") as f:
        f.write(OLD_REPORT)
    for name in os.listdir(folder):
        os.chmod(os.path.join(folder, name), 0o666)
    mounted = None
    try:
        try:
            moved = case.prepare(folder, case.file)
        except (subprocess.CalledProcessError, OSError) as error:
            if case.needs_mount:
                skips.append(f"{case.name}: a tmpfs cannot be mounted here ({error})")
                return None
            raise
        if case.needs_mount:
            mounted = folder = moved
        before = snapshot(folder)

        def preexec():
            if case.limit:
                resource.setrlimit(resource.RLIMIT_FSIZE, (case.limit, case.limit))
            if case.unprivileged and IS_ROOT:
                os.setgroups([])
                os.setgid(NOBODY)
                os.setuid(NOBODY)

        if case.limit:
            with open(os.path.join(folder, "svod.doc"), "ab") as f:
                f.write(b"x" * (case.limit - 60 - len(EARLIER)))
            before = snapshot(folder)
        try:
            code, stderr = setup.run(folder, subject.keys(True, True), timeout=60, preexec=preexec,
                                     as_anyone=case.unprivileged and IS_ROOT)
        except subprocess.TimeoutExpired:
            return ["the program did not end within 60 s"]
        if case.unprivileged or case.name.startswith("the working folder read-only"):
            os.chmod(folder, 0o777)
        after = snapshot(folder)
        problems = []
        if code != case.code:
            problems.append(f"exit {code}, expected {case.code}")
        if case.code != 0:
            wanted = f"Ошибка ввода-вывода {case.code} ({MESSAGES[case.code]}): {case.file}"
            if wanted not in stderr:
                problems.append(f"message {stderr.strip()!r}, expected {wanted!r}")
        records_file = "report.doc" if case.name.startswith("svod.doc a symbolic link") else "svod.doc"
        for name, data in before.items():
            now = after.get(name)
            if name == records_file and case.record:
                if now != data + subject.record():
                    problems.append(f"{name} is not the earlier bytes and the record")
            elif name == "report.doc" and case.report:
                if now is None or not proof_lib.is_whole_report(now) or proof_lib.report_name(subject) not in now:
                    problems.append("report.doc is not the subject's whole report")
            elif now != data:
                problems.append(f"{name} changed" if now is not None else f"{name} is gone")
        if case.record and records_file not in before and case.code == 0:
            if after.get(records_file) != subject.record():
                problems.append("svod.doc does not hold the record")
        leftover = [n for n in after if n.endswith(".veld-tmp") or n == JOURNAL]
        if leftover:
            problems.append(f"left {leftover}")
        return problems
    finally:
        if mounted:
            subprocess.run(["umount", mounted], check=False)
            os.rmdir(mounted)
            folder = mounted[:-len(".disk")]
        subprocess.run(["chmod", "-R", "u+rwx", folder], check=False)
        shutil.rmtree(folder, ignore_errors=True)


# The laboratory tools, aimed at the program's files or under limits: they
# never destroy, truncate or half write what is there.
PROTOCOL = "Иванов;1980;высшее;м;23.12.26;tEesIiwMmtEesIiwMmtEesIi\n"
ROW_FILE = "results.csv"


class ToolCase:
    def __init__(self, name, args, code, prepare=None, limit=None, message=None, stdin=PROTOCOL, hold_lock=False,
                 completed_later=False):
        self.name, self.args, self.code, self.prepare, self.limit = name, args, code, prepare, limit
        self.message, self.stdin, self.hold_lock = message, stdin, hold_lock
        self.completed_later = completed_later


def tool_cases():
    def padded_summary(folder):
        # svod.doc a little under the limit: the record does not fit.
        with open(os.path.join(folder, "svod.doc"), "ab") as f:
            f.write(b"x" * (64 * 1024 - 60 - len(EARLIER)) + b"\r\n")

    return [
        # The journal keeps the protocol; the next run writes it whole.
        ToolCase("veldoransk-score under a file-size limit", ["score"], 101, padded_summary, limit=64 * 1024,
                 message="Ошибка ввода-вывода 101 (ошибка записи): svod.doc", completed_later=True),
        ToolCase("veldoransk-export under a file-size limit", ["export", "-o", "group.xlsx", ROW_FILE], None,
                 limit=4096),
        ToolCase("veldoransk-score --summary results.csv", ["score", "--summary", ROW_FILE], 2,
                 message="results.csv"),
        ToolCase("veldoransk-export --force -o results.csv results.csv",
                 ["export", "--force", "-o", ROW_FILE, ROW_FILE], 1, message="results.csv"),
        ToolCase("veldoransk-export --force -o svod.doc svod.doc", ["export", "--force", "-o", "svod.doc", "svod.doc"],
                 1, message="svod.doc"),
        ToolCase("veldoransk-export --no-names --key results.csv --force",
                 ["export", "--force", "-o", "group.xlsx", "--no-names", "--key", ROW_FILE, ROW_FILE], 1,
                 message="results.csv"),
        ToolCase("veldoransk-score in a folder where the program works", ["score"], 5, hold_lock=True,
                 message="В этой папке уже работает программа"),
    ]


def run_tool_case(setup, case):
    import fcntl
    folder = setup.folder()
    try:
        with open(os.path.join(folder, "svod.doc"), "wb") as f:
            f.write(EARLIER)
        with open(os.path.join(folder, "report.doc"), "wb") as f:
            f.write(OLD_REPORT)
        # A results table with one row, made by the tool itself.
        score = os.path.join(setup.build_dir, "tools", "score", "veldoransk-score")
        made = subprocess.run([score, "--summary", "made.doc"], cwd=folder, input=PROTOCOL.encode(),
                              capture_output=True)
        if made.returncode != 0:
            return [f"the results table was not made: {made.stderr.decode(errors='replace')}"]
        for name in ("made.doc", "report.doc"):
            os.unlink(os.path.join(folder, name))
        with open(os.path.join(folder, "report.doc"), "wb") as f:
            f.write(OLD_REPORT)
        if case.prepare:
            case.prepare(folder)
        before = snapshot(folder)
        tool = case.args[0]
        command = [os.path.join(setup.build_dir, "tools", tool, f"veldoransk-{tool}"), *case.args[1:]]

        def preexec():
            if case.limit:
                resource.setrlimit(resource.RLIMIT_FSIZE, (case.limit, case.limit))

        lock = None
        if case.hold_lock:
            lock = os.open(folder, os.O_RDONLY | os.O_DIRECTORY)
            fcntl.flock(lock, fcntl.LOCK_EX | fcntl.LOCK_NB)
        try:
            result = subprocess.run(command, cwd=folder, input=case.stdin.encode(), capture_output=True, timeout=120,
                                    preexec_fn=preexec)
        finally:
            if lock is not None:
                os.close(lock)
        stderr = result.stderr.decode("utf-8", "replace")
        after = snapshot(folder)
        problems = []
        if result.returncode < 0:
            problems.append(f"killed by signal {-result.returncode}")
        elif case.code is None and result.returncode == 0:
            problems.append("exit 0 with its output incomplete")
        elif case.code is not None and result.returncode != case.code:
            problems.append(f"exit {result.returncode}, expected {case.code}: {stderr.strip()[:200]}")
        if case.message and case.message not in stderr:
            problems.append(f"message {stderr.strip()[:200]!r}, expected {case.message!r}")
        for name, data in before.items():
            if after.get(name) != data:
                problems.append(f"{name} changed" if name in after else f"{name} is gone")
        for name in after:
            if name not in before and not (case.completed_later and name == JOURNAL):
                problems.append(f"left {name}")
        if case.completed_later:
            again = subprocess.run(command, cwd=folder, input=case.stdin.encode(), capture_output=True, timeout=120)
            records = proof_lib.read(os.path.join(folder, "svod.doc")).count(" Фамилия      : Иванов".encode("cp866"))
            if again.returncode != 0 or records != 2 or os.path.exists(os.path.join(folder, JOURNAL)):
                problems.append(f"the next run did not complete the journal: exit {again.returncode}, {records} records")
        return problems
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    setup = proof_lib.Setup(sys.argv[1])
    subject = proof_lib.subjects(1, 17)[0]
    skips = []
    passed = failed = 0
    try:
        outcomes = [(case, run_case(setup, case, subject, skips)) for case in cases()]
        outcomes += [(case, run_tool_case(setup, case)) for case in tool_cases()]
        for case, problems in outcomes:
            if problems is None:
                continue
            if problems:
                failed += 1
                print(f"fault_matrix: FAILED: {case.name}: " + "; ".join(problems))
            else:
                passed += 1
                print(f"fault_matrix: ok: {case.name}: exit {case.code}")
    finally:
        setup.cleanup()
    for skip in skips:
        print(f"fault_matrix: skipped: {skip}")
    print(f"fault_matrix: {passed} passed, {failed} failed, {len(skips)} skipped")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
