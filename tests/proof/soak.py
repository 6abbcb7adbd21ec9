#!/usr/bin/env python3
"""A long run: 1,000 subjects with random answers in one run of the
program. svod.doc must hold exactly the records the scoring gives for their
answers, the last report must be whole, and the peak memory at 1,000
subjects must be within 10 % of that at 10. The replay holds its whole
script in memory, so the script's own share is measured apart (the same
scripts, left at once in the first continue box) and taken off.

    soak.py BUILD_DIR [--subjects N] [--seed N]"""
import argparse
import os
import shutil
import subprocess
import sys

import proof_lib


def peak_kib(setup, folder, script):
    """Runs the replay; (exit code, peak resident memory in KiB)."""
    path = os.path.join(folder, ".script")
    with open(path, "w", encoding="utf-8") as f:
        f.write(script)
    process = subprocess.Popen([setup.replay, path], cwd=folder, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    os.unlink(path)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def leaving_at_once(script):
    # The first subject's "ДА" in the continue box becomes Esc: the program
    # ends there with the whole script read.
    return script.replace("key Space\nkey Enter\n", "key Space\nkey Esc\n", 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--subjects", type=int, default=1000)
    parser.add_argument("--seed", type=int, default=1000)
    args = parser.parse_args()
    setup = proof_lib.Setup(args.build_dir)
    if setup.sanitized():
        print("soak: skipped in the sanitizer build (its memory is the sanitizer's); the plain build runs it")
        return proof_lib.SKIPPED
    failures = 0
    figures = {}
    for count in (10, args.subjects):
        subjects = proof_lib.subjects(count, args.seed)
        script = proof_lib.script_for(subjects, rename=False)
        folder = setup.folder()
        try:
            code, peak = peak_kib(setup, folder, script)
            if code != 0:
                print(f"soak: FAILED: {count} subjects ended with {code}")
                return 1
            summary = proof_lib.read(os.path.join(folder, "svod.doc"))
            expected = b"".join(s.record() for s in subjects)
            if summary != expected:
                failures += 1
                records = summary.count(b"\r\n\r\n")
                print(f"soak: {count} subjects: svod.doc differs from the scoring's records ({records} records)")
            report = proof_lib.read(os.path.join(folder, "report.doc"))
            if not proof_lib.is_whole_report(report) or proof_lib.report_name(subjects[-1]) not in report:
                failures += 1
                print(f"soak: {count} subjects: the last report is not the last subject's, whole")
            os.unlink(os.path.join(folder, "svod.doc"))
            code, script_peak = peak_kib(setup, folder, leaving_at_once(script))
            if code != 0:
                print(f"soak: FAILED: the script of {count} subjects, left at once, ended with {code}")
                return 1
            figures[count] = (peak, script_peak, len(script.encode()))
        finally:
            shutil.rmtree(folder, ignore_errors=True)

    (small, small_script, small_bytes), (large, large_script, large_bytes) = figures[10], figures[args.subjects]
    script_share = large_script - small_script
    adjusted = large - script_share
    ratio = adjusted / small
    print(f"soak: {args.subjects} subjects: {args.subjects} records identical to the scoring's")
    print(f"soak: peak memory at 10 subjects {small} KiB; at {args.subjects} subjects {large} KiB, of which the "
          f"script's own share {script_share} KiB ({large_bytes} against {small_bytes} bytes of script): "
          f"{adjusted} KiB, {100 * (ratio - 1):+.1f} % of the figure at 10")
    if ratio > 1.10:
        failures += 1
        print("soak: the peak memory grows with the subjects by more than 10 %")
    print(f"soak: {2 - min(failures, 2)} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
