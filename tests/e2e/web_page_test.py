"""The browser page in headless Chromium, typed at like a person, against the
headless run of the same keys.

One fresh profile, the page opened from file://:
- the shipped data set staged into the folder kept in the browser's storage;
  a second tab of the page refused; keys reach the program with the
  operator's panel open and one of its buttons focused;
- a whole subject (the questionnaire with a Cyrillic name, 24 items with the
  arrow keys, the report renamed to a Cyrillic name): svod.doc and the
  renamed report byte for byte as veldoransk-replay writes them for the same
  keys, results.csv the same apart from the run id and the times, the HTML
  report there; all of it read from IndexedDB itself, not from the page;
- the item-12 screen pixel for pixel as the headless snap;
- the operator's zip holds the folder's records and reports;
- the tab's renderer killed in an answer menu of the next subject: a new tab
  finds the first subject's records whole and no row of the broken one;
- the tab closed in an answer menu: the interrupted row kept, as when the
  window is closed; a reload keeps the folder;
- a laboratory's file loaded through the panel: the findings of
  veldoransk-dataset check on the same files, and the file kept in the folder;
- a damaged melody loaded so: the program's fatal error shown, its exit code.

usage: web_page_test.py NATIVE_BUILD_DIR SOURCE_DIR PAGE.html
"""
import base64
import os
import shutil
import subprocess
import sys
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import page_driver  # noqa: E402

build, source, page = (os.path.abspath(p) for p in sys.argv[1:4])
replay = os.path.join(build, "veldoransk-replay")
dataset_tool = os.path.join(build, "tools", "dataset", "veldoransk-dataset")
dataset = os.path.join(build, "dataset")
results_rows = os.path.join(source, "tests", "xvfb", "results_rows.py")
work = page_driver.scratch_dir("veld-web-")
failures = []

# The answer positions of the 24 items (as the window tests give them).
POSITIONS = [2, 2, 9, 2, 5, 5, 4, 6, 1, 9, 9, 9, 3, 4, 6, 7, 8, 2, 5, 5, 1, 3, 2, 7]


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


class Typist:
    """Keys to the page, and the same keys as lines of a replay script."""

    def __init__(self, tab):
        self.tab = tab
        self.script = []

    def key(self, name, replay_name=None, modifiers=0):
        self.tab.key(name, modifiers)
        self.script.append("key " + (replay_name or name))

    def type(self, text):
        self.tab.type_text(text)
        self.script.append("type " + text)

    def questionnaire(self):
        self.type("Иванова")
        self.key("Backspace")
        self.key("Enter")
        self.type("197x")
        self.key("a", "Ctrl-A", modifiers=2)
        self.type("1980")
        self.key("Enter")
        for line in ("high", "м", "22/12/26"):
            self.type(line)
            self.key("Enter")

    def answer(self, position):
        if position <= 5:
            for _ in range(position - 1):
                self.key("Down")
        else:
            for _ in range(10 - position):
                self.key("Up")


def start_program(tab, typist):
    """From the page's first key to the instructions' continue box."""
    tab.wait_ready()
    tab.key("Space")  # "press a key to begin": the page's, not the program's
    tab.wait_for("window.veldPage.firstFrameMs > 0", 20, "the title's first frame")
    typist.key("Space")
    tab.wait_idle(60)


def run_headless(script_lines, folder):
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(dataset):
        shutil.copy(os.path.join(dataset, name), folder)
    script = os.path.join(work, "script.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(script_lines) + "\n")
    done = subprocess.run([replay, script], cwd=folder, capture_output=True, text=True)
    if done.returncode != 0:
        fail("the headless run exited %d: %s" % (done.returncode, done.stderr[-500:]))


def snap_rgb(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], capture_output=True, check=True).stdout


def compare_records(stored, reference):
    for name in ("svod.doc", "отчёт1.doc"):
        want = open(os.path.join(reference, name), "rb").read()
        if name not in stored:
            fail("the storage holds no " + name)
        elif stored[name] != want:
            fail(name + " differs from the headless run's")
    if "report.doc" in stored:
        fail("report.doc is still there after the rename")
    got_csv = os.path.join(work, "page-results.csv")
    with open(got_csv, "wb") as f:
        f.write(stored.get("results.csv", b""))
    if subprocess.run([sys.executable, results_rows, "compare", got_csv,
                       os.path.join(reference, "results.csv")]).returncode != 0:
        fail("results.csv differs from the headless run's")
    reports = [n for n in stored if n.startswith("reports/") and n.endswith("_Иванов.html")]
    if len(reports) != 1:
        fail("not one reports/*_Иванов.html in the storage: %s" % sorted(stored))
    elif "Иванов".encode() not in stored[reports[0]]:
        fail("the HTML report lacks the subject's name")


def rows(csv_bytes):
    return [line for line in csv_bytes.decode("utf-8-sig").split("\r\n")[1:] if line]


browser = page_driver.Browser(work)
try:
    url = page_driver.page_url(page)
    # --- First start: the data set staged; one whole subject -------------
    tab = browser.open_tab(url)
    typist = Typist(tab)
    start_program(tab, typist)
    stored = tab.stored_files()
    for name in os.listdir(dataset):
        if stored.get(name) != open(os.path.join(dataset, name), "rb").read():
            fail(name + " was not staged into the storage as shipped")

    # A second tab of the page is refused while this one works.
    second = browser.open_tab(url)
    try:
        second.wait_for("!!(window.veldPage && window.veldPage.busy)", 20, "the second tab to be refused")
    except page_driver.PageError:
        fail("a second tab of the page was not refused")
    if second.evaluate("window.veldPage.ready"):
        fail("the second tab opened the folder")
    second.close()

    # The operator's panel open and its button focused (as after a click):
    # the subject's keys still go to the program.
    tab.evaluate("document.getElementById('panel').open = true; document.getElementById('fullscreen').focus()")
    if tab.evaluate("document.activeElement.id") != "fullscreen":
        fail("the panel's button could not be focused")
    typist.key("Enter")
    typist.questionnaire()
    tab.wait_idle()
    for item, position in enumerate(POSITIONS, 1):
        typist.answer(position)
        if item == 12:
            tab.wait_idle()
            item12 = tab.frame_rgb()
            typist.script.append("snap " + os.path.join(work, "item12.png"))
        typist.key("Enter")
        if item < 24:
            tab.wait_idle()
    tab.wait_end_dialog()
    typist.key("y")
    typist.type("отчёт1.doc")
    typist.key("Enter")
    tab.wait_idle()
    reference = os.path.join(work, "headless")
    run_headless(typist.script + ["key Esc"], reference)
    stored = tab.stored_files()
    compare_records(stored, reference)
    if item12 != snap_rgb(os.path.join(work, "item12.png")):
        fail("the item-12 screen differs from the headless snap")

    # --- The operator's zip ----------------------------------------------
    tab.evaluate("document.getElementById('zip').click()")
    deadline = time.time() + 20
    zips = []
    while time.time() < deadline and not zips:
        zips = [n for n in os.listdir(browser.downloads) if n.endswith(".zip")]
        time.sleep(0.1)
    if not zips:
        fail("the zip button downloaded nothing")
    else:
        with zipfile.ZipFile(os.path.join(browser.downloads, zips[0])) as archive:
            names = sorted(archive.namelist())
            for name in names:
                if archive.read(name) != stored.get(name):
                    fail("the zip's " + name + " is not the folder's")
        # Every file of the folder but the shipped ones: the records
        # (svod.doc, results.csv, trials.csv), the report and the HTML reports.
        want = sorted(n for n in stored if n not in os.listdir(dataset))
        if names != want or not {"svod.doc", "results.csv", "отчёт1.doc"} <= set(names):
            fail("the zip holds %s, not %s" % (names, want))

    # --- The next subject: the renderer killed in an answer menu ----------
    typist.key("Enter")
    typist.questionnaire()
    tab.wait_idle()
    for position in POSITIONS[:3]:
        typist.answer(position)
        typist.key("Enter")
        tab.wait_idle()
    typist.key("Down")
    try:
        tab.call("Page.crash", timeout=5)
    except page_driver.PageError:
        pass  # the renderer is gone before it answers

    tab = browser.open_tab(url)
    tab.wait_ready()
    after_kill = tab.stored_files()
    for name in ("svod.doc", "отчёт1.doc", "results.csv"):
        if after_kill.get(name) != stored.get(name):
            fail(name + " changed when the renderer was killed")
    if len(rows(after_kill.get("results.csv", b""))) != 1:
        fail("results.csv has not just the first subject's row after the kill")

    # --- A laboratory's file through the panel, before the program starts -
    lab = os.path.join(work, "lab")
    os.makedirs(lab)
    for name in os.listdir(dataset):
        shutil.copy(os.path.join(dataset, name), lab)
    for name in ("svod.doc", "results.csv", "отчёт1.doc"):
        with open(os.path.join(lab, name), "wb") as f:
            f.write(after_kill[name])
    # The question file with bare LF line ends: the check has its finding.
    question = open(os.path.join(dataset, "question.dat"), "rb").read().replace(b"\r\n", b"\n")
    with open(os.path.join(lab, "question.dat"), "wb") as f:
        f.write(question)
    expected = subprocess.run([dataset_tool, "check", lab], capture_output=True, text=True).stdout
    shown = tab.evaluate(
        "window.veldPage.checkFiles([new File([Uint8Array.from(atob('%s'), c => c.charCodeAt(0))], 'question.dat'),"
        " new File(['x'], 'notes.txt')]).then(() => window.veldPage.checkText)"
        % base64.b64encode(question).decode(), await_promise=True)
    if expected.strip() not in shown or "notes.txt" not in shown:
        fail("the panel's findings are not the tool's:\n%s\n--- the tool:\n%s" % (shown, expected))
    tab.evaluate("window.veldPage.loadFiles()", await_promise=True)
    if tab.stored_files().get("question.dat") != question:
        fail("the loaded question.dat is not in the storage")
    if "notes.txt" in tab.file_names():
        fail("a file that is no data file went into the folder")

    # --- The tab closed in an answer menu: the interrupted row -----------
    typist = Typist(tab)
    start_program(tab, typist)
    typist.key("Enter")
    typist.questionnaire()
    tab.wait_idle()
    typist.key("Down")
    typist.key("Enter")
    tab.wait_idle()
    tab.close()
    tab = browser.open_tab(url)
    tab.wait_ready()
    reopened = tab.stored_files()
    table = rows(reopened.get("results.csv", b""))
    if len(table) != 2 or ";interrupted;" not in table[1] or ";E;E;" not in table[1]:
        fail("after the tab was closed results.csv is not the first row and an interrupted one: %s" % table)
    if reopened.get("svod.doc") != stored.get("svod.doc"):
        fail("svod.doc changed by the interrupted subject")
    # --- A reload keeps the folder ----------------------------------------
    tab.call("Page.reload")
    tab.wait_ready()
    if tab.stored_files() != reopened:
        fail("a reload changed the folder")
    if sorted(tab.file_names()) != sorted([n for n in reopened if "/" not in n] + ["reports"]):
        fail("the page's folder after a reload is not the stored one: %s" % tab.file_names())
    # --- A fatal error: its message shown, its exit code ------------------
    tab.evaluate("window.veldPage.checkFiles([new File(['440 1 x 2\\r\\n'], 'veldmus.dat')])"
                 ".then(() => window.veldPage.loadFiles())", await_promise=True)
    tab.call("Page.reload")
    tab.wait_ready()
    tab.key("Space")
    tab.wait_for("window.veldPage.finished", 20, "the end on the damaged melody")
    if tab.state("exitCode") != 106 or "106" not in tab.state("fatal"):
        fail("a damaged melody: exit code %s, message %r" % (tab.state("exitCode"), tab.state("fatal")))
    if "106" not in tab.evaluate("document.getElementById('note').textContent"):
        fail("the fatal error's message is not shown on the page")
finally:
    browser.close()

if failures:
    print("%d failed" % len(failures))
    sys.exit(1)
shutil.rmtree(work, ignore_errors=True)
print("web page: all checks passed")
