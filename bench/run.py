#!/usr/bin/env python3
"""Whole-process figures of VANTO, each next to the program it is held against.

  python3 bench/run.py [--vanto BIN] [--vs OTHER_BIN] [-n RUNS] [--tape-mb MB,MB] [--quick]

Every figure is measured in one run, the commands interleaved round by round
(their order turned each round, after one round of warm-up), and quoted as the
median over the rounds; a ratio is the median of the ratios round by round, so
that a drift of the machine's speed cancels.

  start      VANTO with its input from /dev/null (it ends at its first prompt)
             against /bin/true started the same way
  session    a scripted session: a 5000-point column file with uncertainties
             read, drawn with the screen written as a PNG at every prompt,
             drawn again into the HP-GL plot file, accepted, end; against
             gnuplot drawing the same plot (steps, uncertainty bars, grid, tick
             labels, titles, the same ranges) into a 640x480 PNG and then into
             an HP-GL file
  PNG page   the same session with the plot file a PNG page (plot.png, 150
             dots per inch) and no screen written; against gnuplot's pngcairo
             terminal drawing the same plot at the same size
  PDF page   the same with a PDF page (plot.pdf); against gnuplot's pdfcairo
  tape       the last MF 3 section of a tape of 55 MB and of one of 500 MB, made
             from the whole tapes in tests/data/endf (H-1, the 14 materials of the
             ENDF/B-IV tape, Cd-110; not the V-51 slice, which has no directory)
             again and again, the materials numbered on in MAT order; against cat
             of the tape; and the first section of the 500 MB tape
  points     a session that reads an ENDF section of 10**6 points
             (VANTO_MAX_POINTS=1000000) and draws it on the screen
  adds       a plot of 50 curves of 5000 points added one by one (each add
             draws every curve of the plot again on the screen, which is not
             shown: VANTO_SCREEN=none), the whole session's time
  redraw     a screen redraw of 50 curves x 5000 points (bench_curves of the
             binary's build tree, its time on the processor): a histogram and a
             line, on linear and on log-log axes
  peak RSS   of the scripted session and of gnuplot's run, as GNU time
             (/usr/bin/time) reports it

--vs OTHER_BIN measures a second VANTO binary (another build tree) in the same
rounds and shows it in a column of its own; the first-section and points rows
then give this binary's time as a share of the other's. --quick makes one round
without warm-up on small tapes: it checks that everything runs, not the speed.
"""
import argparse
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ENDF = os.path.join(TOP, "tests", "data", "endf")

# The scripted session: file, ifee and lay, iun and fakt (with the
# uncertainties), ifmt, iskip and ichenn (x the left edges of the bins);
# below the plot HP (short ticks: n), OK, and no new file.
SESSION_ANSWERS = "spectrum.dat\n0 1\n1 1.0\n2\n0 1\nHP\nn\nOK\nn\n"


def tape_answers(name, mat, mt):
    """The tape session: ENDF format, one section, end."""
    return "%s\n0 1\n0 1.0\n3\n%d %d\nEN\n" % (name, mat, mt)


POINTS_MAT = 2631
# The points session: the section read whole, drawn, accepted, the tape ended.
POINTS_ANSWERS = "points.endf\n0 4\n0 1.0\n3\n%d 1\nOK\n9999 0\nn\n" % POINTS_MAT


def write_spectrum(path):
    """5000 points x, y, dy of a wavy spectrum. Returns the points."""
    import math
    points = [(i * 0.01, 100 + 50 * math.sin(i / 200.0), 3.0) for i in range(1, 5001)]
    with open(path, "w") as f:
        for p in points:
            f.write("%g %g %g\n" % p)
    return points


# The curves added one by one: the first file with ifee and lay; each file
# with iun and fakt, ifmt, iskip and ichenn; below its plot OK, then a new
# file (enter) added to the plot (enter), after the last none (n).
ADDED_CURVES = 50


def write_added_curves(points=5000):
    """ADDED_CURVES column files of a wavy spectrum, each higher than the one
    before, and the answers that add them to one plot one by one."""
    import math
    answers = []
    for k in range(1, ADDED_CURVES + 1):
        name = "curve%02d.dat" % k
        with open(name, "w") as f:
            for i in range(1, points + 1):
                f.write("%g %g\n" % (i * 0.01, (k + 1) * (100 + 50 * math.sin(i / 200.0)) +
                                     10 * math.sin(i * 0.7)))
        answers += [name] + (["0 1"] if k == 1 else []) + ["0 1.0", "2", "0 1", "OK"]
        answers += ["", ""] if k < ADDED_CURVES else ["n"]
    with open("adds.txt", "w") as f:
        f.write("\n".join(answers) + "\n")


def check_adds(command):
    """One untimed run of the session that adds the curves: every curve read."""
    with open(command.stdin, "rb") as answers:
        out = subprocess.run(command.argv, stdin=answers, env=command.env, capture_output=True,
                             text=True, errors="replace").stdout
    if out.count("5000 points read in") != ADDED_CURVES:
        sys.exit("run.py: %s < %s did not read %d curves" % (command.argv[0], command.stdin,
                                                             ADDED_CURVES))


def page_answers(name):
    """The scripted session with switch 14 naming the plot file first."""
    return SESSION_ANSWERS.replace("\nHP\n", "\nCH\n14\n%s\n17\nHP\n" % name)


def gnuplot_scripts(points):
    """{name: gnuplot script} of the plot VANTO draws of the spectrum: the
    histogram (steps from each x, the left edge of its bin), the uncertainty
    bars at the middles of the bins without caps, grid lines at every tick
    (labels every 10 on x, every 20 from 50 on y, one grid line between
    them), the axis titles, the curve text above the frame and a dated label
    at the lower right, in VANTO's ranges (x from 0 to 1.01 times the last
    edge, y from 0.95 times the least to 1.05 times the greatest value of
    the bins) and with the frame where VANTO's page has it. "session" draws
    a 640x480 PNG and then an HP-GL file, "png" and "pdf" an A4 landscape
    page at 150 dots per inch (pngcairo) and in vectors (pdfcairo)."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points[:-1]]  # the last x closes the last bin
    half_bin = (xs[1] - xs[0]) / 2
    body = """unset key
set lmargin at screen %(left)f
set rmargin at screen %(right)f
set bmargin at screen %(bottom)f
set tmargin at screen %(top)f
set xrange [0:%(xhi)g]
set yrange [%(ylo)g:%(yhi)g]
set xtics 0,10 format "%%.0f."
set mxtics 2
set ytics 50,20 format "%%.0f."
set mytics 2
set grid xtics mxtics ytics mytics lt -1 lw 1, lt -1 lw 1
set xlabel "CHANNEL     ---->"
set label 1 "F(E) ---->" at screen 0.02, screen 0.5 rotate by 90 center
set label 2 "spectrum.dat" at screen 0.19, screen 0.925
set label 3 "ZEQ 7.32 orven, 1-01-2026" at screen 0.97, screen 0.015 right textcolor rgb "#cc0000"
plot 'spectrum.dat' using 1:2 with steps lt -1, \\
     '' using ($1+%(half)g):($2-$3):(0):(2*$3) with vectors nohead lt -1
""" % {"left": 299 / 2970, "right": 2798 / 2970, "bottom": 300 / 2100, "top": 1800 / 2100,
       "xhi": 1.01 * xs[-1], "ylo": 0.95 * min(ys), "yhi": 1.05 * max(ys), "half": half_bin}
    return {
        "session": ("set terminal png size 640,480\nset output 'gnuplot.png'\n" + body +
                    "set terminal hpgl\nset output 'gnuplot.hpgl'\nreplot\n"),
        "png": ("set terminal pngcairo size 1754,1240 font 'sans,20' linewidth 1.7\n"
                "set output 'gnuplot-page.png'\n" + body),
        "pdf": ("set terminal pdfcairo size 29.7cm,21cm font 'sans,18'\n"
                "set output 'gnuplot-page.pdf'\n" + body),
    }


def check_gnuplot(gnuplot):
    """gnuplot must have the terminals of the plots it is held against."""
    listed = subprocess.run([gnuplot, "-e", "set terminal"], stdin=subprocess.DEVNULL,
                            capture_output=True, text=True)
    have = {line.split()[0] for line in (listed.stdout + listed.stderr).splitlines() if line.strip()}
    missing = [t for t in ("png", "pngcairo", "pdfcairo", "hpgl") if t not in have]
    if missing:
        sys.exit("run.py: %s has no terminal %s (Debian's gnuplot-nox, which scripts/setup.sh "
                 "installs, has them)" % (gnuplot, ", ".join(missing)))


def page_commands(binaries, gnuplot, env, quiet):
    """{format: {name: Command}} of the page sessions, each beside gnuplot's
    terminal of that format ("ref"), and checks that each draws its page."""
    pages = {}
    for fmt in ("png", "pdf"):
        answers = "page-%s.txt" % fmt
        with open(answers, "w") as f:
            f.write(page_answers("plot." + fmt))
        pages[fmt] = {n: Command([b], answers, quiet) for n, b in binaries.items()}
        for n in binaries:
            check(pages[fmt][n], ["5000 points read in", "plot-file name:plot." + fmt], ["plot." + fmt])
        if gnuplot:
            pages[fmt]["ref"] = Command([gnuplot, "page-%s.gp" % fmt], "/dev/null", env)
            check(pages[fmt]["ref"], [], ["gnuplot-page." + fmt])
    return pages


def tape_materials(name):
    """The first record of a tape of tests/data/endf, and its materials (the
    lines of each up to its MEND record), without its end record."""
    with open(os.path.join(ENDF, name), "rb") as f:
        lines = f.read().split(b"\n")
    if lines[-1] == b"":
        lines.pop()
    lines = [l + b"\n" for l in lines]
    materials, cur = [], []
    for l in lines[1:-1]:
        cur.append(l)
        if l[66:75] == b"   0 0  0":
            materials.append(cur)
            cur = []
    return lines[0], materials


def write_tape(path, megabytes):
    """The materials of the whole tapes of tests/data/endf in their MAT order
    (H-1, the 14 of the ENDF/B-IV tape, Cd-110), again and again to the size
    asked for, numbered on in MAT order from 100: a tape of real materials,
    each with its own directory, in MAT order. Returns the size in bytes, the
    (MAT, MT) of the first MF 3 section and of the last material's last."""
    first_record, _ = tape_materials("jeff33_H1_sandy.endf")
    one_round = []
    for name in ("jeff33_H1_sandy.endf", "njoy_t404_endfb4_14mat.endf", "endfb81_n-048_Cd_110.endf"):
        one_round += tape_materials(name)[1]
    size, mat, first, last = len(first_record), 100, None, None
    with open(path, "wb") as out:
        out.write(first_record)
        while size < megabytes * 1000000:
            for material in one_round:
                number = b"%4d" % mat
                chunk = []
                for l in material:
                    if l[66:70] != b"   0":
                        l = l[:66] + number + l[70:]
                    chunk.append(l)
                    if l[70:72] == b" 3" and l[72:75] != b"  0":
                        last = (mat, int(l[72:75]))
                        first = first or last
                data = b"".join(chunk)
                out.write(data)
                size += len(data)
                mat += 1
        end = b" " * 66 + b"  -1 0  0\n"
        out.write(end)
        size += len(end)
    if mat > 9999:
        sys.exit("run.py: a tape of %d MB needs more than 9999 materials" % megabytes)
    return size, first, last


def endf_number(v):
    """An 11-column ENDF number: 7 digits and a one-digit exponent."""
    if v == 0:
        return " 0.000000+0"
    e = math.floor(math.log10(abs(v)))
    m = v / 10 ** e
    if round(abs(m), 6) >= 10:
        m, e = m / 10, e + 1
    return ("%.6f%s%d" % (m, "+" if e >= 0 else "-", abs(e))).rjust(11)


def write_points(path, points):
    """An ENDF-6 tape of one material whose MF 3 / MT 1 section has the points
    asked for, from 1.0E-5 eV to 2.0E7 eV, linear law."""
    def record(fields, mf, mt, mat=POINTS_MAT):
        return fields.ljust(66)[:66] + "%4d%2d%3d\n" % (mat, mf, mt)

    def integer(i):
        return str(i).rjust(11)
    n = endf_number
    s = [record(" pointwise tape made by the benchmark", 0, 0, 1)]
    s += [record(f, 1, 451) for f in (
        n(26056.0) + n(55.454) + integer(0) * 3 + integer(6),
        n(0.0) * 2 + integer(0) * 3 + integer(6),
        n(1.0) + n(2.0e7) + integer(0) * 2 + integer(10) + integer(8),
        n(293.6) + n(0.0) + integer(0) * 2 + integer(1) * 2,
        " 26-Fe- 56 BENCH      pointwise")]
    s += [record("", 1, 0), record("", 0, 0)]
    s.append(record(n(26056.0) + n(55.454) + integer(0) * 4, 3, 1))
    s.append(record(n(0.0) * 2 + integer(0) * 2 + integer(1) + integer(points), 3, 1))
    s.append(record(integer(points) + integer(2), 3, 1))
    e = [1.0e-5 * 2.0e12 ** (i / (points - 1)) for i in range(points)]
    for k in range(0, points, 3):
        s.append(record("".join(n(x) + n(3.0 + 8.0 / math.sqrt(x + 0.1) + 4.0 * (1.0 + math.sin(7.0 * math.log(x))))
                                for x in e[k:k + 3]), 3, 1))
    s += [record("", 3, 0), record("", 0, 0), record("", 0, 0, 0), record("", 0, 0, -1)]
    with open(path, "w") as f:
        f.write("".join(s))


class Command:
    """One program run as a whole process: stdin from a file, stdout and
    stderr to /dev/null, in the current directory."""

    def __init__(self, argv, stdin="/dev/null", env=None):
        self.argv = argv
        self.stdin = stdin
        self.env = env if env is not None else dict(os.environ)

    def run(self, argv=None):
        """Returns the wall time in seconds."""
        argv = argv or self.argv
        actions = [(os.POSIX_SPAWN_OPEN, 0, self.stdin, os.O_RDONLY, 0),
                   (os.POSIX_SPAWN_OPEN, 1, "/dev/null", os.O_WRONLY, 0),
                   (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0)]
        start = time.perf_counter()
        pid = os.posix_spawn(argv[0], argv, self.env, file_actions=actions)
        _, status, _ = os.wait4(pid, 0)
        wall = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit("run.py: %s exited with %d" % (" ".join(argv), code))
        return wall

    def peak_rss_kib(self, gnu_time):
        """The peak resident memory of one run, as GNU time reports it. A
        child of this Python process would count Python's own memory too, the
        kernel carrying the parent's peak over through fork and exec."""
        self.run([gnu_time, "-f", "%M", "-o", "rss.txt"] + self.argv)
        with open("rss.txt") as f:
            return int(f.read().split()[-1])


def check(command, expected, outputs=()):
    """One untimed run that must print every line part of expected and write
    every file of outputs: the figure is of the session it claims to be."""
    for f in outputs:
        if os.path.exists(f):
            os.remove(f)
    with open(command.stdin, "rb") as answers:
        out = subprocess.run(command.argv, stdin=answers, env=command.env, capture_output=True,
                             text=True, errors="replace").stdout
    missing = [e for e in expected if e not in out] + [f for f in outputs if not os.path.exists(f)]
    if missing:
        sys.exit("run.py: %s < %s did not give %s" % (command.argv[0], command.stdin, missing))


def interleaved(commands, rounds, warmup):
    """Runs the named commands in turn, the order turned by one each round.
    Returns {name: [wall seconds of each counted round]}."""
    names = list(commands)
    got = {n: [] for n in names}
    for r in range(warmup + rounds):
        k = r % len(names)
        for n in names[k:] + names[:k]:
            wall = commands[n].run()
            if r >= warmup:
                got[n].append(wall)
    return got


def peak_rss_mib(commands, rounds, gnu_time):
    """{name: median peak RSS in MiB}, or {} without GNU time."""
    if gnu_time is None:
        return {}
    return {n: statistics.median(c.peak_rss_kib(gnu_time) for _ in range(rounds)) / 1024.0
            for n, c in commands.items()}


def median_ratio(runs, ref):
    return statistics.median(a / b for a, b in zip(runs, ref))


def redraw_ms(benches, rounds, quick):
    """{name: {benchmark: median ms}} of the screen redraw benchmarks of each
    bench_curves, run in turn once per round; the time quoted is the time on
    the processor (the drawing is single-threaded: the time on one core)."""
    times = {n: {} for n in benches}
    for _ in range(rounds):
        for n, bench in benches.items():
            out = subprocess.run(
                [bench, "--benchmark_filter=BM_Screen", "--benchmark_format=json",
                 "--benchmark_min_time=%s" % ("0.001" if quick else "0.2")],
                check=True, capture_output=True, text=True).stdout
            for b in json.loads(out)["benchmarks"]:
                assert b["time_unit"] == "ms", b["time_unit"]
                times[n].setdefault(b["name"], []).append(b["cpu_time"])
    return {n: {b: statistics.median(t) for b, t in got.items()} for n, got in times.items()}


def bench_curves_of(vanto):
    """bench_curves of the build tree the binary lies in (BUILD/bin/vanto)."""
    path = os.path.join(os.path.dirname(os.path.dirname(vanto)), "bench", "bench_curves")
    return path if os.access(path, os.X_OK) else None


def page_rows(got_pages, binaries, ratio_cell, gnuplot):
    """The rows of the page sessions: (figure, goal, cells, reference)."""
    goals = {"png": ("PNG page session / gnuplot pngcairo", "<= 0.35"),
             "pdf": ("PDF page session / gnuplot pdfcairo", "<= 0.45")}
    return [(goals[fmt][0], goals[fmt][1], {n: ratio_cell(got, n) for n in binaries},
             ms(statistics.median(got["ref"])) if gnuplot else "no gnuplot")
            for fmt, got in got_pages.items()]


def machine():
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%d processors (%d usable), %s" % (os.cpu_count(), len(os.sched_getaffinity(0)), model)


def ms(seconds):
    return "%.1f ms" % (seconds * 1000.0)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--vanto", default=os.path.join(TOP, "build", "bin", "vanto"),
                    help="the VANTO binary (default: build/bin/vanto)")
    ap.add_argument("--vs", metavar="OTHER_BIN", help="a second VANTO binary, measured alongside")
    ap.add_argument("-n", type=int, default=15, help="counted rounds (default 15)")
    ap.add_argument("--tape-mb", default="55,500", help="the two tape sizes in MB (default 55,500)")
    ap.add_argument("--quick", action="store_true",
                    help="one round, no warm-up, tapes of 1 and 3 MB, 20000 points: checks that it runs")
    a = ap.parse_args()
    sizes = [int(v) for v in a.tape_mb.split(",")]
    rounds, warmup, tape_mbs, points = ((1, 0, [1, 3], 20000) if a.quick else
                                        (max(1, a.n), 1, sizes, 1000000))

    binaries = {"this": os.path.abspath(a.vanto)}
    if a.vs:
        binaries["other"] = os.path.abspath(a.vs)
    for b in binaries.values():
        if not os.access(b, os.X_OK):
            sys.exit("run.py: no VANTO binary at %s (build first, or give --vanto)" % b)
    gnuplot = shutil.which("gnuplot")
    if gnuplot:
        check_gnuplot(gnuplot)
    cat = shutil.which("cat")
    gnu_time = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None

    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    quiet = dict(env, VANTO_SCREEN="none")
    png = dict(env, VANTO_SCREEN="png:screen.png")

    work = tempfile.mkdtemp(prefix="vanto-bench-")
    here = os.getcwd()
    try:
        os.chdir(work)
        scripts = gnuplot_scripts(write_spectrum("spectrum.dat"))
        tapes = []  # (file, bytes, first, last) of the small and the big tape
        for k, mb in enumerate(tape_mbs):
            name = "tape%d.endf" % k
            size, first, last = write_tape(name, mb)
            tapes.append((name, size, first, last))
        write_points("points.endf", points)
        write_added_curves()
        texts = [("session.txt", SESSION_ANSWERS), ("plot.gp", scripts["session"]),
                 ("page-png.gp", scripts["png"]), ("page-pdf.gp", scripts["pdf"]),
                 ("points.txt", POINTS_ANSWERS)]
        for k, (name, _, first, last) in enumerate(tapes):
            texts += [("last%d.txt" % k, tape_answers(name, *last)), ("first%d.txt" % k, tape_answers(name, *first))]
        for name, text in texts:
            with open(name, "w") as f:
                f.write(text)

        start = {n: Command([b], "/dev/null", quiet) for n, b in binaries.items()}
        start["ref"] = Command(["/bin/true"], "/dev/null", quiet)
        session = {n: Command([b], "session.txt", png) for n, b in binaries.items()}
        if gnuplot:
            session["ref"] = Command([gnuplot, "plot.gp"], "/dev/null", env)
        last_of = []  # the last section of each tape, against cat of it
        for k, (name, _, _, last) in enumerate(tapes):
            group = {n: Command([b], "last%d.txt" % k, quiet) for n, b in binaries.items()}
            group["ref"] = Command([cat, name], "/dev/null", env)
            last_of.append(group)
        big = len(tapes) - 1
        first_of = {n: Command([b], "first%d.txt" % big, quiet) for n, b in binaries.items()}
        many = dict(quiet, VANTO_MAX_POINTS="1000000")
        points_session = {n: Command([b], "points.txt", many) for n, b in binaries.items()}
        adds = {n: Command([b], "adds.txt", quiet) for n, b in binaries.items()}

        for n in binaries:
            check(session[n], ["5000 points read in", "plot-file name:COM1"],
                  ["screen.png", "COM1"])
            for k, (_, _, first, last) in enumerate(tapes):
                check(last_of[k][n], ["found: MAT=%4d" % last[0], "found: MT=%4d" % last[1]])
            check(first_of[n], ["found: MAT=%4d" % tapes[big][2][0], "found: MT=%4d" % tapes[big][2][1]])
            check(points_session[n], [" number of values read in: %d" % points])
            check_adds(adds[n])
        if gnuplot:
            check(session["ref"], [], ["gnuplot.png", "gnuplot.hpgl"])
        pages = page_commands(binaries, gnuplot, env, quiet)

        got_start = interleaved(start, rounds, warmup)
        got_session = interleaved(session, rounds, warmup)
        got_pages = {fmt: interleaved(c, rounds, warmup) for fmt, c in pages.items()}
        got_last = [interleaved(group, rounds, warmup) for group in last_of]
        got_first = interleaved(first_of, rounds, warmup)
        got_points = interleaved(points_session, rounds, warmup)
        got_adds = interleaved(adds, rounds, warmup)
        rss = peak_rss_mib(session, min(rounds, 5), gnu_time)
        benches = {n: bench_curves_of(b) for n, b in binaries.items()}
        redraw = redraw_ms({n: b for n, b in benches.items() if b}, rounds, a.quick)
    finally:
        os.chdir(here)
        shutil.rmtree(work, ignore_errors=True)

    def ratio_cell(got, n):
        if "ref" not in got:
            return ms(statistics.median(got[n]))
        return "%.2f (%s)" % (median_ratio(got[n], got["ref"]), ms(statistics.median(got[n])))

    def share_cell(got, n):
        """The time, and as a share of the other binary's (medians of ratios)."""
        cell = ms(statistics.median(got[n]))
        if n != "other" and "other" in got:
            cell = "%.2f of other (%s)" % (median_ratio(got[n], got["other"]), cell)
        return cell

    def redraw_cell(n, name):
        r = redraw.get(n, {})
        return "%.1f" % r[name] if name in r else "not built"

    rows = [
        ("start to first prompt / /bin/true", "<= 2",
         {n: ratio_cell(got_start, n) for n in binaries}, ms(statistics.median(got_start["ref"]))),
        ("scripted session / gnuplot (PNG + HP-GL)", "<= 0.15",
         {n: ratio_cell(got_session, n) for n in binaries},
         ms(statistics.median(got_session["ref"])) if gnuplot else "no gnuplot"),
    ] + page_rows(got_pages, binaries, ratio_cell, gnuplot) + [
        ("last section of a %.0f MB tape / cat" % (size / 1e6), goal,
         {n: ratio_cell(got_last[k], n) for n in binaries}, ms(statistics.median(got_last[k]["ref"])))
        for k, ((_, size, _, _), goal) in enumerate(zip(tapes, ["<= 0.5", "<= 0.3"]))
    ] + [
        ("first section of the %.0f MB tape" % (tapes[big][1] / 1e6), "<= other",
         {n: share_cell(got_first, n) for n in binaries}, ""),
        ("ENDF session of %d points" % points, "<= 0.5 of other",
         {n: share_cell(got_points, n) for n in binaries}, ""),
        ("%d curves of 5000 points added one by one" % ADDED_CURVES, "<= 150 ms",
         {n: ms(statistics.median(got_adds[n])) for n in binaries}, ""),
        ("screen redraw 50 x 5000, histogram (ms)", "<= 3",
         {n: redraw_cell(n, "BM_ScreenHistogram") for n in binaries}, ""),
        ("screen redraw 50 x 5000, line (ms)", "<= 3",
         {n: redraw_cell(n, "BM_ScreenLine") for n in binaries}, ""),
        ("screen redraw 50 x 5000, histogram, log-log (ms)", "<= 3",
         {n: redraw_cell(n, "BM_ScreenHistogramLogLog") for n in binaries}, ""),
        ("screen redraw 50 x 5000, line, log-log (ms)", "<= 3",
         {n: redraw_cell(n, "BM_ScreenLineLogLog") for n in binaries}, ""),
        ("peak RSS of the scripted session (MiB)", "<= 6",
         {n: "%.1f" % rss[n] if n in rss else "no GNU time" for n in binaries},
         "%.1f (gnuplot)" % rss["ref"] if "ref" in rss else "-"),
    ]
    head = ["figure", "goal"] + list(binaries) + ["reference"]
    table = [head] + [[f, g] + [cells[n] for n in binaries] + [ref] for f, g, cells, ref in rows]
    widths = [max(len(r[i]) for r in table) for i in range(len(head))]
    for r in table:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    print()
    for n, b in binaries.items():
        print("%s: %s" % (n, b))
    print("medians of %d interleaved round(s)%s; %s" %
          (rounds, " after 1 of warm-up" if warmup else "", machine()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
