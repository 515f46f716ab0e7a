"""Runs VANTO on piped answers in a scratch directory and judges how it
ended: in order (status 0 and the "Stop" line, or status 1 with a message
on standard error), within the time allowed, without a sanitizer report,
and with every plot file it wrote complete."""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The session settings are read as the golden-session harness reads them.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sessions"))
from run_session import read_cfg  # noqa: E402,F401

END_LINES = b"sp0;\r\n \x03.z\r\n"
STOP = b"Stop - Program terminated."
SANITIZER = re.compile(rb"AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|runtime error:")


def report(faults, runs=None):
    """Prints the faults and the count line; returns the exit status."""
    for f in faults:
        print(f)
    print(f"{runs} runs, {len(faults)} faults" if runs is not None else f"{len(faults)} faults")
    return 1 if faults else 0


def environment(extra=()):
    env = dict(os.environ)
    env.setdefault("VANTO_SCREEN", "none")
    env["SOURCE_DATE_EPOCH"] = "1700000000"
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    for pair in extra:
        k, _, v = pair.partition("=")
        env[k] = v
    return env


class Run:
    """What one run left: status (None on a timeout), output, files; and
    the number of answer lines it was given, when known."""

    def __init__(self, status, out, err, files, answer_lines=None):
        self.status, self.out, self.err, self.files = status, out, err, files
        self.answer_lines = answer_lines


def run(program, answers, files=(), data_dir=".", env=(), timeout=20, preexec=None, cwd=None):
    scratch = cwd or tempfile.mkdtemp(prefix="vanto-robust-")
    try:
        for name in files:
            src = os.path.join(data_dir, name)
            dst = os.path.join(scratch, os.path.basename(name))
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                shutil.copy(src, dst)
        try:
            p = subprocess.run([program], input=answers, cwd=scratch, env=environment(env),
                               capture_output=True, timeout=timeout,
                               preexec_fn=(lambda: preexec(scratch)) if preexec else None)
        except subprocess.TimeoutExpired:
            return Run(None, b"", b"", {}, answers.count(b"\n") + 1)
        written = {}
        if os.path.isdir(scratch):
            for name in os.listdir(scratch):
                path = os.path.join(scratch, name)
                if os.path.isfile(path):
                    with open(path, "rb") as f:
                        written[name] = f.read()
        return Run(p.returncode, p.stdout, p.stderr, written, answers.count(b"\n") + 1)
    finally:
        if cwd is None:
            shutil.rmtree(scratch, ignore_errors=True)


def plot_files(r):
    """The plot files among the written files (they begin with the header)."""
    return {n: d for n, d in r.files.items() if d.startswith(b" i300;")}


def judge(r, timeout, allow_error=True, check_plots=True):
    """Empty list when the run ended in order, else what went wrong."""
    if r.status is None:
        return [f"did not end within {timeout} s"]
    faults = []
    if SANITIZER.search(r.err):
        faults.append("sanitizer report: " + r.err[-600:].decode("latin-1"))
    if r.status == 0:
        if not r.out.rstrip().endswith(STOP):
            faults.append(f"status 0 without the Stop line; last output {r.out[-120:]!r}")
    elif r.status == 1 and allow_error:
        # Messages are short, and come at most one for each answer (a file
        # name that cannot be opened has its line, and so may every later
        # answer of a piped session then) and two more at the end.
        lines = r.err.splitlines()
        most = (r.answer_lines + 2) if r.answer_lines is not None else 20
        if not r.err.strip():
            faults.append("status 1 without a message on standard error")
        elif max(len(line) for line in lines) > 1000:
            faults.append(f"a message of {max(len(line) for line in lines)} bytes on standard error")
        elif len(lines) > most:
            faults.append(f"{len(lines)} lines on standard error, more than {most}")
    else:
        faults.append(f"status {r.status}; stderr {r.err[-300:]!r}")
    for name, data in (plot_files(r).items() if check_plots else ()):
        if not data.endswith(END_LINES):
            faults.append(f"plot file {name} lacks its end lines; ends {data[-40:]!r}")
    return faults
