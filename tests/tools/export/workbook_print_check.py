"""The group workbook as LibreOffice prints it: 30 subjects from three PCs
exported, the workbook turned into PDF by LibreOffice (headless), and its
pages read back with poppler's pdftotext. Every page of a table starts with
the header row, no cell prints as ###, the profile's chart prints whole on
the page of its table, and the whole workbook takes few pages.

Usage: workbook_print_check.py BUILD_DIR
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

from export_checks import CODES, COLUMNS, FACTORS, check, finish

BUILD = os.path.abspath(sys.argv[1])
EXPORT = os.path.join(BUILD, "tools", "export", "veldoransk-export")



def results_row(run_id, subject, protocol):
    c = [protocol.count(x) for x in CODES]
    sums = [c[0] + c[1] + c[2], c[3] + c[4] + c[5], c[6] + c[7] + c[8],
            c[0] + c[3] + c[6], c[1] + c[4] + c[7], c[2] + c[5] + c[8]]
    return ([run_id, str(subject), "complete", "2026-12-%02dT10:00:00+03:00" % (subject % 28 + 1),
             "2026-12-%02dT10:21:07+03:00" % (subject % 28 + 1), "Испытуемая Номер %d" % subject, "1985",
             "высшее", "жен", "23.12.2026", protocol] + [FACTORS[CODES.index(p)] for p in protocol]
            + [str(1000 + 37 * k) for k in range(24)] + [str(v) for v in c + sums]
            + ["37,5", "35,714", "1,50", "0123456789abcdef", "1.0"])


work = tempfile.mkdtemp()
try:
    inputs = []
    for pc in range(3):
        folder = os.path.join(work, "pc%d" % (pc + 1))
        os.mkdir(folder)
        with open(os.path.join(folder, "results.csv"), "w", encoding="utf-8-sig", newline="") as f:
            f.write(";".join(COLUMNS) + "\r\n")
            for s in range(1, 11):
                protocol = "".join(CODES[(s * 7 + k * (pc + 2)) % 9] for k in range(24))
                f.write(";".join(results_row("%032x" % (pc + 1), s, protocol)) + "\r\n")
        inputs.append(os.path.join(folder, "results.csv"))
    done = subprocess.run([EXPORT, "-o", "group.xlsx"] + inputs, cwd=work, capture_output=True, text=True)
    check(done.returncode == 0, "export: " + done.stderr)

    start = time.monotonic()
    profile = "file://" + os.path.join(work, "office-profile")
    done = subprocess.run(["libreoffice", "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf",
                           "--outdir", work, os.path.join(work, "group.xlsx")], capture_output=True, text=True,
                          timeout=180)
    print("workbook_print_check: LibreOffice took %.1f s" % (time.monotonic() - start))
    pdf = os.path.join(work, "group.pdf")
    check(done.returncode == 0 and os.path.exists(pdf), "LibreOffice made no PDF: " + done.stderr)
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    pages = int([line.split()[1] for line in info.splitlines() if line.startswith("Pages:")][0])
    texts = [subprocess.run(["pdftotext", "-layout", "-f", str(p), "-l", str(p), pdf, "-"], capture_output=True,
                            text=True).stdout for p in range(1, pages + 1)]
    print("workbook_print_check: %d pages" % pages)
    # 30 subjects: a page of subjects, the 720 answers, the profile, the
    # sheet about the export and the codebook.
    check(pages <= 24, "the workbook prints on %d pages" % pages)
    check(not any("###" in t for t in texts), "a cell printed as ###")
    footer = [t for t in texts if ("стр. %d из %d" % (texts.index(t) + 1, pages)) in t]
    check(len(footer) == pages, "every page names its number: %d of %d" % (len(footer), pages))
    answer_pages = [t for t in texts if "Ответы" in t.strip().splitlines()[-1]]
    check(len(answer_pages) >= 2, "the answers take several pages: %d" % len(answer_pages))
    check(all(t.lstrip().startswith("run_id") and "answered_at" in t.splitlines()[0] for t in answer_pages),
          "every page of the answers starts with the header row")
    subject_pages = [t for t in texts if "Испытуемые" in t.strip().splitlines()[-1]]
    check(len(subject_pages) == 1 and "2026-12-02 10:00:00" in subject_pages[0],
          "the subjects on one page, dates printed whole")
    title = "Профиль группы: средние"
    chart_pages = [t for t in texts if title in t]
    check(len(chart_pages) == 1, "the chart's title on %d pages" % len(chart_pages))
    if chart_pages:
        page = chart_pages[0]
        check("среднее" in page and "норма" in page and "measure" in page and "классические" in page,
              "the chart prints whole, with its legend, beside the table")
finally:
    shutil.rmtree(work)

finish()
