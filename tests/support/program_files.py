"""The program's own files for one subject, made by the native replay: its
svod.doc record and results.csv row (an interrupted subject, Esc after fewer
than 24 answers, adds only its row). Each answer is given after a second."""
import os
import shutil
import subprocess


def program_run(replay, dataset, directory, name, positions, run_id=None, keep_results=True):
    """Runs the replay in `directory` on a copy of `dataset`, `positions`
    the answers' places in their menus; leaves svod.doc and results.csv
    (without it unless `keep_results`). Returns the replay's completed run."""
    for entry in os.listdir(dataset):
        shutil.copy(os.path.join(dataset, entry), directory)
    script = "key Space\nkey Enter\ntype %s\nkey Enter\ntype 1980\nkey Enter\n" % name
    script += "key Enter\n" * 3
    for position in positions:
        script += "key Down\n" * (position - 1) + "wait 1000\nkey Enter\n"
    script += "key n\n" if len(positions) == 24 else "key Esc\n"
    with open(os.path.join(directory, "script.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    arguments = [replay, "--start-time", "2026-12-23T10:00:00+03:00"]
    if run_id:
        arguments += ["--run-id", run_id]
    done = subprocess.run(arguments + ["script.txt"], cwd=directory, capture_output=True, text=True)
    for entry in os.listdir(dataset) + ["script.txt", "report.doc", "reports"]:
        path = os.path.join(directory, entry)
        if os.path.isdir(path):
            shutil.rmtree(path)
        elif os.path.exists(path):
            os.remove(path)
    if not keep_results:
        os.remove(os.path.join(directory, "results.csv"))
    return done
