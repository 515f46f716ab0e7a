#!/usr/bin/env python3
"""Bytes from a data file never steer a device.

Small ENDF-6 tapes are made here whose material name (ZSYMAM, the text
that becomes the comment line) holds control bytes: an ETX that would end
the HP-GL label and let ";SP0;IN;" run as plotter instructions, and the
escape sequences that would clear the terminal and set its title. A
column file's name holds them too (the curve text), and so does a name
that cannot be opened. Each session lists the tape (MAT 0, 0), plots the
section into the plot file COM1 and into a PDF, and shows the comment and
the curve text at switches 6 and 5.

What must hold: no byte below 32 but the line end, no DEL and no C1
control reaches the console or standard error, where the texts show in
the printable form ('?'); each HP-GL label ends at its one ETX, the text
of the label has blanks for the control bytes, and hp2xx converts the
file cleanly; pdftotext finds the label's text with blanks. Latin-1 and
UTF-8 letters of a name are no control bytes: a label keeps their bytes,
and the console shows UTF-8 as it is.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import hp2xx_check as hp2xx  # noqa: E402

ETX = b"\x03"
MAT = 125


def record(text: bytes, mf: int, mt: int, ns: int) -> bytes:
    """One 80-column record: 66 columns of text, MAT, MF, MT, the sequence."""
    return text.ljust(66) + b"%4d%2d%3d%5d\n" % (MAT, mf, mt, ns)


def tape(name: bytes) -> bytes:
    """An ENDF-6 tape of one material named name (columns 1-11 of the fifth
    record of MF 1 / MT 451) with one cross section, MF 3 / MT 1, of four
    points, linear."""
    out = record(b"a small tape", 0, 0, 0)[:66] + b"   1 0  0    0\n"
    head = [b" 1.001000+3 9.991673-1          0          0          0          5",
            b" 0.000000+0 0.000000+0          0          0          0          6",
            b" 1.000000+0 2.000000+7          3          0         10          3",
            b" 0.000000+0 0.000000+0          0          0          1          1",
            name.ljust(11) + b" a tape of hostile texts"]
    for i, text in enumerate(head, 1):
        out += record(text, 1, 451, i)
    out += record(b"", 1, 0, 99999) + record(b"", 0, 0, 0)
    section = [b" 1.001000+3 9.991673-1          0          0          0          0",
               b" 0.000000+0 0.000000+0          0          0          1          4",
               b"          4          2",
               b" 1.000000-5 2.000000+1 1.000000+0 1.000000+1 1.000000+3 5.000000+0",
               b" 1.000000+6 2.000000+0"]
    for i, text in enumerate(section, 1):
        out += record(text, 3, 1, i)
    out += record(b"", 3, 0, 99999) + record(b"", 0, 0, 0)
    return out + record(b"", 0, 0, 0).replace(b" 125", b"  -1")


# what, the text (a tape's material name, or a column file's name), what
# the console must show of it, what the HP-GL label must hold, a piece of
# it that the PDF page must show.
TEXTS = [
    ("ETX and plotter instructions", b"X\x03;SP0;IN;", b"X?;SP0;IN;", b"X ;SP0;IN;", b";SP0;IN;"),
    ("clear screen and window title", b"\x1b[2J\x1b]2;HI\x07", b"?[2J?]2;HI?", b" [2J ]2;HI ", b"]2;HI"),
    ("C1 controls, as bytes and as UTF-8", b"A\x9b2J\xc2\x9b\x83Z", b"A?2J???Z", b"A 2J   Z", b"2J"),
    ("Latin-1 and UTF-8 letters", b"Fe-\xc3\x85 \xe9", b"Fe-\xc3\x85 ?", b"Fe-\xc3\x85 \xe9", b"Fe-"),
]

# A column file of three points.
COLUMNS = b"title\n1 5\n2 7\n3 6\n"

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def shown_on_a_terminal(data: bytes, what):
    """No control byte but the line end, no DEL, no C1 (as a byte or as
    UTF-8): nothing that steers a terminal."""
    bad = re.search(rb"[\x00-\x09\x0b-\x1f\x7f]|\xc2[\x80-\x9f]", data)
    check(bad is None, f"{what}: a control byte reaches the terminal: "
          f"{data[max(0, bad.start() - 40):bad.end() + 40]!r}" if bad else "")
    # A lone C1 byte is no part of valid UTF-8.
    try:
        data.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, f"{what}: not UTF-8 at {e.start}: {data[max(0, e.start - 40):e.end + 40]!r}")


def labels_hold(com1: bytes, label: bytes, what):
    """Every label ends at its one ETX (the header's two ETX lines and the
    end line hold the only others); one of them holds label."""
    labels = [line for line in com1.split(b"\r\n") if line.startswith(b" LB")]
    check(com1.count(ETX) == len(labels) + 3, f"{what}: {com1.count(ETX)} ETX for {len(labels)} labels")
    for line in labels:
        check(line.count(ETX) == 1 and line.endswith(ETX + b";"),
              f"{what}: a label with {line.count(ETX)} ETX: {line!r}")
        text = line[3:-2]
        check(re.search(rb"[\x00-\x1f\x7f]|\xc2[\x80-\x9f]", text) is None,
              f"{what}: a control byte in the label {line!r}")
    check(any(label in line for line in com1.split(b"\r\n") if line.startswith(b" LB")),
          f"{what}: no label holds {label!r}")
    if hp2xx.available():
        why = hp2xx.fault(com1)
        check(why is None, f"{what}: {why}")


def run(program, d, answers: bytes, env=None):
    e = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY"):
        e.pop(k, None)
    e["VANTO_SCREEN"] = "none"
    e["SOURCE_DATE_EPOCH"] = "1700000000"
    e.update(env or {})
    return subprocess.run([program], input=answers, cwd=d, env=e, capture_output=True, timeout=60)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    pdftotext = shutil.which("pdftotext")

    for what, text, shown, label, on_page in TEXTS:
        d = tempfile.mkdtemp(prefix="vanto-hostile-")
        try:
            with open(os.path.join(d, "tape.endf"), "wb") as f:
                f.write(tape(text))
            # The listing, the plot file (HP-GL, then PDF), the comment at
            # switch 6.
            answers = (b"tape.endf\n0 4\n0 1.0\n3\n0,0\n%d 1\nHP\nn\nCH\n14\nplot.pdf\n17\nHP\nn\n"
                       b"CH\n6\nnew com\n17\nOK\n9999 0\nn\n" % MAT)
            p = run(program, d, answers)
            where = f"tape, {what}"
            check(p.returncode == 0, f"{where}: status {p.returncode}, {p.stderr!r}")
            shown_on_a_terminal(p.stdout, where + ", standard output")
            shown_on_a_terminal(p.stderr, where + ", standard error")
            check(b" MAT  125  " + shown in p.stdout, f"{where}: the listing does not show {shown!r}")
            check(b" com: " + shown in p.stdout, f"{where}: switch 6 does not show {shown!r}")
            with open(os.path.join(d, "COM1"), "rb") as f:
                labels_hold(f.read(), label, where)
            if pdftotext and os.path.exists(os.path.join(d, "plot.pdf")):
                t = subprocess.run([pdftotext, "-enc", "UTF-8", os.path.join(d, "plot.pdf"), "-"],
                                   capture_output=True).stdout
                check(on_page in t and re.search(rb"[\x00-\x08\x0b\x0e-\x1f\x7f]", t) is None,
                      f"{where}: the PDF's text {t[:300]!r} lacks {on_page!r} or holds a control byte")
            else:
                check(pdftotext is None, f"{where}: no plot.pdf")

            # The same text as the name of a column file (the curve text),
            # and as a name that cannot be opened.
            name = text.replace(b"/", b"_")
            with open(os.path.join(d.encode(), name), "wb") as f:
                f.write(COLUMNS)
            answers = (b"no" + name + b"\n" + name + b"\n0 1\n0 1.0\n2\n1 0\nHP\nn\nCH\n5\n1\nnew\n17\nOK\nn\n")
            os.remove(os.path.join(d, "COM1"))
            p = run(program, d, answers)
            where = f"file name, {what}"
            check(p.returncode == 1, f"{where}: status {p.returncode}, {p.stderr!r}")
            shown_on_a_terminal(p.stdout, where + ", standard output")
            shown_on_a_terminal(p.stderr, where + ", standard error")
            check(b'cannot open the input file "no' + shown + b'"' in p.stderr,
                  f"{where}: standard error {p.stderr!r}")
            check(b" text: " + shown in p.stdout, f"{where}: switch 5 does not show {shown!r}")
            with open(os.path.join(d, "COM1"), "rb") as f:
                labels_hold(f.read(), label, where)
        finally:
            shutil.rmtree(d, ignore_errors=True)

    for f in failures:
        print("FAULT:", f)
    print(f"{2 * len(TEXTS)} sessions, {len(failures)} faults")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
