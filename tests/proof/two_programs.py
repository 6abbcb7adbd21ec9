#!/usr/bin/env python3
"""Two programs in one folder at once: while a first program runs 20
subjects, a second one started in the same folder (five times, at random
moments of the first one's run, the first held still meanwhile) is refused
with its message and exit code 5 and touches nothing; the first one's files
are then byte for byte those of a run alone.

    two_programs.py BUILD_DIR [--seed N]"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import time

import proof_lib

MESSAGE = "В этой папке уже работает программа"


def outputs(folder):
    return {name: proof_lib.read(os.path.join(folder, name)) for name in sorted(os.listdir(folder))
            if name.endswith(".doc") and name != "interpre.doc"}


def folder_locked(folder):
    """True once /proc/locks shows a lock on the folder itself."""
    inode = os.stat(folder).st_ino
    with open("/proc/locks") as locks:
        return any(line.split()[5].split(":")[-1] == str(inode) for line in locks if len(line.split()) > 5)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build_dir")
    parser.add_argument("--seed", type=int, default=4711)
    args = parser.parse_args()
    setup = proof_lib.Setup(args.build_dir)
    subjects = proof_lib.subjects(20, args.seed)
    script = proof_lib.script_for(subjects)
    rng = random.Random(args.seed)

    alone = setup.folder()
    first = setup.folder()
    try:
        code, stderr = setup.run(alone, script)
        if code != 0:
            print(f"two_programs: FAILED: the run alone ended with {code}: {stderr}")
            return 1
        expected = outputs(alone)

        script_path = os.path.join(first, ".script-first")
        with open(script_path, "w", encoding="utf-8") as f:
            f.write(script)
        failures = 0
        refusals = 0
        # Once the first program holds the folder's lock, it is stopped at
        # random moments while a second one is tried.
        program = subprocess.Popen([setup.replay, script_path], cwd=first, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
        deadline = time.monotonic() + 20
        while not folder_locked(first) and program.poll() is None and time.monotonic() < deadline:
            time.sleep(0.001)
        for round_number in range(5):
            if program.poll() is not None:
                break
            os.killpg(program.pid, signal.SIGSTOP)
            before = outputs(first)
            code, stderr = setup.run(first, proof_lib.script_for(proof_lib.subjects(1, round_number)))
            if code == 5 and MESSAGE in stderr and outputs(first) == before:
                refusals += 1
            else:
                failures += 1
                print(f"two_programs: round {round_number}: the second program ended with {code}, "
                      f"changed files: {outputs(first) != before}: {stderr.strip()}")
            os.killpg(program.pid, signal.SIGCONT)
            time.sleep(rng.uniform(0.0, 0.03))
        code = program.wait(timeout=120)
        if code != 0:
            failures += 1
            print(f"two_programs: the first program ended with {code}: {program.stderr.read().decode()}")
        got = outputs(first)
        if got != expected:
            failures += 1
            differing = sorted(n for n in set(got) | set(expected) if got.get(n) != expected.get(n))
            print(f"two_programs: the first program's files differ from a run alone: {differing}")
        print(f"two_programs: {refusals} second programs refused while the first ran; the first's "
              f"{len(got)} files ({len(subjects)} records) identical to a run alone: {got == expected}")
        if refusals == 0:
            failures += 1
            print("two_programs: the first program ended before a second one could be started")
        print(f"two_programs: {refusals + (got == expected)} passed, {failures} failed")
        return 1 if failures else 0
    finally:
        shutil.rmtree(alone, ignore_errors=True)
        shutil.rmtree(first, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
