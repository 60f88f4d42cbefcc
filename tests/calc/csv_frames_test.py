#!/usr/bin/python3
"""Every table of solvexa-calc with --format csv, read as a spreadsheet user
reads it: Python's csv module gives rows of one width under a header, and
pandas one frame whose columns are that header and whose rows are the rest.

Usage: csv_frames_test.py SOLVEXA_CALC
"""
import csv
import io
import os
import subprocess
import sys
import tempfile

import pandas

COMMANDS = [
    ["298.15", "Toluene", "0.5", "N-octane", "0.5"],
    ["--sweep", "4", "333.15", "N-hexane", "Methyl ethyl ketone"],
    ["--sweep", "4", "333.15", "N-hexane", "Methyl ethyl ketone", "Water"],
    ["--tsweep", "3", "300", "360", "N-hexane", "Methyl ethyl ketone"],
    ["--screen", "298.15", "N-hexane", "Benzene"],
    ["--bubble-p", "350", "Ethanol", "0.4", "Water", "0.6"],
    ["--bubble-t", "101325", "Ethanol", "0.4", "Water", "0.6"],
    ["--dew-p", "350", "Ethanol", "0.4", "Water", "0.6"],
    ["--dew-t", "101325", "Ethanol", "0.4", "Water", "0.6"],
    ["--azeotrope", "101325", "Ethanol", "Water"],
    ["--azeotrope", "101325", "Benzene", "Water"],
    ["--azeotrope-t", "350", "N-hexane", "N-octane"],
    ["--pxy", "4", "350", "Ethanol", "Water"],
    ["--txy", "4", "101325", "Ethanol", "Water"],
    ["--lle", "300", "N-hexane", "Water"],
    ["--lle-curve", "2", "290", "310", "N-hexane", "Water"],
    ["--flash", "350", "101325", "Benzene", "0.5", "Water", "0.5"],
    ["--library", "toluene"],
]
BATCH = (
    "298.15 Toluene 0.5 N-octane 0.5\n"
    '333.15 "Methyl ethyl ketone" 0.2 N-hexane 0.3 Water 0.5\n'
)


def check(args, stdin=""):
    run = subprocess.run([CALC, "--database", DATABASE, "--format", "csv"] + args,
                         input=stdin.encode(), capture_output=True, check=False)
    name = " ".join(args)
    if run.returncode != 0:
        return f"{name}: exit {run.returncode}: {run.stderr.decode()}"
    text = run.stdout.decode()
    rows = list(csv.reader(io.StringIO(text, newline=""), strict=True))
    if not rows:
        return f"{name}: no header"
    header = rows[0]
    if any(len(row) != len(header) for row in rows):
        return f"{name}: rows of {sorted({len(row) for row in rows})} fields"
    frame = pandas.read_csv(io.StringIO(text), keep_default_na=False, dtype=str)
    if list(frame.columns) != header or frame.shape != (len(rows) - 1, len(header)):
        return f"{name}: pandas reads a frame of {frame.shape} with columns {list(frame.columns)}"
    return None


if __name__ == "__main__":
    CALC = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        DATABASE = os.path.join(folder, "DATABASE.SVX")
        with open(DATABASE, "wb") as empty:
            empty.write(b"\0\0")  # a database of no components: the library's names only
        problems = [p for p in (check(a) for a in COMMANDS) if p]
        problems += [p for p in [check(["--batch"], BATCH)] if p]
        problems += [p for p in [check(["--batch", "--bubble-t"],
                                       "101325 Ethanol 0.5 Water 0.5\n"
                                       "101325 Benzene 0.2 Toluene 0.3 N-octane 0.5\n")] if p]
        for problem in problems:
            print(problem)
        sys.exit(1 if problems else 0)
