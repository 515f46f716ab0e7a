#!/usr/bin/env python3
"""The manual pages vanto(1) and glyfo(1) as the build writes them:

  - groff (-man -ww) and man (--warnings -l) render them without a warning;
  - they have the usual sections in the usual order, the project's version
    in the footer, and a NAME line that whatis/apropos can read;
  - they describe every environment setting the program honours, both
    options and every exit status;
  - vanto(1) has an entry for each of the 17 switches, named as the
    program's own menu names them, a part for every input format, and
    quotes the dialogue's questions as the program writes them (checked
    against the golden session transcripts).
"""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
from options import SETTINGS  # noqa: E402

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
            "EXAMPLES", "SEE ALSO"]
EXIT_STATUSES = {"vanto": ["0", "1", "2", "129, 130, 141, 143"], "glyfo": ["0", "1", "2", "129, 130, 141, 143"]}
# Questions of vanto's dialogue that its page quotes.
PROMPTS = ["give file name of input file", "give ifee,lay", "give iun,fakt", "give ifmt", "give iskip, ichenn",
           "give iskip", "give mat,mt", "new file to read ?", "Add new PLOT to the old one ?",
           "SHORT TICKS ON HP-PLOTTER ?", "Stop - Program terminated."]
FORMATS = ["ifmt 1:", "ifmt 2:", "ifmt 22:", "ifmt 3:", "ifmt 4:", "ifmt 5:"]
# A session that shows the menu of switches once.
MENU_SESSION = b"xysig.dat\n0 1\n1 1.0\n2\n1 0\nCH\n17\nOK\nn\n"


def environment():
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", VANTO_SCREEN="none")
    for k in ("MANPAGER", "PAGER", "MANOPT", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(k, None)
    return env


def render(page, faults):
    """The page as man shows it; faults get every warning of groff and man."""
    name = os.path.basename(page)
    p = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page], capture_output=True, env=environment())
    if p.returncode != 0 or p.stderr:
        faults.append(f"groff warns about {name}:\n{p.stderr.decode(errors='replace')}")
    p = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, env=environment())
    if p.returncode != 0 or p.stderr:
        faults.append(f"man warns about {name} (status {p.returncode}):\n{p.stderr.decode(errors='replace')}")
    # man marks bold and underlined text with backspaces when its output is
    # not a terminal; the plain text is wanted here.
    return re.sub(r".\x08", "", p.stdout.decode("utf-8", "replace"))


def sections(text):
    """Section heading -> its body, from the rendered page."""
    parts = re.split(r"^([A-Z][A-Z ]+)$", text, flags=re.M)
    return {parts[i]: parts[i + 1] for i in range(1, len(parts) - 1, 2)}


def entries(body):
    """The tags of a list (lines indented by 7 columns) -> their text, with
    the blanks of justified lines made single. A short tag shares its line
    with the text, so a tag may run on into it: see has_entry."""
    found = {}
    for m in re.finditer(r"^ {7}(\S[^\n]*?)(?: {2,}|\n)(.*?)(?=^ {7}\S|\Z)", body, re.M | re.S):
        found[m.group(1).strip()] = " ".join(m.group(2).split())
    return found


def has_entry(found, tag):
    return any(t == tag or t.startswith(tag + " ") for t in found)


def menu_names(vanto, data, faults):
    """Switch number -> the setting's name as the program's menu shows it."""
    scratch = tempfile.mkdtemp(prefix="vanto-man-")
    try:
        shutil.copy(os.path.join(data, "columns", "xysig.dat"), scratch)
        p = subprocess.run([vanto], input=MENU_SESSION, cwd=scratch, env=environment(), capture_output=True,
                           timeout=20)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    # Switches 1 to 12 are named by a setting; 13 to 17 by what they do.
    names = {int(m.group(1)): m.group(2) for m in
             re.finditer(rb"^ {1,2}(\d+) : ([a-z][a-z,]*)\s", p.stdout, re.M) if int(m.group(1)) <= 12}
    if p.returncode != 0 or len(names) != 12:
        faults.append(f"the menu of switches could not be read from vanto (status {p.returncode}): {names}")
    return {k: v.decode() for k, v in names.items()}


def check_page(name, text, version, faults):
    found = sections(text)
    order = [s for s in found if s in SECTIONS]
    if order != SECTIONS:
        faults.append(f"{name}(1) has the sections {list(found)}, expected {SECTIONS} in this order")
    if not re.search(rf"^VANTO {re.escape(version)}\s+\S+\s+{name.upper()}\(1\)$", text, re.M):
        faults.append(f"{name}(1) does not show the version {version} in its footer")
    options = entries(found.get("OPTIONS", ""))
    for opt in ("--help", "--version"):
        if not has_entry(options, opt):
            faults.append(f"{name}(1) does not describe {opt}")
    env = entries(found.get("ENVIRONMENT", ""))
    for s in SETTINGS[name]:
        if s not in env or len(env[s].split()) < 5:
            faults.append(f"{name}(1) does not describe {s} under ENVIRONMENT")
    statuses = entries(found.get("EXIT STATUS", ""))
    for s in EXIT_STATUSES[name]:
        if not has_entry(statuses, s):
            faults.append(f"{name}(1) does not describe exit status {s}")
    if not has_entry(entries(found.get("FILES", "")), "ZEVA.FON"):
        faults.append(f"{name}(1) does not name the font file under FILES")


def check_whatis(page, name, faults):
    p = subprocess.run(["lexgrog", page], capture_output=True, env=environment())
    out = p.stdout.decode(errors="replace")
    if p.returncode != 0 or f'"{name} - ' not in out:
        faults.append(f"whatis cannot read the NAME line of {name}(1): {out.strip()} {p.stderr!r}")


def check_vanto(text, names, transcripts, faults):
    found = sections(text)
    switches = entries(found.get("SWITCHES", ""))
    for n in range(1, 18):
        body = switches.get(str(n))
        if body is None:
            faults.append(f"vanto(1) has no entry for switch {n}")
        elif n in names and not body.startswith(names[n] + " - "):
            faults.append(f"vanto(1) switch {n} is not described as {names[n]}: {body[:60]!r}")
    formats = found.get("INPUT FORMATS", "")
    for f in FORMATS:
        if not re.search(rf"^ {{3}}{re.escape(f)}", formats, re.M):
            faults.append(f"vanto(1) has no part on {f[:-1]}")
    flat = " ".join(text.split())
    for q in PROMPTS:
        if q not in flat:
            faults.append(f"vanto(1) does not quote the question {q!r}")
        if q not in transcripts:
            faults.append(f"the golden transcripts have no question {q!r}, which vanto(1) quotes")
    answers = entries(found.get("THE QUESTION BELOW THE PLOT", ""))
    for answer in ("OK", "HP", "EN", "EP", "CH"):
        if not any(tag.startswith(answer) for tag in answers):
            faults.append(f"vanto(1) does not describe the answer {answer} below the plot")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--pages", required=True, help="folder of the configured pages")
    ap.add_argument("--data", required=True)
    ap.add_argument("--sessions", required=True, help="folder of the golden session cases")
    a = ap.parse_args()
    faults = []
    transcripts = "".join(open(f, encoding="latin-1").read()
                          for f in glob.glob(os.path.join(a.sessions, "*", "expected.txt")))
    for name in ("vanto", "glyfo"):
        page = os.path.join(a.pages, name + ".1")
        text = render(page, faults)
        check_page(name, text, a.version, faults)
        check_whatis(page, name, faults)
        if name == "vanto":
            names = menu_names(os.path.abspath(os.path.join(a.bin, "vanto")), a.data, faults)
            check_vanto(text, names, transcripts, faults)
    for f in faults:
        print(f)
    print(f"2 pages, {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
