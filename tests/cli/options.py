#!/usr/bin/env python3
"""The command line of both programs, run as a user runs them:

  - --help: status 0, a usage text on standard output that names every
    environment setting the program honours (and no other), where the font
    file is, and fits an 80-column terminal;
  - --version: "<name> <version>", the version being the project's;
  - any other argument: one line on standard error naming it, status 2,
    and no dialogue (no banner, no file written);
  - --help when standard output cannot be written: status 1 and one line
    on standard error.
Each run happens in a scratch directory with answers on standard input that
would start a session, so that a program that ignored its arguments shows.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SETTINGS = {
    "vanto": ["VANTO_SCREEN", "VANTO_ADAPTER", "VANTO_PRINTER", "VANTO_MAX_POINTS", "VANTO_DPI",
              "VANTO_INK", "VANTO_PAGE", "VANTO_INTERP", "SOURCE_DATE_EPOCH"],
    "glyfo": ["VANTO_SCREEN", "VANTO_ADAPTER"],
}
ALL_SETTINGS = set(SETTINGS["vanto"])
# Answers that would make either program write something if it ran.
ANSWERS = b"\n\n\n\n\n\n"

# Arguments that are a usage error, and what the one line must name.
USAGE_ERRORS = [
    (["--frobnicate"], 'unknown option "--frobnicate"'),
    (["-h"], 'unknown option "-h"'),
    (["--HELP"], 'unknown option "--HELP"'),
    (["data.txt"], 'unexpected argument "data.txt"'),
    (["-"], 'unexpected argument "-"'),
    ([""], 'unexpected argument ""'),
    (["--help", "extra"], "too many arguments"),
    (["--version", "--help"], "too many arguments"),
]


def run(program, args, stdout=subprocess.PIPE):
    scratch = tempfile.mkdtemp(prefix="vanto-cli-")
    try:
        env = dict(os.environ, VANTO_SCREEN="none")
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        p = subprocess.run([program] + args, input=ANSWERS, cwd=scratch, env=env, stdout=stdout,
                           stderr=subprocess.PIPE, timeout=20)
        return p.returncode, p.stdout or b"", p.stderr, sorted(os.listdir(scratch))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def check_help(name, program, faults):
    status, out, err, files = run(program, ["--help"])
    text = out.decode("utf-8", "replace")
    if status != 0 or err:
        faults.append(f"{name} --help: status {status}, standard error {err!r}")
    if not text.startswith(f"Usage: {name} [--help | --version]\n"):
        faults.append(f"{name} --help does not begin with its usage line: {text[:80]!r}")
    for s in SETTINGS[name]:
        if not re.search(rf"^  {s}\b", text, re.M):
            faults.append(f"{name} --help does not describe {s}")
    for s in ALL_SETTINGS - set(SETTINGS[name]):
        if s in text:
            faults.append(f"{name} --help names {s}, which {name} does not honour")
    if "standard input" not in text:
        faults.append(f"{name} --help does not say that the answers come from standard input")
    if "ZEVA.FON" not in text or f"{name}(1)" not in text:
        faults.append(f"{name} --help names neither the font file nor the manual page")
    for line in text.splitlines():
        if len(line) > 79 and "/" not in line:  # a long path may not fit
            faults.append(f"{name} --help has a line of {len(line)} columns: {line!r}")
    if files:
        faults.append(f"{name} --help wrote {files}")
    return text


def check_font_directory(text, faults):
    """vanto --help names the directory it reads ZEVA.FON from after the
    current one; run from the build tree that is the build's font directory."""
    m = re.search(r"^Font file: ZEVA\.FON in the current directory, else in\n  (\S+)\n", text, re.M)
    if m is None:
        faults.append(f"vanto --help does not name the font directory:\n{text}")
    elif not os.path.isfile(os.path.join(m.group(1), "ZEVA.FON")):
        faults.append(f"vanto --help names {m.group(1)}, which holds no ZEVA.FON")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--version", required=True, help="the project's version")
    a = ap.parse_args()
    faults = []
    runs = 0
    for name in ("vanto", "glyfo"):
        program = os.path.abspath(os.path.join(a.bin, name))

        text = check_help(name, program, faults)
        runs += 1
        if name == "vanto":
            check_font_directory(text, faults)

        status, out, err, files = run(program, ["--version"])
        runs += 1
        if (status, out, err, files) != (0, f"{name} {a.version}\n".encode(), b"", []):
            faults.append(f"{name} --version: status {status}, output {out!r}, error {err!r}, files {files}")

        for args, why in USAGE_ERRORS:
            status, out, err, files = run(program, args)
            runs += 1
            want = f"{name}: {why}".encode()
            lines = err.splitlines()
            if status != 2 or out or files or len(lines) != 1 or not lines[0].startswith(want) \
                    or not lines[0].endswith(f"usage: {name} [--help | --version]".encode()):
                faults.append(f"{name} {args}: status {status}, output {out[:80]!r}, error {err!r}, "
                              f"files {files}; expected status 2 and one line beginning {want!r}")

        with open("/dev/full", "wb") as full:
            status, _, err, files = run(program, ["--help"], stdout=full)
        runs += 1
        if status != 1 or len(err.splitlines()) != 1 or b"standard output" not in err:
            faults.append(f"{name} --help > /dev/full: status {status}, error {err!r}")

    for f in faults:
        print(f)
    print(f"{runs} runs, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
