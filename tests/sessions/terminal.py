#!/usr/bin/env python3
"""VANTO at a real terminal (a pseudo-terminal that this test types into).

A typo at a prompt that reads numbers gets the message on standard error
and the question again, and the session goes on with the curves and
settings it had; piped, the same typo ends the program with status 1. The
question below the plot is written on the console when the screen is seen
nowhere (VANTO_SCREEN=none or a PNG), not when sixel images show it, and
not for piped answers.

A session that cannot go on says why, and at a terminal goes on: a typo
at the ENDF reader's mat, mt prompt is asked again (the tape is kept); a
file that cannot be read in the format typed (a column file as a group
table, ifmt 7) is reported and the dialogue goes on at " new file to read
?" with the plot kept (piped, the program ends with status 1); a name
that cannot be opened is named on standard error and the banner comes
again, with status 0 at the end.

Each case is a conversation: wait for a text in the output, then type the
answer.
"""
import argparse
import os
import pty
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
from output import Output  # noqa: E402

QUESTION = b" change: CH, hp-plotter: HP, OK ?\r\n give : CH or HP or OK or END\r\n for epson printer give: EPS"
QUESTION_PIPED = QUESTION.replace(b"\r\n", b"\n")
MESSAGE = b"vanto: cannot read the answer"

# A group table of format 4 (two text lines, ix1 x2 ix3 ix4, i1 i2 n, the groups).
GROUPS4 = b"groups of format 4\nsecond line\n0 1.0 1 -1\n1 3 3\n1 5\n2 7\n3 6\n"


def columns(ifee_lay=b"0 3", iun_fakt=b"0 1.0", skip=b"1 0"):
    """The steps of one plot of xysig.dat, each (text awaited, answer)."""
    return [(b"give file name", b"xysig.dat"), (b"give ifee,lay", ifee_lay),
            (b"give iun,fakt", iun_fakt), (b"give ifmt", b"2"), (b"give iskip, ichenn", skip)]


def typo(steps, prompt, bad):
    """steps with the answer bad typed first at the step that awaits prompt."""
    out = []
    for awaited, answer in steps:
        if awaited == prompt:
            out.append((awaited, bad))
        out.append((awaited, answer))
    return out


END = [(b"EPS", b"OK"), (b"new file to read", b"n")]
QUIET_END = [(b"points read in", b"OK"), (b"new file to read", b"n")]

# what, the steps, files made in the scratch directory, environment,
# the number of messages on standard error
TYPOS = [
    ("ifee, lay", typo(columns(), b"give ifee,lay", b"0 x") + END, {}, {}, 1),
    ("iun, fakt", typo(columns(), b"give iun,fakt", b"1 abc") + END, {}, {}, 1),
    ("ifmt", typo(columns(), b"give ifmt", b"two") + END, {}, {}, 1),
    ("iskip, ichenn, twice", columns()[:-1] + [(b"give iskip, ichenn", b"x"), (b"give iskip, ichenn", b"1 q"),
                                               (b"give iskip, ichenn", b"1 0")] + END, {}, {}, 2),
    ("an unreadable column after iskip, ichenn",
     columns()[:-1] + [(b"give iskip, ichenn", b"1 0 1 2 x"), (b"give iskip, ichenn", b"1 0 1 2 3 2")] + END,
     {}, {}, 1),
    ("iskip of a y-only file",
     [(b"give file name", b"xysig.dat"), (b"give ifee,lay", b"0 1"), (b"give iun,fakt", b"0 1.0"),
      (b"give ifmt", b"22"), (b"give iskip", b"one"), (b"give iskip", b"1")] + END, {}, {}, 1),
    ("the left energy of a long ENDF section",
     [(b"give file name", b"jeff33_H1_sandy.endf"), (b"give ifee,lay", b"0 4"), (b"give iun,fakt", b"0 1.0"),
      (b"give ifmt", b"3"), (b"give mat,mt", b"125 102"), (b"left energy boundary", b"1e-5eV"),
      (b"left energy boundary", b"1e-5"), (b"EPS", b"OK"), (b"give mat,mt", b"9999 0"),
      (b"new file to read", b"n")], {"jeff33_H1_sandy.endf": None}, {"VANTO_MAX_POINTS": "50"}, 1),
    ("the press enter of a group table takes any line",
     [(b"give file name", b"groups4"), (b"give ifee,lay", b"0 1"), (b"give iun,fakt", b"0 1.0"),
      (b"give ifmt", b"4"), (b"press enter", b"zz")] + END, {"groups4": GROUPS4}, {}, 0),
    ("a library reaction not on the file is asked again",
     [(b"give file name", b"doscross-small.txt"), (b"give ifee,lay", b"0 4"), (b"give iun,fakt", b"0 1.0"),
      (b"give ifmt", b"5"), (b"short reaction code", b"1 2 3"), (b"NOT ON THE FILE", b"NI58P"),
      (b"EPS", b"OK"), (b"asc 35", b"#"), (b"new file to read", b"n")],
     {"doscross-small.txt": None}, {}, 0),
    # The first curve is kept through a typo at the second file: the menu
    # counts two curves.
    ("a typo at the second file of a plot",
     columns() + [(b"EPS", b"OK"), (b"new file to read", b""), (b"Add new PLOT", b"")]
     + typo([(b"give file name", b"xysig.dat"), (b"give iun,fakt", b"0 2.0"), (b"give ifmt", b"2"),
             (b"give iskip, ichenn", b"1 0")], b"give iun,fakt", b"0 two")
     + [(b"EPS", b"CH"), (b"between 1 and 17", b"3"), (b"(ikv1.le. 2)", b"0"), (b"between 1 and 17", b"17"),
        (b"EPS", b"OK"), (b"new file to read", b"n")], {}, {}, 1),
]

# Sessions that cannot go on as typed: what, the steps, files made in the
# scratch directory, environment, texts standard error must hold, texts
# the output must hold after the text awaited (first of the pair), and
# whether piped answers end with status 1 and the first text of standard
# error, without the Stop line.
CANNOT_GO_ON = [
    ("a typo at mat, mt keeps the tape",
     [(b"give file name", b"jeff33_H1_sandy.endf"), (b"give ifee,lay", b"0 4"), (b"give iun,fakt", b"0 1.0"),
      (b"give ifmt", b"3"), (b"give mat,mt", b"12x5,1"), (b"give mat,mt", b"125 2"), (b"EPS", b"OK"),
      (b"give mat,mt", b"9999 0"), (b"new file to read", b"n")],
     {"jeff33_H1_sandy.endf": None}, {},
     [b'vanto: cannot read the answer "12x5,1": expected mat, mt (two integers), and "12x5" is not one'],
     (b"12x5,1", b"found: MAT= 125"), False),
    # The second file is given as ifmt 7, read as a group table: it cannot
    # be; the third is added to the first, so the menu counts two curves.
    ("a column file as a group table keeps the plot",
     columns() + [(b"EPS", b"OK"), (b"new file to read", b""), (b"Add new PLOT", b""),
                  (b"give file name", b"xysig.dat"), (b"give iun,fakt", b"0 1.0"), (b"give ifmt", b"7"),
                  (b"new file to read", b""), (b"Add new PLOT", b""), (b"give file name", b"xysig.dat"),
                  (b"give iun,fakt", b"0 1.0"), (b"give ifmt", b"2"), (b"give iskip, ichenn", b"1 0"),
                  (b"EPS", b"CH"), (b"between 1 and 17", b"3"), (b"(ikv1.le. 2)", b"0"),
                  (b"between 1 and 17", b"17"), (b"EPS", b"OK"), (b"new file to read", b"n")],
     {}, {}, [b"vanto: group table xysig.dat, line 5: expected x, y of group 1 (two reals), "
              b"found the end of the file; no curve read"],
     (b"give ifmt", b"new file to read"), True),
    ("a name that cannot be opened",
     [(b"give file name", b"nosuch.dat")] + columns() + END, {}, {},
     [b'vanto: cannot open the input file "nosuch.dat": No such file or directory'],
     (b"nosuch.dat", b"give file name of input file"), False),
]

# The question below the plot: what, VANTO_SCREEN, whether it is written.
QUESTIONS = [
    ("no screen", "none", True),
    ("the screen as a PNG", "png:screen.png", True),
    ("the screen as sixel images", "sixel", False),
]


def environment(program_env):
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "VANTO_SCREEN", "SDL_VIDEODRIVER", "VANTO_MAX_POINTS"):
        env.pop(k, None)
    env["SOURCE_DATE_EPOCH"] = "1700000000"
    env["TERM"] = "dumb"
    env.setdefault("VANTO_SCREEN", "none")
    env.update(program_env)
    return env


def at_terminal(program, d, steps, env, timeout):
    """Types the steps at a pty; (status, output, standard error, fault)."""
    master, slave = pty.openpty()
    p = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=subprocess.PIPE, cwd=d,
                         env=environment(env), start_new_session=True)
    os.close(slave)
    out = Output(master)
    out.start()
    fault = None
    try:
        at = 0
        for awaited, answer in steps:
            found = out.wait_for(awaited, timeout, at)
            if found is None:
                fault = f"{awaited!r} did not come after {out.data[max(0, at - 200):at]!r}"
                break
            at = found
            os.write(master, answer + b"\r")
        try:
            status = p.wait(timeout=timeout) if fault is None else None
        except subprocess.TimeoutExpired:
            status = None
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()
    err = p.stderr.read()
    out.join(5)
    os.close(master)
    return status, out.data, err, fault


def piped(program, d, steps, env, timeout):
    answers = b"".join(answer + b"\n" for _, answer in steps)
    p = subprocess.run([program], input=answers, cwd=d, env=environment(env), capture_output=True,
                       timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def scratch(data, files):
    d = tempfile.mkdtemp(prefix="vanto-terminal-")
    shutil.copy(os.path.join(data, "columns", "xysig.dat"), d)
    for name, content in files.items():
        if content is None:
            sub = "endf" if name.endswith(".endf") else "library"
            shutil.copy(os.path.join(data, sub, name), d)
        else:
            with open(os.path.join(d, name), "wb") as f:
                f.write(content)
    return d


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--timeout", type=float, default=30)
    a = ap.parse_args()
    program = os.path.abspath(os.path.join(a.bin, "vanto"))
    faults = []

    for what, steps, files, env, messages in TYPOS:
        d = scratch(a.data, files)
        try:
            status, out, err, fault = at_terminal(program, d, steps, env, a.timeout)
            if fault:
                faults.append(f"{what}: {fault}")
            elif status != 0:
                faults.append(f"{what}: status {status}; stderr {err[-300:]!r}")
            elif not out.rstrip().endswith(b"Stop - Program terminated."):
                faults.append(f"{what}: the output ends {out[-200:]!r}")
            if err.count(MESSAGE) != messages:
                faults.append(f"{what}: {err.count(MESSAGE)} messages, expected {messages}: {err!r}")
            # Piped, the first typo ends the program.
            if messages:
                status, out, err = piped(program, d, steps, env, a.timeout)
                if status != 1 or err.count(MESSAGE) != 1 or b"Stop - Program terminated." in out:
                    faults.append(f"{what}, piped: status {status}, stderr {err!r}")
        finally:
            shutil.rmtree(d, ignore_errors=True)

    for what, steps, files, env, err_holds, after, piped_ends in CANNOT_GO_ON:
        d = scratch(a.data, files)
        try:
            status, out, err, fault = at_terminal(program, d, steps, env, a.timeout)
            if fault:
                faults.append(f"{what}: {fault}")
            elif status != 0 or not out.rstrip().endswith(b"Stop - Program terminated."):
                faults.append(f"{what}: status {status}, output ends {out[-200:]!r}; stderr {err!r}")
            for text in err_holds:
                if err.count(text) != 1:
                    faults.append(f"{what}: standard error {err!r} lacks {text!r}")
            if b"not all input could be read" in err:
                faults.append(f"{what}: at a terminal the status stays: {err!r}")
            awaited, comes = after
            at = out.find(awaited)
            if at < 0 or comes not in out[at + len(awaited):]:
                faults.append(f"{what}: {comes!r} does not come after {awaited!r}")
            if piped_ends:
                status, out, err = piped(program, d, steps, env, a.timeout)
                if status != 1 or err_holds[0].split(b";")[0] not in err or \
                        b"Stop - Program terminated." in out:
                    faults.append(f"{what}, piped: status {status}, stderr {err!r}")
        finally:
            shutil.rmtree(d, ignore_errors=True)

    for what, screen, written in QUESTIONS:
        d = scratch(a.data, {})
        try:
            steps = columns() + [(b"points read in", b"OK"), (b"new file to read", b"n")]
            status, out, err, fault = at_terminal(program, d, steps, {"VANTO_SCREEN": screen}, a.timeout)
            if fault or status != 0:
                faults.append(f"{what}: {fault or f'status {status}'}")
            # Written once, after the last line of the reader and before
            # the wait for OK.
            shown = out.count(QUESTION)
            if shown != (1 if written else 0):
                faults.append(f"{what}: the question written {shown} times")
            if written and out.find(QUESTION) < out.find(b"points read in"):
                faults.append(f"{what}: the question came before the plot")
            status, out, err = piped(program, d, steps, {"VANTO_SCREEN": screen}, a.timeout)
            if status != 0 or QUESTION_PIPED in out:
                faults.append(f"{what}, piped: status {status}, question written: {QUESTION_PIPED in out}")
        finally:
            shutil.rmtree(d, ignore_errors=True)

    for f in faults:
        print("FAULT:", f)
    print(f"{len(TYPOS) + len(CANNOT_GO_ON) + len(QUESTIONS)} cases, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
