#!/usr/bin/env python3
"""The display dies under the window (as an ssh -X link that drops): Xvfb is
killed while VANTO waits below the plot, while it waits in the menu, and
while it redraws a long plot (stopped in the middle of that redraw while
the display goes), each with an HP-GL and a PDF plot file asked for by HP
and not yet ended by OK. Every session goes on and ends in order: the
later prompts are answered, the transcript is that of the same answers
with no screen at all, the plot file is whole (the HP-GL bytes those of
that session, hp2xx reads them; the PDF read by pdfinfo and pdftotext),
one line on standard error says that the window is lost and where the
screen goes (the PNG), the PNG is written, the exit status is 0, and no
window process is left behind, not even as a zombie.

Then the window process alone is killed: the same, with its end named."""
import os
import re
import shutil
import signal
import subprocess
import sys
import time

import clients

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import hp2xx_check  # noqa: E402

PLOT = b"0 3\n0 1.0\n2\n1 0\n"
MENU_PROMPT = b" give one number between 1 and 17"
LOST = (r"vanto: the screen window is lost \(%s\): the graphics screen is written to vanto-screen\.png "
        r"at every prompt \(VANTO_SCREEN=window, png:PATH, sixel or none chooses\)\n")
BIG_POINTS = 50000


def write_long_curve(d):
    """A curve of many points, drawn as symbols: a redraw that takes a while."""
    with open(os.path.join(d, "long.dat"), "w") as f:
        for i in range(1, BIG_POINTS + 1):
            f.write(f"{i * 0.01:.4f} {1.5 + ((i * 37) % 101) / 101.0:.5f}\n")


def state(pid):
    """The process's state letter (R running, S sleeping, T stopped, Z zombie)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except OSError:
        return ""


def settled(p, out, timeout=30):
    """Waits until the program sleeps at a wait for input with its output
    unchanged for a while."""
    end = time.time() + timeout
    seen, calm = None, 0
    while time.time() < end and p.poll() is None:
        now = (len(out.data), state(p.pid))
        calm = calm + 1 if now == seen and now[1] == "S" else 0
        seen = now
        if calm >= 6:
            return True
        time.sleep(0.05)
    return False


def send(p, data):
    """Writes answers to the program; False when it has ended."""
    try:
        p.stdin.write(data)
        p.stdin.flush()
        return True
    except BrokenPipeError:
        return False


def window_processes(pid):
    return [c for c in clients.children(pid) if clients.process_name(c) == "vanto-screen"]


class Case:
    def __init__(self, where, plotfile):
        self.where, self.plotfile = where, plotfile
        self.name = f"{where}, {plotfile} pending"
        data = b"long.dat\n" if where == "during a long redraw" else b"xysig.dat\n"
        symbols = b"3\n1\n20\n" if where == "during a long redraw" else b""
        self.first = data + PLOT + b"CH\n14\n" + plotfile.encode() + b"\n" + symbols + b"17\n"
        if where == "below the plot":
            self.steps = [b"HP\nn\n", None, b"OK\nn\n"]  # None: the display goes
        elif where == "in the menu":
            self.steps = [b"HP\nn\n", b"CH\n", None, b"17\nOK\nn\n"]
        else:
            self.steps = [b"HP\nn\n", None, b"OK\nn\n"]
        self.answers = self.first + b"".join(s for s in self.steps if s)


def reference(vanto, d, case):
    """The transcript and plot file of the same answers with no screen."""
    r = subprocess.run([vanto], input=case.answers, cwd=d, capture_output=True, timeout=120,
                       env=clients.environment(VANTO_SCREEN="none"))
    with open(os.path.join(d, case.plotfile), "rb") as f:
        plot = f.read()
    os.remove(os.path.join(d, case.plotfile))
    return r.stdout, plot


def plot_faults(case, got, want):
    faults = []
    if got is None:
        return ["no plot file"]
    if case.plotfile.endswith(".pdf"):
        info = subprocess.run(["pdfinfo", "-"], input=got, capture_output=True)
        if info.returncode != 0 or not re.search(rb"^Pages:\s+1$", info.stdout, re.M):
            faults.append(f"pdfinfo does not read the PDF: {info.stderr!r}")
        text = lambda b: subprocess.run(["pdftotext", "-", "-"], input=b, capture_output=True).stdout  # noqa: E731
        if b"11-14-2023" not in text(got) or text(got) != text(want):
            faults.append("the PDF's texts are not those of the session without a screen")
    else:
        if got != want:
            faults.append(f"the HP-GL file ({len(got)} bytes) is not that of the session without a screen "
                          f"({len(want)} bytes)")
        if hp2xx_check.available():
            why = hp2xx_check.fault(got)
            if why:
                faults.append(f"hp2xx: {why}")
    return faults


def kill_display(x, p, case):
    """Kills the X server; during a long redraw with the program stopped
    while it draws, so that the display goes in the middle of it."""
    faults = []
    if case.where == "during a long redraw":
        caught = clients.wait_for(lambda: state(p.pid) == "R", 30, step=0.001)
        os.kill(p.pid, signal.SIGSTOP)
        if not caught:
            faults.append("the redraw was not caught running")
    x.proc.kill()
    x.proc.wait(timeout=10)
    if case.where == "during a long redraw":
        # The window process ends while the program cannot see it.
        clients.wait_for(lambda: all(state(c) in ("Z", "") for c in window_processes(p.pid)), 10)
        os.kill(p.pid, signal.SIGCONT)
    return faults


def run_case(a, vanto, case):
    faults = []
    d = clients.scratch_with(a.data, "columns/xysig.dat")
    write_long_curve(d)
    try:
        piped, want_plot = reference(vanto, d, case)
        with clients.Xvfb() as x:
            p = subprocess.Popen([vanto], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 cwd=d, env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window"))
            out, err = clients.Output(p.stdout), clients.Output(p.stderr)
            try:
                p.stdin.write(case.first)
                p.stdin.flush()
                if not clients.wait_for(lambda: clients.window_of(x.display, "vanto"), 60) or not settled(p, out):
                    return [f"{case.name}: no window with the plot came"]
                for i, step in enumerate(case.steps):
                    if step is None:
                        faults += kill_display(x, p, case)
                        # The loss is seen at the next wait (at once when it waits).
                        if not clients.wait_for(lambda: b"lost" in err.data, 30):
                            faults.append(f"{case.name}: the loss of the window is not said")
                        continue
                    if not send(p, step):
                        faults.append(f"{case.name}: the program ended before {step!r}")
                        break
                    display_goes_next = i + 1 < len(case.steps) and case.steps[i + 1] is None
                    if display_goes_next and case.where != "during a long redraw" and not settled(p, out):
                        faults.append(f"{case.name}: no wait after {step!r}")
                # ... and the window process is reaped.
                if not clients.wait_for(lambda: not window_processes(p.pid) or p.poll() is not None, 10):
                    faults.append(f"{case.name}: the window process is left as {window_processes(p.pid)}")
                try:
                    p.stdin.close()
                except BrokenPipeError:
                    pass
                status = p.wait(timeout=120)
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()
            out.join(5)
            err.join(5)
        pattern = LOST % rf"the display {re.escape(x.display)} closed the connection"
        if status != 0:
            faults.append(f"{case.name}: exit status {status}")
        if not re.fullmatch(pattern, err.data.decode("latin-1")):
            faults.append(f"{case.name}: standard error {err.data!r}")
        if out.data != piped:
            faults.append(f"{case.name}: the transcript is not that of the same answers with no screen:\n"
                          + out.data[-400:].decode("latin-1"))
        path = os.path.join(d, case.plotfile)
        got = open(path, "rb").read() if os.path.exists(path) else None
        faults += [f"{case.name}: {f}" for f in plot_faults(case, got, want_plot)]
        if not os.path.exists(os.path.join(d, "vanto-screen.png")):
            faults.append(f"{case.name}: no screen PNG after the window was lost")
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return faults


def window_process_killed(a, vanto):
    """The window process killed by hand: the same loss, named by its end."""
    faults = []
    d = clients.scratch_with(a.data, "columns/xysig.dat")
    try:
        answers = b"xysig.dat\n" + PLOT
        piped = clients.run(vanto, answers + b"CH\n17\nOK\nn\n", a.data, ["columns/xysig.dat"],
                            VANTO_SCREEN="none").out
        with clients.Xvfb() as x:
            p = subprocess.Popen([vanto], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                 cwd=d, env=clients.environment(DISPLAY=x.display, VANTO_SCREEN="window"))
            out, err = clients.Output(p.stdout), clients.Output(p.stderr)
            try:
                p.stdin.write(answers)
                p.stdin.flush()
                if not clients.wait_for(lambda: clients.window_of(x.display, "vanto"), 60):
                    return ["no window came"]
                for c in window_processes(p.pid):
                    os.kill(c, signal.SIGKILL)
                if not clients.wait_for(lambda: b"lost" in err.data, 20):
                    faults.append("the loss of the killed window process is not said")
                send(p, b"CH\n17\nOK\nn\n")
                try:
                    p.stdin.close()
                except BrokenPipeError:
                    pass
                status = p.wait(timeout=60)
            finally:
                if p.poll() is None:
                    p.kill()
                    p.wait()
            out.join(5)
            err.join(5)
        if status != 0 or out.data != piped:
            faults.append(f"window process killed: exit status {status}, transcript differs: {out.data != piped}")
        if not re.fullmatch(LOST % r"the window process ended \(killed by signal 9\)", err.data.decode("latin-1")):
            faults.append(f"window process killed: standard error {err.data!r}")
    finally:
        shutil.rmtree(d, ignore_errors=True)
    return faults


def main():
    a = clients.args()
    clients.need("Xvfb", "xdotool", "pdfinfo", "pdftotext")
    vanto = os.path.join(a.bin, "vanto")
    faults = []
    for where in ("below the plot", "in the menu", "during a long redraw"):
        for plotfile in ("plot.hpgl", "plot.pdf"):
            case = Case(where, plotfile)
            got = run_case(a, vanto, case)
            print(f"{case.name}: {'ok' if not got else 'FAULTS'}")
            faults += got
    faults += window_process_killed(a, vanto)
    return clients.report(faults)


if __name__ == "__main__":
    raise SystemExit(main())
