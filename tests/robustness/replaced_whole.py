#!/usr/bin/env python3
"""Files that VANTO writes are named whole and replaced whole or not at all.

  - names longer than 40 characters: a plot file in a deep folder, a plot
    file named after the input file with ".pdf" added (the input stays),
    a name beyond the system's path limit refused and asked again;
  - kill -9 between HP and OK: the old plot file (HP-GL, PDF, PNG page) is
    as it was, and the file left beside it says what it is;
  - a full file system (a small tmpfs): the plot file of each format (and
    as a table), the printer stream and the screen PNG fail with a
    message, the old file stays byte for byte, nothing is left beside it,
    status 1;
  - two sessions writing the same plot-file name, and sharing one screen
    PNG: each file is whole, one session's own;
  - a symbolic link planted where a temporary file was once made
    (vanto-screen.png.tmp): the file it points to is never written.
"""
import argparse
import glob
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import harness
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

PLOT = b"0 1\n1 1.0\n2\n1 0\n"  # ifee, lay; iun, fakt; ifmt; iskip, ichenn
FAILED = b"vanto: not all output was written: "
PDF_END = b"%%EOF"


def answers(data, name=None, hp=True, tail=b"OK\nn\n", lay=b"1"):
    """A session: the curve of data, switch 14 to name, HP."""
    a = data.encode() + b"\n" + PLOT.replace(b"0 1\n", b"0 " + lay + b"\n", 1)
    if name is not None:
        a += b"CH\n14\n" + name + b"\n17\n"
    if hp:
        a += b"HP\nn\n"
    return a + tail


def whole(kind, data):
    """True when data is a whole file of that kind."""
    if kind == "hpgl":
        return data.startswith(b" i300;") and data.endswith(harness.END_LINES)
    if kind == "pdf":
        return data.startswith(b"%PDF-") and data.rstrip().endswith(PDF_END)
    if kind == "png":
        return data.startswith(b"\x89PNG\r\n\x1a\n") and data.endswith(b"IEND\xaeB`\x82")
    if kind == "lpt":
        return data.startswith(b"\x1bB\x00") and data.endswith(b"\x0c\x1b@")
    raise ValueError(kind)


def left_beside(folder):
    """Temporary files left in folder."""
    return [n for n in os.listdir(folder) if ".vanto-" in n]


class Session:
    """VANTO run in cwd with answers written as the test goes on."""

    def __init__(self, program, cwd, env=()):
        self.err_path = os.path.join(tempfile.mkdtemp(prefix="vanto-err-"), "stderr")
        self.err_file = open(self.err_path, "wb")
        self.p = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=self.err_file, cwd=cwd, env=harness.environment(env))
        self.out = Output(self.p.stdout.fileno())
        self.out.start()

    def send(self, text):
        self.p.stdin.write(text)
        self.p.stdin.flush()

    def wait_for(self, text, timeout):
        return self.out.wait_for(text, timeout)

    def end(self, timeout):
        """Ends the answers and waits for the end; the exit status."""
        try:
            self.p.stdin.close()
        except OSError:
            pass
        try:
            status = self.p.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.p.kill()
            status = None
            self.p.wait()
        self.out.join(timeout=2)
        self.err_file.close()
        with open(self.err_path, "rb") as f:
            self.err = f.read()
        shutil.rmtree(os.path.dirname(self.err_path), ignore_errors=True)
        return status


def reference(program, data, name, lay=b"1", env=()):
    """The plot file a whole session writes under name, alone."""
    r = harness.run(program, answers(data, name.encode(), lay=lay), env=env)
    return r.files.get(name, b"")


def long_names(program, data, timeout):
    faults = []
    scratch = tempfile.mkdtemp(prefix="vanto-names-")
    try:
        # A plot file in a deep folder: 44 characters.
        deep = "figures_for_the_paper_2026/chapter3/fig1.pdf"
        os.makedirs(os.path.join(scratch, os.path.dirname(deep)))
        r = harness.run(program, answers(data, deep.encode()) + b"", cwd=scratch, timeout=timeout)
        faults += [f"deep name: {f}" for f in harness.judge(r, timeout, allow_error=False)]
        path = os.path.join(scratch, deep)
        if not os.path.exists(path) or not whole("pdf", open(path, "rb").read()):
            faults.append(f"deep name: no whole PDF {deep}")
        if b" plot-file name:" + deep.encode() + b"\n" not in r.out:
            faults.append("deep name: the plot-file line does not show the whole name")
        stray = [n for n in os.listdir(os.path.join(scratch, "figures_for_the_paper_2026")) if n != "chapter3"]
        if stray:
            faults.append(f"deep name: other files made: {stray}")

        # The input file in a path of 40 characters, the plot file that name
        # with ".pdf": the input must stay.
        folder = os.path.join(scratch, "s")
        os.makedirs(folder)
        spectrum = "s/" + "x" * (40 - len("s/spectrum_final_2024.csv")) + "spectrum_final_2024.csv"
        assert len(spectrum) == 40
        shutil.copy(data, os.path.join(scratch, spectrum))
        before = open(os.path.join(scratch, spectrum), "rb").read()
        r = harness.run(program, answers(spectrum, spectrum.encode() + b".pdf"), cwd=scratch, timeout=timeout)
        faults += [f"input name + .pdf: {f}" for f in harness.judge(r, timeout, allow_error=False)]
        if open(os.path.join(scratch, spectrum), "rb").read() != before:
            faults.append("input name + .pdf: the input file was overwritten")
        pdf = os.path.join(scratch, spectrum + ".pdf")
        if not os.path.exists(pdf) or not whole("pdf", open(pdf, "rb").read()):
            faults.append("input name + .pdf: no whole PDF")

        # The printer stream and the screen PNG under long names.
        folder = "a_folder_with_a_rather_long_name_for_outputs/and_one_more_inside_it"
        os.makedirs(os.path.join(scratch, folder))
        printer, screen = folder + "/the_printer_stream_of_fig1.lpt", folder + "/the_screen_of_fig1.png"
        r = harness.run(program, answers(data, hp=False, tail=b"EP\n17\nOK\nn\n"), cwd=scratch,
                        timeout=timeout, env=["VANTO_PRINTER=" + printer, "VANTO_SCREEN=png:" + screen])
        faults += [f"long printer and screen names: {f}" for f in harness.judge(r, timeout, allow_error=False)]
        for name, kind in ((printer, "lpt"), (screen, "png")):
            path = os.path.join(scratch, name)
            if not os.path.exists(path) or not whole(kind, open(path, "rb").read()):
                faults.append(f"long printer and screen names: no whole {name}")

        # A name beyond the path limit is refused and asked again; a long
        # name is shown whole when switch 14 comes again.
        too_long = b"p" * 5000
        long_ok = b"a_plot_file_with_a_name_of_fifty_characters.hpgl"
        a = (data.encode() + b"\n" + PLOT + b"CH\n14\n" + too_long + b"\n" + long_ok + b"\n14\n\n17\nOK\nn\n")
        r = harness.run(program, a, cwd=scratch, timeout=timeout)
        faults += [f"path limit: {f}" for f in harness.judge(r, timeout, allow_error=False)]
        refusal = b" the name is too long: 5000 characters, at most 4095; give another name\n"
        if r.out.count(refusal) != 1:
            faults.append("path limit: no refusal line")
        elif r.out.split(refusal)[1].find(b" give new name") < 0:
            faults.append("path limit: switch 14 was not asked again")
        if b" present name is :" + long_ok + b"\n" not in r.out:
            faults.append("path limit: the long name is not shown whole at switch 14")
        if b" present name is :COM1" + b" " * 36 + b"\n" not in r.out:
            faults.append("path limit: a short name is no longer shown as A40")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def killed(program, data, timeout):
    """kill -9 while the plot file is open (between HP and OK)."""
    faults = []
    for name, kind in (("COM1", "hpgl"), ("fig.pdf", "pdf"), ("fig.png", "png")):
        scratch = tempfile.mkdtemp(prefix="vanto-kill-")
        try:
            old = reference(program, data, name, lay=b"4")
            if not whole(kind, old):
                faults.append(f"{name}: the first session wrote no whole plot file")
                continue
            with open(os.path.join(scratch, name), "wb") as f:
                f.write(old)
            s = Session(program, scratch)
            s.send(answers(data, name.encode(), tail=b""))
            if s.wait_for(b" plot-file name:" + name.encode(), timeout) is None:
                faults.append(f"{name}: the plot file was not opened")
            # The pass is drawn and the program waits for the answer after it.
            deadline = time.monotonic() + timeout
            while not left_beside(scratch) and time.monotonic() < deadline:
                time.sleep(0.05)
            time.sleep(0.5)
            s.p.send_signal(signal.SIGKILL)
            s.end(timeout)
            if open(os.path.join(scratch, name), "rb").read() != old:
                faults.append(f"{name}: the old plot file was changed by a session killed before OK")
            beside = left_beside(scratch)
            if len(beside) != 1 or not beside[0].startswith("." + name + ".vanto-"):
                faults.append(f"{name}: the file left beside it is {beside}, not .{name}.vanto-XXXXXX")
        finally:
            shutil.rmtree(scratch, ignore_errors=True)
    return faults


def full_disk(program, data, timeout):
    """A tmpfs filled up: every output fails, every old file stays."""
    mount = tempfile.mkdtemp(prefix="vanto-full-")
    try:
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=512k", "tmpfs", mount],
                          capture_output=True).returncode != 0:
            print("SKIP full disk: a tmpfs cannot be mounted here (not root?)")
            return []
    except FileNotFoundError:
        print("SKIP full disk: no mount command")
        return []
    faults = []
    cases = [  # output, as the failed outputs name it, answers after the curve, environment
        ("COM1", b'plot file "COM1"', b"HP\nn\nOK\nn\n", ["VANTO_SCREEN=none"]),
        ("fig.pdf", b'plot file "fig.pdf"', b"CH\n14\nfig.pdf\n17\nHP\nn\nOK\nn\n", ["VANTO_SCREEN=none"]),
        ("fig.png", b'plot file "fig.png"', b"CH\n14\nfig.png\n17\nHP\nn\nOK\nn\n", ["VANTO_SCREEN=none"]),
        ("fig.csv", b'plot file "fig.csv"', b"CH\n14\nfig.csv\n17\nHP\nn\nOK\nn\n", ["VANTO_SCREEN=none"]),
        ("LPT1", b'printer "LPT1"', b"EP\n17\nOK\nn\n", ["VANTO_SCREEN=none"]),
        ("screen.png", b'screen PNG "screen.png"', b"OK\nn\n", ["VANTO_SCREEN=png:screen.png"]),
    ]
    try:
        for name, label, tail, env in cases:
            for n in os.listdir(mount):
                os.remove(os.path.join(mount, n))
            # An older, smaller file of that name, then the disk filled.
            old = b"an older file the user keeps\n" * 40
            with open(os.path.join(mount, name), "wb") as f:
                f.write(old)
            try:
                with open(os.path.join(mount, "filler"), "wb") as f:
                    while True:
                        f.write(b"\0" * 4096)
                        f.flush()
            except OSError:
                pass
            r = harness.run(program, data.encode() + b"\n" + PLOT + tail, env=env, cwd=mount, timeout=timeout)
            found = harness.judge(r, timeout, check_plots=False)
            if r.status != 1:
                found.append(f"status {r.status}, expected 1")
            err = r.err.splitlines()
            if not err or not err[-1].startswith(FAILED) or label + b" (No space left on device)" not in err[-1]:
                found.append(f"last line on standard error {err[-1:]!r}")
            said = (b" is left as it was" in r.out) if name != "screen.png" else (b"No space left on device" in r.err)
            if not said:
                found.append("no message that the old file is kept")
            if not r.out.rstrip().endswith(harness.STOP):
                found.append("the dialogue did not go on to its end")
            if open(os.path.join(mount, name), "rb").read() != old:
                found.append("the old file was changed")
            if left_beside(mount):
                found.append(f"files left beside it: {left_beside(mount)}")
            faults += [f"full disk, {name}: {f}" for f in found]
            print(f"full disk, {name}: status {r.status}")
    finally:
        subprocess.run(["umount", mount])
        os.rmdir(mount)
    return faults


def two_writers(program, data, timeout):
    """Two sessions write the same plot-file name at once; the one that
    ends last wins, whole."""
    faults = []
    for name, kind in (("COM1", "hpgl"), ("fig.pdf", "pdf"), ("fig.png", "png")):
        scratch = tempfile.mkdtemp(prefix="vanto-two-")
        try:
            refs = {lay: reference(program, data, name, lay=lay) for lay in (b"1", b"4")}
            # The shorter file is closed last: a writer that only truncated at
            # the start would leave the tail of the longer one.
            first, last = sorted(refs, key=lambda k: -len(refs[k]))
            sessions = {}
            for lay in (first, last):
                sessions[lay] = Session(program, scratch)
                sessions[lay].send(answers(data, name.encode(), lay=lay, tail=b""))
            for lay in (first, last):
                if sessions[lay].wait_for(b" plot-file name:" + name.encode(), timeout) is None:
                    faults.append(f"{name}: a session did not open the plot file")
            time.sleep(0.5)
            statuses = []
            for lay in (first, last):
                sessions[lay].send(b"OK\nn\n")
                statuses.append(sessions[lay].end(timeout))
            if statuses != [0, 0]:
                faults.append(f"{name}: statuses {statuses}")
            got = open(os.path.join(scratch, name), "rb").read()
            if not whole(kind, got):
                faults.append(f"{name}: the file is not whole ({len(got)} bytes)")
            elif harness_mask(got) != harness_mask(refs[last]):
                faults.append(f"{name}: the file is not the last session's own")
            if left_beside(scratch):
                faults.append(f"{name}: files left beside it: {left_beside(scratch)}")
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    # Two sessions share one screen PNG and redraw at once.
    scratch = tempfile.mkdtemp(prefix="vanto-two-")
    try:
        redraws = b"CH\n17\n" * 30
        sessions = [Session(program, scratch, ["VANTO_SCREEN=png:shared.png"]) for _ in range(2)]
        for i, s in enumerate(sessions):
            s.send(answers(data, lay=b"1" if i == 0 else b"4", hp=False, tail=redraws + b"OK\nn\n"))
        for i, s in enumerate(sessions):
            status = s.end(timeout)
            if status != 0 or s.err:
                faults.append(f"shared screen PNG: session {i} status {status}, stderr {s.err[-200:]!r}")
        got = open(os.path.join(scratch, "shared.png"), "rb").read()
        if not whole("png", got):
            faults.append("shared screen PNG: not a whole PNG")
        if left_beside(scratch):
            faults.append(f"shared screen PNG: files left beside it: {left_beside(scratch)}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return faults


def harness_mask(data):
    """A plot file with its dated label masked (two sessions may straddle
    midnight), and a PDF's creation time, which cairo takes from the clock
    to the second."""
    import re
    data = re.sub(rb"orven,[ 0-9]{2}-[ 0-9]{2}-[0-9]{4}", b"orven,DATE", data)
    return re.sub(rb"/(CreationDate|ModDate) \(D:[0-9+\-Z']*\)", rb"/\1 (D:DATE)", data)


def planted_link(program, data, timeout):
    """A link at the screen PNG's old temporary name points to a victim."""
    scratch = tempfile.mkdtemp(prefix="vanto-link-")
    faults = []
    try:
        victim = os.path.join(scratch, "victim.txt")
        with open(victim, "wb") as f:
            f.write(b"a file the user keeps\n")
        os.symlink(victim, os.path.join(scratch, "vanto-screen.png.tmp"))
        r = harness.run(program, answers(data, hp=False, tail=b"OK\nn\n"), cwd=scratch, timeout=timeout,
                        env=["VANTO_SCREEN=png:vanto-screen.png"])
        faults += harness.judge(r, timeout, allow_error=False)
        if open(victim, "rb").read() != b"a file the user keeps\n":
            faults.append("the file behind the planted link was overwritten")
        png = os.path.join(scratch, "vanto-screen.png")
        if not os.path.isfile(png) or os.path.islink(png) or not whole("png", open(png, "rb").read()):
            faults.append("no whole screen PNG")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    return [f"planted link: {f}" for f in faults]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=30)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    data = os.path.abspath(os.path.join(a.data, "columns", "xysig.dat"))
    faults = []
    for label, test in (("long names", long_names), ("kill -9", killed), ("full disk", full_disk),
                        ("two writers", two_writers), ("planted link", planted_link)):
        found = test(program, data, a.timeout)
        print(f"{label}: {len(found)} faults")
        faults += found
    return harness.report(faults)


if __name__ == "__main__":
    sys.exit(main())
