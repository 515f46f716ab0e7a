#!/usr/bin/env python3
"""Runs one scripted session of a program and compares it with its goldens.

A case is a folder holding:
  answers.txt   the answers, fed to standard input
  session.cfg   settings, one "key = value" a line (all optional):
                  program  = vanto | glyfo          (default vanto)
                  files    = paths, blank separated, relative to tests/data,
                             copied into the scratch directory
                  status   = expected exit status   (default 0)
                  env      = NAME=VALUE ...         extra environment
                  outputs  = names of files the session writes that are
                             compared with golden copies (e.g. COM1 LPT1)
                  plotfile = names of plot files that every truncated run
                             must leave complete (ending with "sp0;")
                  truncate = yes: also run the session cut after every
                             answer line; each run must end in order (see
                             cut_end below for the status it must give)
                  timeout  = seconds per run        (default 20)
  expected.txt  the golden transcript (standard output)
  expected.err  the golden standard error (only when present)
  <output>.golden  golden copy of each listed output

Every plot file among the outputs must also convert cleanly with hp2xx
(tests/common/hp2xx_check.py), when hp2xx is installed. A PNG output is
compared by its size and pixels, not its bytes (the compression may differ).

Dates ("12-30-2026" after "orven,") are masked before comparing. With
VANTO_UPDATE_GOLDEN=1 the goldens are rewritten instead of compared; review
the diff before committing them.
"""
import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import hp2xx_check as hp2xx  # noqa: E402
import png_pixels  # noqa: E402

DATE = re.compile(rb"orven,[ 0-9]{2}-[ 0-9]{2}-[0-9]{4}")


def mask(data: bytes) -> bytes:
    return DATE.sub(b"orven,MM-DD-YYYY", data)


def read_cfg(path):
    cfg = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                line = line.strip()
                if not line or line.startswith("#"):
                    continue
                key, _, value = line.partition("=")
                cfg[key.strip()] = value.strip()
    return cfg


def run(program, answers: bytes, case_dir, data_dir, cfg, timeout, screen=None):
    scratch = tempfile.mkdtemp(prefix="vanto-session-")
    try:
        for name in cfg.get("files", "").split():
            src = os.path.join(data_dir, name)
            dst = os.path.join(scratch, os.path.basename(name))
            if os.path.isdir(src):
                shutil.copytree(src, dst)
            else:
                shutil.copy(src, dst)
        env = dict(os.environ)
        env.setdefault("VANTO_SCREEN", "none")
        env["SOURCE_DATE_EPOCH"] = "1700000000"
        env.pop("DISPLAY", None) if env["VANTO_SCREEN"] != "window" else None
        for pair in cfg.get("env", "").split():
            k, _, v = pair.partition("=")
            env[k] = v
        if screen is not None:
            env["VANTO_SCREEN"] = screen
        try:
            p = subprocess.run([program], input=answers, cwd=scratch, env=env,
                               capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return None, b"", b"", {}
        outputs = {}
        for name in cfg.get("outputs", "").split() + cfg.get("plotfile", "").split():
            path = os.path.join(scratch, name)
            outputs[name] = open(path, "rb").read() if os.path.exists(path) else None
        return p.returncode, p.stdout, p.stderr, outputs
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


STOP = b"Stop - Program terminated.\n"
BANNER = b" give file name of input file\n"
BANNER_FIRST = b" PROGRAM VANTO BY ORVEN\n"
BETWEEN_FILES = (BANNER, b" new file to read ?\n yes: press enter\n  no: give n\n",
                 b" Add new PLOT to the old one ?\n yes: press enter\n no : give n\n")
MENU = b" give one number between 1 and 17\n"
SIXEL_END = b"\x1b\\"
INPUT_LINE = b"not all input could be read: "


def cut_end(out: bytes):
    """How a run whose answers were cut must end, read from its transcript
    with the screen drawn as sixel images (which show where the plot was
    drawn; the question below it is not written on the console):
    (status, the texts its line on standard error must hold).

    The answers end inside a curve's questions when a file was opened after
    the last plot (the banner came after the last image, and the dialogue
    went on from it), and in the menu when the menu was shown after the
    last plot; both give status 1, unless the last question was one between
    files (the banner, " new file to read ?", " Add new PLOT"). A name that
    could not be opened (the banner again right after it) gives status 1
    too. Every other end is a normal end, status 0."""
    if out.endswith(STOP):
        out = out[:-len(STOP)]
    image = out.rfind(SIXEL_END)
    want = []
    if not out.endswith(BETWEEN_FILES):
        since_plot = out[image:] if image >= 0 else out
        if MENU in since_plot or out.rfind(BANNER) > image:
            want.append(INPUT_LINE + b"the answers (they end ")
    if BANNER + BANNER_FIRST in out:
        want.append(INPUT_LINE + b'file "')
    return (1 if want else 0), want


def hp2xx_check(name, data: bytes):
    """A plot file must convert cleanly with hp2xx, when it is installed."""
    if not hp2xx.available() or b" i300;" not in data:
        return True
    why = hp2xx.fault(data)
    if why is not None:
        print(f"{name}: {why}")
        return False
    return True


def compare_png(label, want: bytes, got: bytes):
    try:
        w = png_pixels.pixels(want)
    except ValueError as e:
        print(f"golden {label}: {e}")
        return False
    try:
        g = png_pixels.pixels(got)
    except ValueError as e:
        print(f"session {label}: {e}")
        return False
    if w[:2] != g[:2]:
        print(f"{label}: {g[0]}x{g[1]} pixels, the golden has {w[0]}x{w[1]}")
        return False
    differ = [i // 3 for i in range(0, len(w[2]), 3) if w[2][i:i + 3] != g[2][i:i + 3]]
    if differ:
        first = differ[0]
        print(f"{label}: {len(differ)} pixels differ from the golden, the first at "
              f"x={first % w[0]} y={first // w[0]}")
        return False
    return True


def compare(label, want: bytes, got: bytes):
    if want == got:
        return True
    if label.endswith(".png.golden"):
        return compare_png(label, want, got)
    diff = difflib.unified_diff(want.decode("latin-1").splitlines(),
                                got.decode("latin-1").splitlines(),
                                "golden " + label, "session " + label, lineterm="", n=2)
    print("\n".join(list(diff)[:80]))
    return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True, help="folder of the programs")
    ap.add_argument("--data", required=True, help="tests/data folder")
    ap.add_argument("case", help="case folder")
    a = ap.parse_args()

    cfg = read_cfg(os.path.join(a.case, "session.cfg"))
    program = os.path.join(a.bin, cfg.get("program", "vanto"))
    answers = open(os.path.join(a.case, "answers.txt"), "rb").read()
    want_status = int(cfg.get("status", "0"))
    timeout = float(cfg.get("timeout", "20"))
    update = os.environ.get("VANTO_UPDATE_GOLDEN") == "1"

    status, out, err, outputs = run(program, answers, a.case, a.data, cfg, timeout)
    if status is None:
        print(f"session did not end within {timeout} s")
        return 1
    ok = True
    if status != want_status:
        print(f"exit status {status}, expected {want_status}")
        print(err.decode("latin-1"))
        ok = False

    goldens = [("expected.txt", mask(out))]
    if os.path.exists(os.path.join(a.case, "expected.err")) or (update and err):
        goldens.append(("expected.err", err))
    for name in cfg.get("outputs", "").split():
        data = outputs.get(name)
        if data is None:
            print(f"the session wrote no {name}")
            ok = False
            continue
        goldens.append((name + ".golden", mask(data)))
        ok = hp2xx_check(name, data) and ok
    for golden, data in goldens:
        path = os.path.join(a.case, golden)
        if update:
            with open(path, "wb") as f:
                f.write(data)
            continue
        if not os.path.exists(path):
            print(f"missing golden {golden}")
            ok = False
            continue
        ok = compare(golden, open(path, "rb").read(), data) and ok

    if cfg.get("truncate") == "yes":
        lines = answers.splitlines(keepends=True)
        for k in range(len(lines)):
            cut = b"".join(lines[:k])
            # Run as the case says, and with the screen as sixel images for
            # the transcript that tells how the run must end.
            runs = [("", run(program, cut, a.case, a.data, cfg, timeout))]
            runs.append((" (sixel screen)", run(program, cut, a.case, a.data, cfg, timeout, screen="sixel")))
            if runs[1][1][0] is None:
                print(f"answers cut after line {k} (sixel screen): did not end within {timeout} s")
                ok = False
                continue
            want_st, want_err = cut_end(runs[1][1][1])
            for label, (st, o, e, outs) in runs:
                where = f"answers cut after line {k}{label}"
                if st is None:
                    print(f"{where}: did not end within {timeout} s")
                    ok = False
                    continue
                if st != want_st or not o.rstrip().endswith(STOP.rstrip()) or \
                        any(w not in e for w in want_err) or (not want_err and INPUT_LINE in e):
                    print(f"{where}: status {st} (expected {want_st}), last output {o[-120:]!r}, "
                          f"stderr {e[-300:]!r}")
                    ok = False
                for name in cfg.get("plotfile", "").split():
                    data = outs.get(name)
                    if data is not None and b"sp0;" not in data:
                        print(f"{where}: {name} lacks its end lines")
                        ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
