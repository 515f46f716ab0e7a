#!/usr/bin/env python3
"""The examples of the manual pages do what the pages say, run as a reader
would copy them:

  - each example input file of vanto(1) is read with the answers its text
    gives, and the integral over the whole curve has the value the example
    implies;
  - the example answer files run to a normal end and write their plot file;
  - the example command lines run as printed (the screen PNG, the
    transcript; glyfo's font file);
  - the hp2xx command turns the plot file into an undistorted picture of
    the A4 landscape page (when hp2xx is installed).
Every example block of the pages must be known here, run or skipped with a
reason, so that a new example is not left untested.
"""
import argparse
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

END_LINES = b"sp0;\r\n \x03.z\r\n"
PLOT = "{name}\n0 1\n{iun} 1.0\n{ifmt}\n{reader}CH\n13\n1 {x1} {x2}\n\nOK\n{more}n\n"

# Input files of vanto(1), by their first line: file name, answers, and the
# integral over the whole curve that the example's values give.
INPUTS = {
    "energy flux sigma": ("columns.dat", PLOT.format(name="columns.dat", iun=1, ifmt=2, reader="1 1\n", x1=1,
                                                     x2=6, more=""), "6.0000E+01"),
    "5": ("counts.dat", PLOT.format(name="counts.dat", iun=-1, ifmt=22, reader="0\n", x1=0, x2=4, more=""),
          "2.1000E+01"),
    "measured spectrum": ("groups.dat", PLOT.format(name="groups.dat", iun=0, ifmt=1, reader="", x1=1, x2=4,
                                                    more=""), "1.8000E+01"),
    "fission spectrum, keV": ("groups4.dat", PLOT.format(name="groups4.dat", iun=1, ifmt=4, reader="\n",
                                                         x1=100, x2=400, more=""), "1.8000E+03"),
    "4": ("library.txt", PLOT.format(name="library.txt", iun=0, ifmt=5, reader="ni58p\n", x1=0.1, x2=20,
                                     more="#\n"), "5.9000E+00"),
}
SKIPPED = {
    "change: CH, hp-plotter: HP, OK ?": "drawn on the graphics screen",
    "1.001000+3 9.991673-1 0 0 0 0 125 3102 1": "an excerpt of an ENDF tape",
    "vanto": "an interactive session",
    "VANTO_SCREEN=window glyfo": "needs a display",
    "VANTO ENERGY/eV = 4.5912E+05 F(E) = 2.8281E+00 MAT=2328 MT= 2: 6.0339E+00": "a picture of a zoom",
}


def blocks(page):
    """The example blocks (.EX to .EE) of a page, unescaped as man shows them."""
    text = open(page, encoding="utf-8").read()
    found = []
    for m in re.finditer(r"^\.EX\n(.*?)^\.EE\n", text, re.M | re.S):
        b = m.group(1).replace("\\-", "-").replace("\\e", "\\")
        found.append(b)
    return found


def key(block):
    return " ".join(block.splitlines()[0].split()) if block.strip() else ""


def environment(bin_dir):
    env = dict(os.environ, VANTO_SCREEN="none", SOURCE_DATE_EPOCH="1700000000")
    env["PATH"] = os.path.abspath(bin_dir) + os.pathsep + env.get("PATH", "")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


class Scratch:
    def __enter__(self):
        self.dir = tempfile.mkdtemp(prefix="vanto-manex-")
        return self.dir

    def __exit__(self, *exc):
        shutil.rmtree(self.dir, ignore_errors=True)


def run_input(block, name, answers, integral, env, faults):
    with Scratch() as d:
        with open(os.path.join(d, name), "w") as f:
            f.write(block)
        p = subprocess.run(["vanto"], input=answers.encode(), cwd=d, env=env, capture_output=True, timeout=30)
        m = re.search(rb"INT=\s*(\S+)", p.stdout)
        got = m.group(1).decode() if m else None
        if p.returncode != 0 or got != integral:
            faults.append(f"the example beginning {key(block)!r}: status {p.returncode}, integral {got}, "
                          f"expected {integral}; {p.stderr.decode(errors='replace')}")


def run_session(vanto_blocks, data, env, faults):
    """The answer file session.txt, the command that pipes it in, and the
    hp2xx command on the plot file it writes."""
    session = next(b for b in vanto_blocks if key(b) == "oktavian_Al_neutron_flux.csv" and "\nFO\n" not in b)
    command = next(b for b in vanto_blocks if key(b).startswith("SOURCE_DATE_EPOCH="))
    hp2xx = next(b for b in vanto_blocks if key(b).startswith("hp2xx "))
    with Scratch() as d:
        shutil.copy(os.path.join(data, "spectra", "oktavian_Al_neutron_flux.csv"), d)
        with open(os.path.join(d, "session.txt"), "w") as f:
            f.write(session)
        p = subprocess.run(["sh", "-c", command], cwd=d, env=env, capture_output=True, timeout=60)
        transcript = open(os.path.join(d, "transcript.txt"), "rb").read() if p.returncode == 0 else b""
        plot = os.path.join(d, "oktavian.hpgl")
        plot_data = open(plot, "rb").read() if os.path.exists(plot) else b""
        if p.returncode != 0 or b"INT=" not in transcript or not plot_data.endswith(END_LINES):
            faults.append(f"the example session: status {p.returncode}, integral reported {b'INT=' in transcript}, "
                          f"plot file complete {plot_data.endswith(END_LINES)}; {p.stderr!r}")
        if png_size(os.path.join(d, "screen.png")) is None:
            faults.append("the example session wrote no screen.png")
        if shutil.which("hp2xx") is None or not plot_data:
            return
        shutil.copy(plot, os.path.join(d, "COM1"))
        p = subprocess.run(["sh", "-c", hp2xx], cwd=d, env=env, capture_output=True, timeout=60)
        report = (p.stdout + p.stderr).decode("latin-1")
        size = png_size(os.path.join(d, "plot.png")) if os.path.exists(os.path.join(d, "plot.png")) else None
        # The page is 297 mm by 210 mm with 5 mm around it.
        faulty = re.search(r"error|illegal|ignored:\s*[1-9]|unexpected event\(s\):\s*[1-9]", report, re.I)
        if p.returncode != 0 or faulty or size is None \
                or not 1.38 < size[0] / size[1] < 1.47:
            faults.append(f"the hp2xx example: status {p.returncode}, picture {size}, expected an A4 "
                          f"landscape page; {report[-300:]}")


def run_endf(block, data, env, faults):
    with Scratch() as d:
        shutil.copy(os.path.join(data, "endf", "jeff33_H1_sandy.endf"), os.path.join(d, "h1.endf"))
        p = subprocess.run(["vanto"], input=block.encode(), cwd=d, env=env, capture_output=True, timeout=30)
        plot = os.path.join(d, "COM1")
        complete = os.path.exists(plot) and open(plot, "rb").read().endswith(END_LINES)
        if p.returncode != 0 or p.stdout.count(b"found: MT=") != 2 or not complete:
            faults.append(f"the ENDF example: status {p.returncode}, sections found "
                          f"{p.stdout.count(b'found: MT=')}, plot file complete {complete}")


def run_ratio(block, data, env, faults):
    """The ratio of two evaluations: the ratio plot said and written, the plot
    before brought back, a normal end."""
    with Scratch() as d:
        for name in ("jeff33_H1_sandy.endf", "njoy_t404_endfb4_14mat.endf"):
            shutil.copy(os.path.join(data, "endf", name), d)
        p = subprocess.run(["vanto"], input=block.encode(), cwd=d, env=env, capture_output=True, timeout=30)
        plot = os.path.join(d, "COM1")
        data_ = open(plot, "rb").read() if os.path.exists(plot) else b""
        if p.returncode != 0 or p.stdout.count(b" ratio plot: every curve divided by curve  1") != 1 \
                or b"LBRATIO" not in data_ or not data_.endswith(END_LINES):
            faults.append(f"the ratio example: status {p.returncode}, ratio plot said "
                          f"{p.stdout.count(b' ratio plot:')} times, plot file of a ratio plot "
                          f"{b'LBRATIO' in data_}; {p.stderr!r}")


def run_fold(block, data, env, faults):
    """The fold example: the table on the terminal and as fold-fold.csv."""
    with Scratch() as d:
        shutil.copy(os.path.join(data, "spectra", "oktavian_Al_neutron_flux.csv"), d)
        shutil.copy(os.path.join(data, "library", "doscross-small.txt"), d)
        p = subprocess.run(["vanto"], input=block.encode(), cwd=d, env=env, capture_output=True, timeout=30)
        table = os.path.join(d, "fold-fold.csv")
        rows = open(table).read().splitlines() if os.path.exists(table) else []
        if p.returncode != 0 or b"   2 NI58P" not in p.stdout or b"   3 AL27A" not in p.stdout \
                or not any(r.startswith("2,") for r in rows) or not any(r.startswith("3,") for r in rows):
            faults.append(f"the fold example: status {p.returncode}, table of {len(rows)} records; {p.stderr!r}")


def run_glyfo(block, font, env, faults):
    with Scratch() as d:
        p = subprocess.run(["sh", "-c", block], cwd=d, env=env, capture_output=True, timeout=60)
        made = os.path.join(d, "ZEVA.FON")
        size = os.path.getsize(made) if os.path.exists(made) else None
        if p.returncode != 0 or size != os.path.getsize(font):
            faults.append(f"the glyfo example: status {p.returncode}, font file of {size} bytes, expected "
                          f"{os.path.getsize(font)}; {p.stderr!r}")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--pages", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--font", required=True, help="the build's ZEVA.FON")
    a = ap.parse_args()
    env = environment(a.bin)
    data = os.path.abspath(a.data)
    faults = []
    runs = 0
    vanto_blocks = blocks(os.path.join(a.pages, "vanto.1"))
    glyfo_blocks = blocks(os.path.join(a.pages, "glyfo.1"))
    session_parts = ("oktavian_Al_neutron_flux.csv", "SOURCE_DATE_EPOCH=", "hp2xx ")
    for b in vanto_blocks + glyfo_blocks:
        k = key(b)
        if k in INPUTS:
            name, answers, integral = INPUTS[k]
            run_input(b, name, answers, integral, env, faults)
        elif k == "jeff33_H1_sandy.endf":
            run_ratio(b, data, env, faults)
        elif k == "oktavian_Al_neutron_flux.csv" and "\nFO\n" in b:
            run_fold(b, data, env, faults)
        elif k == "h1.endf":
            run_endf(b, data, env, faults)
        elif k.startswith("printf ") and k.endswith(" glyfo"):
            run_glyfo(b, a.font, env, faults)
        elif k.startswith(session_parts) or k in SKIPPED:
            continue
        else:
            faults.append(f"an example this test does not know: {k!r}")
            continue
        runs += 1
    if all(any(key(b).startswith(s) for b in vanto_blocks) for s in session_parts):
        run_session(vanto_blocks, data, env, faults)
        runs += 1
    else:
        faults.append("vanto(1) lacks the example session, its command line or the hp2xx command")
    for f in faults:
        print(f)
    print(f"{runs} examples run, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
