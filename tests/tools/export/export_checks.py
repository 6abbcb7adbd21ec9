"""What the export's test scripts share: the columns of results.csv and
trials.csv as a laboratory's reader sees them, and the tally of checks with
the closing line."""
import sys

FACTORS = ["E'", "E", "e", "I'", "I", "i", "M'", "M", "m"]
CODES = "tEesIiwMm"
SUMS = ["E_line", "I_line", "M_line", "OD", "ED", "NP"]
COLUMNS = (["run_id", "subject", "status", "started", "finished", "name", "birth_year", "education", "sex",
            "date", "protocol"] + ["q%d" % k for k in range(1, 25)] + ["rt%d" % k for k in range(1, 25)]
           + FACTORS + SUMS + ["accusation_pct", "gcr_pct", "independence", "items_sha256", "program_version"])
TRIAL_COLUMNS = ["run_id", "subject", "item", "shown_at", "answered_at", "rt_ms", "position", "factor", "moves",
                 "keys_ahead", "gcr_key", "gcr_match"]

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
    return condition


def finish():
    """Prints the failures and the closing line; exits 1 on any failure."""
    for failure in failures:
        print("FAIL:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)
