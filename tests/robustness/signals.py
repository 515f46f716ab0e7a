#!/usr/bin/env python3
"""Ctrl-C (SIGINT), SIGTERM and a hangup (SIGHUP) while VANTO waits at a
prompt, and a console output whose reader went away (SIGPIPE).

The program must end at once and in order: exit status 130 (SIGINT),
143 (SIGTERM) or 129 (SIGHUP), no "Stop" line, a plot file that was open finished with its
end lines, and, at a terminal, the terminal modes as they were before.

The same holds while a long session runs on answers that were all piped
in (or come from a file) beforehand: the signal, or the closed output
(status 141), ends it at the next prompt, not after the last answer.
"""
import argparse
import concurrent.futures
import functools
import math
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import termios
import time

import harness
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PLOT = b"xysig.dat\n0 1\n1 1.0\n2\n1 0\n"

# A long session: 50 curves of 1000 points added to one plot, each plot
# drawn again into the plot file COM1.
CURVES = 50
LONG = (b"long.dat\n0 1\n1 1.0\n2\n1 0\nHP\nn\n"
        + b"OK\n\n\nlong.dat\n1 1.0\n2\n1 0\nHP\nn\n" * (CURVES - 1) + b"OK\nn\n")
PLOTTED = b"plot-file name:"


def long_curve(scratch):
    with open(os.path.join(scratch, "long.dat"), "w") as f:
        for i in range(1, 1001):
            f.write(f"{i * 0.01:g} {100 + 50 * math.sin(i / 40.0) + i * 0.02:g} 3\n")


def signal_at_prompt(program, data, answers, marker, signo, tty, timeout):
    scratch = tempfile.mkdtemp(prefix="vanto-signal-")
    shutil.copy(os.path.join(data, "columns", "xysig.dat"), scratch)
    faults = []
    env = harness.environment()
    if tty:
        master, slave = pty.openpty()
        before = termios.tcgetattr(slave)
        p = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, cwd=scratch, env=env,
                             start_new_session=True)
        out = Output(master)
    else:
        p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             stderr=subprocess.STDOUT, cwd=scratch, env=env)
        out = Output(p.stdout.fileno())
    out.start()
    try:
        if tty:
            os.write(master, answers)
        else:
            p.stdin.write(answers)
            p.stdin.flush()
        if not out.wait_for(marker, timeout):
            faults.append(f"the prompt {marker!r} did not come")
        time.sleep(0.5)  # the program is waiting for the next answer now
        p.send_signal(signo)
        try:
            status = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
            return faults + [f"did not end within {timeout} s of the signal"]
        want = 128 + signo
        if status != want:
            faults.append(f"exit status {status}, expected {want}")
        out.join(timeout=2)
        if harness.STOP in out.data:
            faults.append("a Stop line after a signal")
        if harness.SANITIZER.search(out.data):
            faults.append("sanitizer report: " + out.data[-600:].decode("latin-1"))
        for name in os.listdir(scratch):
            with open(os.path.join(scratch, name), "rb") as f:
                plot = f.read()
            if plot.startswith(b" i300;") and not plot.endswith(harness.END_LINES):
                faults.append(f"plot file {name} lacks its end lines; ends {plot[-40:]!r}")
        if b"plot-file name" in marker and not os.path.exists(os.path.join(scratch, "COM1")):
            faults.append("no plot file COM1")
        if tty:
            after = termios.tcgetattr(slave)
            if after[:4] != before[:4] or after[6][termios.VMIN] != before[6][termios.VMIN]:
                faults.append("the terminal modes were not restored")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        if tty:
            os.close(slave)
            os.close(master)
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def closed_output(program, data, timeout):
    """The reader of the console output goes away (a pager quit) while the
    plot file is open: the next write fails (SIGPIPE) and the program ends
    in order at the next prompt, status 141, the plot file finished."""
    scratch = tempfile.mkdtemp(prefix="vanto-signal-")
    shutil.copy(os.path.join(data, "columns", "xysig.dat"), scratch)
    faults = []
    p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, cwd=scratch, env=harness.environment())
    try:
        p.stdin.write(PLOT + b"HP\nn\n")
        p.stdin.flush()
        seen, end = b"", time.time() + timeout
        while b"plot-file name:" not in seen and time.time() < end:
            chunk = os.read(p.stdout.fileno(), 4096)
            if not chunk:
                break
            seen += chunk
        time.sleep(0.5)
        p.stdout.close()
        p.stdin.write(b"CH\n")  # the menu is written to the closed output
        p.stdin.flush()
        try:
            status = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return [f"did not end within {timeout} s"]
        if status != 141:
            faults.append(f"exit status {status}, expected 141")
        com1 = os.path.join(scratch, "COM1")
        if not os.path.exists(com1):
            faults.append("no plot file COM1")
        else:
            with open(com1, "rb") as f:
                if not f.read().endswith(harness.END_LINES):
                    faults.append("plot file COM1 lacks its end lines")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def piped_session(program, signo, from_file, timeout):
    """All the answers of the long session are there before it starts (in
    the pipe, closed, or in a file); signo comes while the third plot is
    drawn into the plot file. signo None: the reader of the console output
    goes away then instead (SIGPIPE)."""
    scratch = tempfile.mkdtemp(prefix="vanto-signal-")
    long_curve(scratch)
    faults = []
    answers = os.path.join(scratch, "answers.txt")
    with open(answers, "wb") as f:
        f.write(LONG)
    stdin = open(answers, "rb") if from_file else subprocess.PIPE
    p = subprocess.Popen([program], stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         cwd=scratch, env=harness.environment())
    err = Output(p.stderr.fileno())
    err.start()
    try:
        if not from_file:
            p.stdin.write(LONG)
            p.stdin.close()
        seen, end = b"", time.time() + timeout
        while seen.count(PLOTTED) < 3 and time.time() < end:
            chunk = os.read(p.stdout.fileno(), 4096)
            if not chunk:
                break
            seen += chunk
        if seen.count(PLOTTED) < 3:
            faults.append("the third plot did not come")
        if signo is None:
            p.stdout.close()
        else:
            p.send_signal(signo)
            out = Output(p.stdout.fileno())
            out.start()
        try:
            status = p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return faults + [f"did not end within {timeout} s"]
        want = 141 if signo is None else 128 + signo
        if status != want:
            faults.append(f"exit status {status}, expected {want}")
        err.join(timeout=2)
        if signo is not None:
            out.join(timeout=2)
            seen += out.data
            if seen.count(PLOTTED) >= CURVES:
                faults.append("the session ran through all its answers")
            if harness.STOP in seen:
                faults.append("a Stop line after a signal")
        if harness.SANITIZER.search(err.data):
            faults.append("sanitizer report: " + err.data[-600:].decode("latin-1"))
        elif err.data:
            faults.append(f"standard error not empty: {err.data[-300:]!r}")
        with open(os.path.join(scratch, "COM1"), "rb") as f:
            plot = f.read()
        if not plot.endswith(harness.END_LINES):
            faults.append(f"plot file COM1 lacks its end lines; ends {plot[-40:]!r}")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
        if from_file:
            stdin.close()
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=20)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    data = os.path.abspath(a.data)

    cases = []
    for signo in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        name = signal.Signals(signo).name
        cases += [
            (f"{name} at the file prompt", b"", b"give file name of input file", signo, False),
            (f"{name} below the plot, plot file open", PLOT + b"HP\nn\n", b"plot-file name:", signo, False),
            (f"{name} at a terminal, ifee/lay prompt", b"xysig.dat\n", b"give ifee,lay", signo, True),
            (f"{name} at a terminal, plot file open", PLOT + b"HP\nn\n", b"plot-file name:", signo, True),
        ]
    # Every case runs its own program in its own scratch directory: all at
    # once, reported in the order of the cases.
    runs = [(c[0], functools.partial(signal_at_prompt, program, data, *c[1:], a.timeout)) for c in cases]
    runs.append(("output pipe closed, plot file open", functools.partial(closed_output, program, data, a.timeout)))
    piped = [(f"{signal.Signals(signo).name} during a piped session", signo, False)
             for signo in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)]
    piped += [("SIGTERM during a session on an answer file", signal.SIGTERM, True),
              ("output pipe closed during a piped session", None, False)]
    runs += [(label, functools.partial(piped_session, program, signo, from_file, a.timeout))
             for label, signo, from_file in piped]
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(runs)) as pool:
        results = list(pool.map(lambda run: run[1](), runs))
    faults = []
    for (label, _), found in zip(runs, results):
        print(f"{label}: {'ok' if not found else 'FAULT'}")
        faults += [f"{label}: {f}" for f in found]
    return harness.report(faults, len(runs))


if __name__ == "__main__":
    sys.exit(main())
