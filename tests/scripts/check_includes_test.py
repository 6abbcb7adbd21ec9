#!/usr/bin/env python3
"""scripts/check-includes against planted includes, in a copy of src/, tools/
and the README: for every row of the README's include table one include the
row forbids (the check must fail and name it) and one file including
everything the row allows (the check must pass); then a folder without a row,
a row without a folder and an include of no file. Argument: the source dir."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

HEADING = "Which folder may include which"


def table(readme):
    lines = open(readme, encoding="utf-8").read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.lstrip("#").strip() == HEADING)
    rows = {}
    for line in lines[start + 1:]:
        if not line.startswith("|"):
            if rows:
                break
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if cells[0].startswith("`"):
            rows[cells[0].strip("`")] = re.findall(r"`([^`]+)`", cells[1])
    return rows


def headers_in(root, folder):
    path = os.path.join(root, folder)
    return sorted(f"{folder}{name}" for name in os.listdir(path) if name.endswith(".h"))


def include_text(including_folder, header):
    """How a file of including_folder names header: src/ paths from src/,
    a tool's header by its bare name."""
    if header.startswith("src/"):
        return header[len("src/"):]
    return os.path.basename(header)


def run_check(root):
    result = subprocess.run([sys.executable, os.path.join(root, "scripts", "check-includes"), root],
                            capture_output=True, text=True)
    return result.returncode, result.stderr


def main():
    source = sys.argv[1]
    failures = []
    with tempfile.TemporaryDirectory() as root:
        for part in ("src", "tools", "scripts"):
            shutil.copytree(os.path.join(source, part), os.path.join(root, part))
        shutil.copy(os.path.join(source, "README.md"), root)
        rows = table(os.path.join(root, "README.md"))
        code, errors = run_check(root)
        if code != 0:
            sys.exit(f"the unchanged tree fails the check:\n{errors}")

        def plant(folder, includes, expect_failure, what):
            path = os.path.join(root, folder, "planted_include.cpp")
            with open(path, "w", encoding="utf-8") as planted:
                planted.writelines(f'#include "{text}"\n' for text in includes)
            code, errors = run_check(root)
            os.remove(path)
            if expect_failure:
                if code == 0 or what not in errors:
                    failures.append(f"{folder}: expected the check to report '{what}', got {code}:\n{errors}")
            elif code != 0:
                failures.append(f"{folder}: {what}: expected a pass, got:\n{errors}")

        for folder, allowed in rows.items():
            # The first header of another folder that the row allows neither
            # as a folder nor as a file.
            forbidden = None
            for other in rows:
                if other == folder or other in allowed:
                    continue
                if folder.startswith("src/") and not other.startswith("src/"):
                    continue  # src/ cannot even name a tool's header
                candidates = [h for h in headers_in(root, other) if h not in allowed]
                if folder.startswith("tools/"):
                    # A bare name must not also be a header of the folder itself.
                    candidates = [h for h in candidates
                                  if not os.path.exists(os.path.join(root, folder, os.path.basename(h)))]
                if candidates:
                    forbidden = candidates[0]
                    break
            if forbidden is None:
                failures.append(f"{folder}: found nothing the row forbids")
                continue
            plant(folder, [include_text(folder, forbidden)], True, f"{folder} may not include {forbidden}")

            allowed_headers = []
            for entry in allowed:
                allowed_headers += headers_in(root, entry)[:1] if entry.endswith("/") else [entry]
            plant(folder, [include_text(folder, h) for h in allowed_headers], False, "everything the row allows")

        os.makedirs(os.path.join(root, "src", "unlisted"))
        plant("src/unlisted/", [], True, "src/unlisted/ has no row")
        shutil.rmtree(os.path.join(root, "src", "unlisted"))
        plant("src/model/", ["model/no_such_header.h"], True, "no file of src/ or tools/")
        shutil.rmtree(os.path.join(root, "tools", "common"))
        code, errors = run_check(root)
        if code == 0 or "row for tools/common/, which holds no sources" not in errors:
            failures.append(f"a row without sources passed: {code}\n{errors}")

    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(rows)} rows checked")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
