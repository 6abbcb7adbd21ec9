"""What the reliability proofs share: the shipped data set in a fresh
folder, replay scripts for whole subjects, the records the scoring must
give, and runs of veldoransk-replay."""
import csv
import io
import os
import random
import shutil
import subprocess
import sys
import tempfile

# Menu position 1..9 gives these factors; the summary labels them so.
# The exit code of a proof that cannot run in this build: CTest counts it as
# skipped (SKIP_RETURN_CODE), not passed.
SKIPPED = 77

FACTORS = "tEesIiwMm"


class Setup:
    def __init__(self, build_dir):
        self.build_dir = os.path.abspath(build_dir)
        self.replay = os.path.join(self.build_dir, "veldoransk-replay")
        self.dataset = os.path.join(self.build_dir, "dataset")
        if not os.access(self.replay, os.X_OK):
            sys.exit(f"no {self.replay}: build first")
        self._replay_for_anyone = None

    def replay_for_anyone(self):
        """A copy of the replay that an unprivileged user can run: the build
        folder may lie in a folder only its owner may enter (mktemp -d)."""
        if self._replay_for_anyone is None:
            folder = tempfile.mkdtemp(prefix="veld-replay-")
            os.chmod(folder, 0o755)
            self._replay_for_anyone = os.path.join(folder, "veldoransk-replay")
            shutil.copy(self.replay, self._replay_for_anyone)
            os.chmod(self._replay_for_anyone, 0o755)
        return self._replay_for_anyone

    def cleanup(self):
        if self._replay_for_anyone is not None:
            shutil.rmtree(os.path.dirname(self._replay_for_anyone), ignore_errors=True)
            self._replay_for_anyone = None

    def sanitized(self):
        cache = os.path.join(self.build_dir, "CMakeCache.txt")
        return os.path.exists(cache) and "VELD_SANITIZE:BOOL=ON" in open(cache).read()

    def folder(self, parent=None):
        """A fresh folder holding the shipped data files."""
        path = tempfile.mkdtemp(prefix="veld-proof-", dir=parent)
        for name in os.listdir(self.dataset):
            shutil.copy(os.path.join(self.dataset, name), path)
        return path

    def run(self, folder, script, timeout=120, preexec=None, extra=(), as_anyone=False):
        """Runs the replay in `folder`; (exit code, stderr text). `as_anyone`:
        the program is started by a `preexec` that drops root's rights."""
        # Beside the folder, not in it: the folder may have no room, or no
        # rights, for it.
        handle, script_path = tempfile.mkstemp(prefix="veld-script-", suffix=".txt")
        with os.fdopen(handle, "w", encoding="utf-8") as f:
            f.write(script)
        os.chmod(script_path, 0o644)
        replay = self.replay_for_anyone() if as_anyone else self.replay
        result = subprocess.run([replay, *extra, script_path], cwd=folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout,
                                preexec_fn=preexec)
        os.unlink(script_path)
        return result.returncode, result.stderr.decode("utf-8", "replace")


class Subject:
    def __init__(self, number, rng):
        self.name = f"Испытуемый {number}"
        self.positions = [rng.randint(1, 9) for _ in range(24)]

    def keys(self, first, last, rename_to=None):
        lines = ["key Space"] if first else []
        lines.append("key Enter")  # ДА in the continue box
        for answer in (self.name, "1980", "высшее", "м", "01.02.26"):
            lines += [f"type {answer}", "key Enter"]
        for position in self.positions:
            lines += ["key Down"] * (position - 1) + ["key Enter"]
        if last:
            lines.append("key n")
        else:
            lines += ["key y"] + ([f"type {rename_to}"] if rename_to else []) + ["key Enter"]
        return "\n".join(lines) + "\n"

    def counts(self):
        return [sum(1 for p in self.positions if p == k) for k in range(1, 10)]

    def record(self):
        """The four lines the scoring must give, in CP866."""
        t, E, e, s, I, i, w, M, m = self.counts()
        text = (f" Фамилия      : {self.name}\r\n"
                f"Линия Е= {t + E + e}  Линия И= {s + I + i}  Линия М= {w + M + m}  "
                f"Тип OD= {t + s + w}  Тип ED= {E + I + M}  Тип NP= {e + i + m}\r\n"
                f'E"={t}  E={E}  e={e}  I"={s}  I={I}  i={i}  M"={w}  M={M}  k={m}\r\n'
                "\r\n")
        return text.encode("cp866")


def subjects(count, seed):
    rng = random.Random(seed)
    return [Subject(n + 1, rng) for n in range(count)]


def script_for(subject_list, rename=True):
    """Keys for the subjects in one run; each report renamed sNNNN.doc but the last."""
    parts = []
    for n, subject in enumerate(subject_list):
        last = n == len(subject_list) - 1
        parts.append(subject.keys(n == 0, last, f"s{n + 1:04d}.doc" if rename and not last else None))
    return "".join(parts)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def table_rows(data):
    """The rows of one of the program's tables (results.csv, trials.csv):
    UTF-8 with a byte order mark, fields split at ";"."""
    return list(csv.reader(io.StringIO(data.decode("utf-8-sig"), newline=""), delimiter=";"))


def report_name(subject):
    return f" Фамилия      : {subject.name}\r\n".encode("cp866")


def is_whole_report(data):
    return data.startswith("**** Результаты тестирования".encode("cp866")) and data.endswith(
        "*******************\r\n".encode("cp866"))
