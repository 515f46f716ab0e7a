#!/usr/bin/env python3
"""A pointwise cross section of 44,441 points, more than the default table
of one curve (5000): an ENDF-6 tape made here, read and drawn on the screen
and into the plot file (HP).

- VANTO_MAX_POINTS=50000: the section is read whole, without the question
  for the left energy, and the plot file draws all 44,441 points.
- No setting, and a setting that is not a number (said on standard error):
  the reader asks for the left energy and reads the first 5000 points.

Every plot file must be complete and convert cleanly with hp2xx.
"""
import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile

from run_session import hp2xx_check

NP = 44441
MAT = 2631
END_LINES = b"sp0;\r\n \x03.z\r\n"


def number(v):
    """An 11-column ENDF number: 7 digits and a one-digit exponent."""
    if v == 0:
        return " 0.000000+0"
    e = math.floor(math.log10(abs(v)))
    m = v / 10 ** e
    if round(abs(m), 6) >= 10:
        m, e = m / 10, e + 1
    return f"{m:.6f}{'+' if e >= 0 else '-'}{abs(e)}".rjust(11)


def integer(i):
    return str(i).rjust(11)


def record(fields, mat, mf, mt):
    return fields.ljust(66)[:66] + f"{mat:4d}{mf:2d}{mt:3d}\n"


def energies():
    """NP energies from 1.0E-5 eV to 2.0E7 eV, equally spaced in lethargy."""
    return [1.0e-5 * 2.0e12 ** (i / (NP - 1)) for i in range(NP)]


def cross_section(e):
    return 3.0 + 8.0 / math.sqrt(e + 0.1) + 4.0 * (1.0 + math.sin(7.0 * math.log(e)))


def tape():
    """An ENDF-6 tape of one material: MF 1 / MT 451 up to its first text
    record, and MF 3 / MT 1 with NP pairs, linear law."""
    s = [record(" pointwise tape made for the tests", 1, 0, 0)]
    head = [number(26056.0) + number(55.454) + integer(0) * 3 + integer(6),
            number(0.0) * 2 + integer(0) * 3 + integer(6),
            number(1.0) + number(2.0e7) + integer(0) * 2 + integer(10) + integer(8),
            number(293.6) + number(0.0) + integer(0) * 2 + integer(1) * 2,
            " 26-Fe- 56 TESTS      pointwise, 44441 points"]
    s += [record(f, MAT, 1, 451) for f in head]
    s += [record("", MAT, 1, 0), record("", MAT, 0, 0)]
    s.append(record(number(26056.0) + number(55.454) + integer(0) * 4, MAT, 3, 1))
    s.append(record(number(0.0) * 2 + integer(0) * 2 + integer(1) + integer(NP), MAT, 3, 1))
    s.append(record(integer(NP) + integer(2), MAT, 3, 1))
    e = energies()
    for k in range(0, NP, 3):
        s.append(record("".join(number(x) + number(cross_section(x)) for x in e[k:k + 3]), MAT, 3, 1))
    s += [record("", MAT, 3, 0), record("", MAT, 0, 0), record("", 0, 0, 0), record("", -1, 0, 0)]
    return "".join(s)


def segments(plot: bytes):
    """Line segments of the last curve: pen-down moves after its curve text."""
    tail = plot[plot.rfind(b" LB"):]
    return sum(1 for line in tail.split(b"\r\n") if line == b" pd;")


def holds_block(out: bytes, block):
    return ("\n".join(block) + "\n").encode() in out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of the programs")
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))

    scratch = tempfile.mkdtemp(prefix="vanto-long-curve-")
    faults = []
    try:
        with open(os.path.join(scratch, "pointwise.endf"), "w") as f:
            f.write(tape())
        last = f" 1.000000E-05 {cross_section(1.0e-5):.6E} 2.000000E+07 {cross_section(2.0e7):.6E}"
        whole = ["  NP= 44441    INTERVALS:     1", "", " number of values read in: 44441", last]
        cut = ["  NP= 44441    INTERVALS:     1", "",
               " NP= 44441, give left energy boundary for plot (eV)", "",
               " skipped over     0 values, remaining np=44441", "",
               " number of values read in:  5000"]
        runs = [
            ("VANTO_MAX_POINTS=50000", {"VANTO_MAX_POINTS": "50000"}, b"", whole, NP - 1, b""),
            ("no VANTO_MAX_POINTS", {}, b"0\n", cut, 4999, b""),
            ("VANTO_MAX_POINTS=lots", {"VANTO_MAX_POINTS": "lots"}, b"0\n", cut, 4999,
             b"vanto: VANTO_MAX_POINTS=lots is not a number of points from 2 to 10000000; "
             b"using 5000\n"),
        ]
        for label, env_extra, emin, block, want_segments, want_err in runs:
            env = dict(os.environ)
            env.pop("VANTO_MAX_POINTS", None)
            env.pop("DISPLAY", None)
            env.update({"VANTO_SCREEN": "none", "SOURCE_DATE_EPOCH": "1700000000"}, **env_extra)
            answers = (b"pointwise.endf\n0 4\n0 1.0\n3\n" + f"{MAT} 1\n".encode() + emin +
                       b"HP\nn\nOK\n9999 0\nn\n")
            com1 = os.path.join(scratch, "COM1")
            if os.path.exists(com1):
                os.remove(com1)
            p = subprocess.run([program], input=answers, cwd=scratch, env=env,
                               capture_output=True, timeout=120)
            if p.returncode != 0 or not p.stdout.rstrip().endswith(b"Stop - Program terminated."):
                faults.append(f"{label}: status {p.returncode}, stderr {p.stderr[-300:]!r}")
                continue
            if p.stderr != want_err:
                faults.append(f"{label}: standard error {p.stderr!r}, expected {want_err!r}")
            if not holds_block(p.stdout, block):
                faults.append(f"{label}: the transcript lacks the lines\n" + "\n".join(block) +
                              "\n--- transcript:\n" + p.stdout.decode("latin-1")[-1500:])
            asked = b"give left energy boundary" in p.stdout
            if asked != (want_segments != NP - 1):
                faults.append(f"{label}: the left-energy question was {'' if asked else 'not '}asked")
            if not os.path.exists(com1):
                faults.append(f"{label}: no plot file")
                continue
            with open(com1, "rb") as f:
                plot = f.read()
            if not plot.endswith(END_LINES):
                faults.append(f"{label}: the plot file lacks its end lines")
            if not hp2xx_check(f"COM1 ({label})", plot):
                faults.append(f"{label}: hp2xx did not convert the plot file cleanly")
            got = segments(plot)
            if got != want_segments:
                faults.append(f"{label}: the curve has {got} segments in the plot file, "
                              f"expected {want_segments}")
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for f in faults:
        print(f)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
