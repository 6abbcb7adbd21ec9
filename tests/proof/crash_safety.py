#!/usr/bin/env python3
"""Crash safety: a run of 20 subjects (each report renamed but the last)
killed with SIGKILL at random moments. With strace, every write, sync,
truncation, removal and rename of the program is slowed by a few
milliseconds, so that most kills land inside the file work. After each
kill, svod.doc holds the records from before and a whole prefix of the
unkilled run's records, every report there is identical to the unkilled
run's, results.csv and trials.csv hold whole rows of the finished subjects
only, and nothing else is left but files being written under their
temporary names and the subject's journal. Then a new run in the same
folder must start (the lock died with the program), complete what the
killed subject left, and append its own record whole; afterwards every
subject with a record has its row and its HTML report and the reverse, a
report never named is kept apart, and no temporary file is left.

    crash_safety.py BUILD_DIR [--kills N] [--seed N]"""
import argparse
import concurrent.futures
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

import proof_lib

EARLIER = " Фамилия      : Ранее\r\n...\r\n\r\n".encode("cp866")
JOURNAL = "subject.veld-journal"
NAME_LABEL = " Фамилия      : ".encode("cp866")
FILE_CALLS = "write,fsync,rename,renameat2,ftruncate,unlink,flock"


def command(setup, script_path, use_strace):
    replay = [setup.replay, script_path]
    if not use_strace:
        return replay
    return ["strace", "-f", "-qq", "-o", "/dev/null", "-e", f"trace={FILE_CALLS}",
            "-e", f"inject={FILE_CALLS}:delay_enter=2000:delay_exit=2000", *replay]


def start(setup, folder, script, use_strace):
    script_path = os.path.join(folder, ".script")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script)
    return subprocess.Popen(command(setup, script_path, use_strace), cwd=folder, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)


def data_files(setup):
    return set(os.listdir(setup.dataset))


def check_results(folder, subjects, kept):
    """results.csv: whole rows only, one per finished subject in order, each
    with the subject's answers; the row follows the record in svod.doc."""
    path = os.path.join(folder, "results.csv")
    if not os.path.exists(path):
        # The first record may be written and its row not yet.
        return [] if kept <= 1 else [f"no results.csv after {kept} records"]
    data = proof_lib.read(path)
    if data and not data.endswith(b"\r\n"):
        return ["results.csv ends inside a row"]
    rows = proof_lib.table_rows(data)
    if not rows:
        return [] if kept <= 1 else ["results.csv has no heading"]
    heading, body = rows[0], rows[1:]
    problems = []
    if len(body) not in ((kept, kept - 1) if kept else (0,)):
        problems.append(f"results.csv has {len(body)} rows for {kept} records")
    for number, row in enumerate(body, 1):
        fields = dict(zip(heading, row))
        expected = "".join(proof_lib.FACTORS[p - 1] for p in subjects[number - 1].positions)
        if len(row) != len(heading) or fields.get("subject") != str(number) or fields.get("protocol") != expected:
            problems.append(f"results.csv row {number} is not subject {number}'s whole row")
    return problems


def check_trials(folder, subjects):
    """trials.csv: whole rows only, each subject's 24 item rows whole, for the
    subjects whose results.csv row is there (the last of them may still lack
    its items, which follow its row)."""
    path = os.path.join(folder, "trials.csv")
    results = os.path.join(folder, "results.csv")
    with_rows = 0
    if os.path.exists(results):
        with_rows = max(0, len(proof_lib.table_rows(proof_lib.read(results))) - 1)
    if not os.path.exists(path):
        return [] if with_rows <= 1 else [f"no trials.csv after {with_rows} results rows"]
    data = proof_lib.read(path)
    if data and not data.endswith(b"\r\n"):
        return ["trials.csv ends inside a row"]
    rows = proof_lib.table_rows(data)
    heading, body = (rows[0], rows[1:]) if rows else ([], [])
    problems = []
    if len(body) not in (24 * with_rows, 24 * (with_rows - 1)):
        problems.append(f"trials.csv has {len(body)} rows for {with_rows} results rows")
    for index, row in enumerate(body):
        number, item = index // 24 + 1, index % 24 + 1
        fields = dict(zip(heading, row))
        expected = str(subjects[number - 1].positions[item - 1])
        if (len(row) != len(heading) or fields.get("subject") != str(number) or fields.get("item") != str(item)
                or fields.get("position") != expected):
            problems.append(f"trials.csv row {index + 1} is not subject {number}'s item {item}")
            break
    return problems


def check(folder, reference, records, setup):
    """The problems found in a killed run's folder; the number of records kept."""
    problems = []
    summary = proof_lib.read(os.path.join(folder, "svod.doc"))
    kept = None
    prefix = EARLIER
    for k in range(len(records) + 1):
        if summary == prefix:
            kept = k
            break
        if k < len(records):
            prefix += records[k]
    if kept is None:
        problems.append("svod.doc is not the earlier records and a whole prefix of the run's")
    reports = set(reference["reports"].values())
    allowed = data_files(setup) | {"svod.doc", ".script", "results.csv", "trials.csv", "reports", JOURNAL}
    # The HTML reports: each whole, or one being written under a temporary name.
    html = os.path.join(folder, "reports")
    for name in os.listdir(html) if os.path.isdir(html) else []:
        if not name.endswith(".veld-tmp") and not proof_lib.read(os.path.join(html, name)).endswith(b"</html>\n"):
            problems.append(f"reports/{name} is not a whole HTML report")
    for name in os.listdir(folder):
        path = os.path.join(folder, name)
        if name in reference["reports"]:
            if name != "report.doc" and proof_lib.read(path) != reference["reports"][name]:
                problems.append(f"{name} differs from the unkilled run's")
            if name == "report.doc" and proof_lib.read(path) not in reports:
                problems.append("report.doc is no whole report of the run")
        elif name not in allowed and not name.endswith(".veld-tmp"):
            problems.append(f"unexpected file {name}")
    return problems, kept


def subject_names(folder):
    """The subjects' names in svod.doc's records, results.csv's rows and the
    HTML reports' file names, each as a sorted list."""
    summary = proof_lib.read(os.path.join(folder, "svod.doc"))
    records = sorted(line[len(NAME_LABEL):].decode("cp866") for line in summary.split(b"\r\n")
                     if line.startswith(NAME_LABEL))
    records.remove("Ранее")
    rows = proof_lib.table_rows(proof_lib.read(os.path.join(folder, "results.csv")))
    column = rows[0].index("name")
    row_names = sorted(row[column] for row in rows[1:])
    html = sorted(re.sub(r"^\d{4}-\d\d-\d\d_\d{6}_(.*?)(-\d+)?\.html$", r"\1", name).replace("_", " ")
                  for name in os.listdir(os.path.join(folder, "reports")))
    return records, row_names, html


def check_after_restart(folder, reference):
    """One subject, one set of files: the same subjects in all three, no
    temporary file, no journal; a report kept apart is a whole one of the run."""
    problems = []
    records, rows, html = subject_names(folder)
    if records != rows or records != html:
        problems.append(f"subjects differ: {len(records)} records, {len(rows)} rows, {len(html)} HTML reports")
    # Each row's 24 item rows in trials.csv, and no item rows without a row.
    keyed = lambda name: [tuple(r[:2]) for r in proof_lib.table_rows(proof_lib.read(os.path.join(folder, name)))[1:]]
    result_keys = keyed("results.csv")
    trial_keys = keyed("trials.csv") if os.path.exists(os.path.join(folder, "trials.csv")) else []
    if sorted(trial_keys) != sorted(key for key in result_keys for _ in range(24)):
        problems.append(f"trials.csv has {len(trial_keys)} item rows for {len(result_keys)} results rows")
    for root, _, names in os.walk(folder):
        for name in names:
            if name.endswith(".veld-tmp") or name == JOURNAL:
                problems.append(f"left {os.path.relpath(os.path.join(root, name), folder)}")
    kept_apart = [n for n in os.listdir(folder) if re.fullmatch(r"report-\d{4}-\d\d-\d\d_\d{6}(-\d+)?\.doc", n)]
    for name in kept_apart:
        if proof_lib.read(os.path.join(folder, name)) not in set(reference["reports"].values()):
            problems.append(f"{name} is no whole report of the run")
    return problems, len(records), len(kept_apart)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--seed", type=int, default=20261)
    parser.add_argument("--parallel", type=int, default=min(6, os.cpu_count() or 2))
    args = parser.parse_args()
    setup = proof_lib.Setup(args.build_dir)
    if setup.sanitized():
        print("crash_safety: skipped in the sanitizer build; the plain build runs it")
        return proof_lib.SKIPPED
    use_strace = shutil.which("strace") is not None
    if not use_strace:
        print("crash_safety: NOTE: strace is not installed: kills at random moments without slowed writes")

    subjects = proof_lib.subjects(20, args.seed)
    script = proof_lib.script_for(subjects)
    records = [s.record() for s in subjects]
    work = setup.folder()
    try:
        # The unkilled run, under the same slowing: its files and its length.
        base = os.path.join(work, "unkilled")
        os.mkdir(base)
        for name in data_files(setup):
            shutil.copy(os.path.join(setup.dataset, name), base)
        with open(os.path.join(base, "svod.doc"), "wb") as f:
            f.write(EARLIER)
        began = time.monotonic()
        code = start(setup, base, script, use_strace).wait()
        run_seconds = time.monotonic() - began
        if code != 0:
            print(f"crash_safety: FAILED: the unkilled run ended with {code}")
            return 1
        reference = {"reports": {}}
        for name in os.listdir(base):
            if name.endswith(".doc") and name != "svod.doc" and name != "interpre.doc":
                reference["reports"][name] = proof_lib.read(os.path.join(base, name))
        if proof_lib.read(os.path.join(base, "svod.doc")) != EARLIER + b"".join(records):
            print("crash_safety: FAILED: the unkilled run's records differ from the scoring's")
            return 1
        if check_results(base, subjects, 20):
            print("crash_safety: FAILED: the unkilled run's results.csv: " + "; ".join(check_results(base, subjects, 20)))
            return 1
        if check_trials(base, subjects):
            print("crash_safety: FAILED: the unkilled run's trials.csv: " + "; ".join(check_trials(base, subjects)))
            return 1
        if len(reference["reports"]) != 20 or not all(map(proof_lib.is_whole_report, reference["reports"].values())):
            print("crash_safety: FAILED: the unkilled run did not leave 20 whole reports")
            return 1

        rng = random.Random(args.seed)
        moments = [rng.uniform(0.0, run_seconds) for _ in range(args.kills)]
        continuation = proof_lib.subjects(1, args.seed + 1)[0]

        def kill_once(index):
            folder = os.path.join(work, f"kill{index:03d}")
            shutil.copytree(base, folder, ignore=lambda d, names: [
                n for n in names if n in ("svod.doc", "results.csv", "trials.csv", "reports") or n in reference["reports"]])
            with open(os.path.join(folder, "svod.doc"), "wb") as f:
                f.write(EARLIER)
            process = start(setup, folder, script, use_strace)
            time.sleep(moments[index])
            killed = process.poll() is None
            if killed:
                os.killpg(process.pid, signal.SIGKILL)
            process.wait()
            # Under strace the program is strace's child: it may outlive
            # strace for a moment.
            deadline = time.monotonic() + 10
            while time.monotonic() < deadline:
                try:
                    os.killpg(process.pid, 0)
                except ProcessLookupError:
                    break
                time.sleep(0.005)
            problems, kept = check(folder, reference, records, setup)
            if kept is not None:
                problems += check_results(folder, subjects, kept)
            problems += check_trials(folder, subjects)
            writing_report = os.path.exists(os.path.join(folder, "report.doc.veld-tmp"))
            journal = os.path.exists(os.path.join(folder, JOURNAL))
            # The folder is free again: the killed subject is completed (its
            # record, if missing, first) and a new run appends whole.
            before = proof_lib.read(os.path.join(folder, "svod.doc"))
            code, stderr = setup.run(folder, continuation.keys(True, True))
            recovered = "Прошлая работа программы была прервана" in stderr
            written = re.search(r"дописаны \(файлов: (\d+)\)", stderr)
            outputs_written = int(written.group(1)) if written else 0
            completed = before + records[kept] if journal and kept is not None and kept < len(records) else None
            after = proof_lib.read(os.path.join(folder, "svod.doc"))
            subjects_checked = kept_apart = 0
            if code != 0:
                problems.append(f"the run after the kill ended with {code}: {stderr.strip()}")
            elif after not in (before + continuation.record(), (completed or b"") + continuation.record()):
                problems.append("the run after the kill did not append its record whole")
            else:
                more, subjects_checked, kept_apart = check_after_restart(folder, reference)
                problems += more
            shutil.rmtree(folder)
            return (killed, kept, writing_report, problems, journal, recovered, subjects_checked, kept_apart,
                    outputs_written)

        failures = 0
        kills = 0
        records_checked = 0
        inside_report = 0
        journals = recoveries = subjects_checked = kept_apart = completions = outputs_completed = 0
        with concurrent.futures.ThreadPoolExecutor(args.parallel) as pool:
            for index, outcome in enumerate(pool.map(kill_once, range(args.kills))):
                killed, kept, writing_report, problems, journal, recovered, checked, apart, written = outcome
                kills += killed
                records_checked += (kept or 0) + 1
                inside_report += writing_report
                journals += journal
                recoveries += recovered
                subjects_checked += checked
                kept_apart += apart
                completions += written > 0
                outputs_completed += written
                if problems:
                    failures += 1
                    print(f"crash_safety: kill {index} at {moments[index]:.3f} s: " + "; ".join(problems))
        print(f"crash_safety: unkilled run {run_seconds:.2f} s; {args.kills} runs, {kills} killed before their end, "
              f"{inside_report} of them while a report was being written; {records_checked} records checked "
              f"whole (after each kill, and each run after it)")
        print(f"crash_safety: after the restarts {subjects_checked} subjects checked for one record, one row and "
              f"one HTML report each; {journals} kills left a subject's journal, and start-up completed or "
              f"kept apart what it held in {recoveries} runs: in {completions} it wrote {outputs_completed} missing "
              f"outputs, and {kept_apart} reports never named were kept apart")
        print(f"crash_safety: {args.kills - failures} passed, {failures} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
