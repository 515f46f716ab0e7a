#!/usr/bin/env python3
"""The one check that a plot file converts cleanly with hp2xx.

hp2xx converts the file onto the A4 landscape plotter range (as the README
shows) with its report on: -q would hide exactly what is checked. A file
converts cleanly when hp2xx ends with status 0, prints its summary with
0 ignored HP-GL commands and 0 unexpected events, prints no line that
speaks of an error, an illegal or unknown item or an ignored one, and
writes a picture. Its warning about a line segment of zero length (a
pen-down where the pen stands) is no fault.

As a module: fault(data) gives None or the reason. As a program:
  hp2xx_check.py FILE...
prints the reason for each file that does not convert cleanly and exits
with 1 if there is one, 0 if all convert, 2 when hp2xx is not installed.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

A4_LANDSCAPE = ["-H", "8400", "-W", "11880", "-x", "-200", "-X", "12080", "-y", "-200", "-Y", "8600",
                "-w", "307", "-h", "220"]
SUMMARY = {
    "ignored": re.compile(r"^HPGL command\(s\) ignored:\s*(\d+)\s*$", re.M),
    "unexpected": re.compile(r"^Unexpected event\(s\):\s*(\d+)\s*$", re.M),
}
BAD_LINE = re.compile(r"error|illegal|unknown|ignored|unexpected", re.I)


def available():
    return shutil.which("hp2xx") is not None


def judge(status, report, picture_size):
    """None when hp2xx's run was clean, else the reason (report: its output)."""
    faults = []
    if status != 0:
        faults.append(f"exit status {status}")
    for what, pattern in SUMMARY.items():
        m = pattern.search(report)
        if m is None:
            faults.append(f"no count of {what} commands or events in the report")
        elif int(m.group(1)) != 0:
            faults.append(f"{m.group(1)} {what}")
    for line in report.splitlines():
        if any(p.match(line) for p in SUMMARY.values()):
            continue
        if BAD_LINE.search(line):
            faults.append(f"reported: {line.strip()}")
    if picture_size < 1000:
        faults.append("wrote no picture")
    if not faults:
        return None
    # What hp2xx said after its banner.
    said = report[report.find("Reading"):] if "Reading" in report else report
    return "hp2xx did not convert cleanly: " + "; ".join(faults) + "\n--- hp2xx said:\n" + said


def fault(data: bytes):
    """None when hp2xx converts the plot file data cleanly, else why not."""
    with tempfile.TemporaryDirectory(prefix="hp2xx-check-") as d:
        src = os.path.join(d, "plot.hpgl")
        png = os.path.join(d, "plot.png")
        with open(src, "wb") as f:
            f.write(data)
        try:
            p = subprocess.run(["hp2xx", "-m", "png", *A4_LANDSCAPE, "-f", png, src],
                               capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            return "hp2xx did not end within 60 s"
        report = (p.stdout + p.stderr).decode("latin-1")
        size = os.path.getsize(png) if os.path.exists(png) else 0
        return judge(p.returncode, report, size)


def main(paths):
    if not available():
        print("hp2xx is not installed")
        return 2
    bad = 0
    for path in paths:
        with open(path, "rb") as f:
            why = fault(f.read())
        if why is not None:
            print(f"{path}: {why}")
            bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
