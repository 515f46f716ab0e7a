#!/usr/bin/env python3
"""What cmake --install puts under a prefix, used as a user would use it:

  - bin/vanto and bin/glyfo (executable), lib/vanto/vanto-cairo.so (the
    page writer, which the installed vanto finds and uses for a PDF page),
    lib/vanto/vanto-screen when the build has the window (the window
    program, which the installed vanto starts: under Xvfb, when it is
    installed, a session with VANTO_SCREEN=window ends without a word on
    standard error),
    share/vanto/ZEVA.FON (the build's
    font file), share/man/man1/vanto.1 and glyfo.1 (the build's pages);
  - man finds both pages by name in the prefix's manual tree;
  - the installed vanto tells its version, names the prefix's font
    directory in --help, and plots from a directory without a font file;
  - every example session installed in share/doc/vanto/examples runs, as
    its README says, from a copy of that directory: the data it reads are
    there, and it ends with status 0.
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile

FILES = ["bin/vanto", "bin/glyfo", "share/vanto/ZEVA.FON", "share/man/man1/vanto.1", "share/man/man1/glyfo.1",
         "lib/vanto/vanto-cairo.so"]
SESSION = b"xysig.dat\n0 1\n1 1.0\n2\n1 0\nOK\nn\n"
# The same plot written as a PDF page, by the installed page writer.
PDF_SESSION = b"xysig.dat\n0 1\n1 1.0\n2\n1 0\nCH\n14\nplot.pdf\n17\nHP\nn\nOK\nn\n"


def environment():
    env = dict(os.environ, VANTO_SCREEN="none", MANWIDTH="80", LC_ALL="C.UTF-8")
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "MANPATH", "MANPAGER", "PAGER"):
        env.pop(k, None)
    return env


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--version", required=True)
    ap.add_argument("--cmake", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--data", required=True)
    a = ap.parse_args()
    faults = []
    top = tempfile.mkdtemp(prefix="vanto-install-")
    try:
        prefix = os.path.join(top, "prefix")
        p = subprocess.run([a.cmake, "--install", a.build, "--prefix", prefix], capture_output=True)
        if p.returncode != 0:
            faults.append(f"cmake --install failed ({p.returncode}): {p.stderr.decode(errors='replace')}")
        files = FILES + (["lib/vanto/vanto-screen"] if os.path.exists(os.path.join(a.bin, "vanto-screen")) else [])
        for f in files:
            path = os.path.join(prefix, f)
            if not os.path.isfile(path):
                faults.append(f"cmake --install did not install {f}")
            elif (f.startswith("bin/") or f.endswith("vanto-screen")) and not os.access(path, os.X_OK):
                faults.append(f"{f} is not executable")
        for built, installed in (("fonts/ZEVA.FON", "share/vanto/ZEVA.FON"),
                                 ("man/vanto.1", "share/man/man1/vanto.1"),
                                 ("man/glyfo.1", "share/man/man1/glyfo.1")):
            src, dst = os.path.join(a.build, built), os.path.join(prefix, installed)
            if os.path.isfile(dst) and not filecmp.cmp(src, dst, shallow=False):
                faults.append(f"{installed} differs from the build's {built}")
        if faults:
            return report(faults)

        man_dir = os.path.join(prefix, "share", "man")
        for name in ("vanto", "glyfo"):
            p = subprocess.run(["man", "-M", man_dir, "-w", name], capture_output=True, env=environment())
            where = p.stdout.decode().strip()
            if p.returncode != 0 or os.path.realpath(where) != os.path.realpath(
                    os.path.join(man_dir, "man1", name + ".1")):
                faults.append(f"man -M {man_dir} does not find {name}(1): {where!r} {p.stderr!r}")

        vanto = os.path.join(prefix, "bin", "vanto")
        p = subprocess.run([vanto, "--version"], capture_output=True, env=environment())
        if p.stdout != f"vanto {a.version}\n".encode():
            faults.append(f"the installed vanto --version says {p.stdout!r}")
        p = subprocess.run([vanto, "--help"], capture_output=True, env=environment())
        font_dir = os.path.realpath(os.path.join(prefix, "share", "vanto")) + "/"
        if font_dir.encode() not in p.stdout:
            faults.append(f"the installed vanto --help does not name {font_dir}:\n{p.stdout.decode()}")

        work = os.path.join(top, "work")
        os.mkdir(work)
        shutil.copy(os.path.join(a.data, "columns", "xysig.dat"), work)
        p = subprocess.run([vanto], input=SESSION, cwd=work, capture_output=True, env=environment(), timeout=30)
        if p.returncode != 0 or b"points read in" not in p.stdout or b"ZEVA.FON" in p.stdout:
            faults.append(f"the installed vanto did not plot from {work} (status {p.returncode}):\n"
                          f"{p.stdout[-400:].decode(errors='replace')}{p.stderr.decode(errors='replace')}")
        p = subprocess.run([vanto], input=PDF_SESSION, cwd=work, capture_output=True, env=environment(), timeout=30)
        pdf = os.path.join(work, "plot.pdf")
        head = open(pdf, "rb").read(5) if os.path.exists(pdf) else b""
        if p.returncode != 0 or head != b"%PDF-":
            faults.append(f"the installed vanto wrote no PDF page (status {p.returncode}, file begins {head!r}):\n"
                          f"{p.stderr.decode(errors='replace')}")
        faults += installed_examples(vanto, os.path.join(prefix, "share", "doc", "vanto", "examples"), top)
        if "lib/vanto/vanto-screen" in files and shutil.which("Xvfb"):
            faults += installed_window(vanto, work)
    finally:
        shutil.rmtree(top, ignore_errors=True)
    return report(faults)


def installed_examples(vanto, examples, top):
    """Each answer file NAME.txt of the installed examples (README.md names
    them), piped into the installed vanto in a copy of the directory."""
    faults = []
    if not os.path.isdir(examples):
        return [f"cmake --install installed no {examples}"]
    # The README's items before the data: "- `NAME.txt`: ...".
    with open(os.path.join(examples, "README.md"), encoding="utf-8") as f:
        readme = f.read().split("The data the sessions read:")[0]
    sessions = sorted(set(re.findall(r"^- `([^`/]+\.txt)`:", readme, re.M)))
    if not sessions:
        return [f"{examples} holds no example session"]
    for name in sessions:
        work = os.path.join(top, "examples-" + name[:-4])
        shutil.copytree(examples, work)
        with open(os.path.join(work, name), "rb") as answers:
            p = subprocess.run([vanto], stdin=answers, cwd=work, capture_output=True, env=environment(),
                               timeout=120)
        if p.returncode != 0 or b"Stop - Program terminated." not in p.stdout:
            faults.append(f"the installed example {name} ended with status {p.returncode}:\n"
                          f"{p.stderr.decode(errors='replace')[-600:]}")
    return faults


def installed_window(vanto, work):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "screen"))
    import clients
    with clients.Xvfb() as x:
        env = dict(environment(), DISPLAY=x.display, VANTO_SCREEN="window")
        p = subprocess.run([vanto], input=SESSION, cwd=work, capture_output=True, env=env, timeout=60)
    if p.returncode != 0 or p.stderr:
        return [f"the installed vanto with its window: status {p.returncode}, standard error {p.stderr!r}"]
    return []


def report(faults):
    for f in faults:
        print(f)
    print(f"{len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
