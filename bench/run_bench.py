#!/usr/bin/env python3
"""Speed and memory of the program on generated logs, against `wc -l`.

Builds a Release program in its own build directory (tests off), generates
CQ-WW logs of 1,000, 4,000, 16,000 and 27,575 distinct calls (gen_log.py,
seed 1), and runs the program on each in a working directory that holds the
real country file as CTY.DAT. Each run is timed from start to exit (wall
time), alternating with `wc -l` over the same log and country file, so both
see the same machine state. Per log it prints the QSO lines, the median wall
time, nanoseconds per QSO line, the peak resident set of the program (from
/usr/bin/time, in a separate run), the median `wc -l` time and the ratio of
the two medians; one more row runs a log
of one contact, where loading the country file is nearly all the work,
against `wc -l` on the country file alone. With --floods it also times the
two flooded inputs of gen_flood.py against random inputs of the same size.

The output is Markdown: a table to paste into the README, then the targets.

    bench/run_bench.py                  # the whole table, 11 runs per row
    bench/run_bench.py --sizes 1000 --runs 3    # a quick check
    bench/run_bench.py --floods --flood-runs 3
    bench/run_bench.py --exe path/to/quorvel    # measure a given binary
"""

import argparse
import os
import platform
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import gen_flood  # noqa: E402
import gen_log  # noqa: E402

DEFAULT_SIZES = (1000, 4000, 16000, 27575)
FULL_CAPACITY = gen_log.MAX_CALLS

# What the program must reach, by this script.
TARGET_FULL_RATIO = 5.0  # full-capacity log against `wc -l`
TARGET_NS_GROWTH = 1.5  # ns per line at full capacity over 1,000 calls
TARGET_RSS_MIB = 16.0
TARGET_ONE_RATIO = 3.0  # one contact against `wc -l` on the country file
TARGET_FLOOD_RATIO = 3.0  # flooded input against a random one


def note(text):
    print(text, file=sys.stderr, flush=True)


def build_release(build_dir):
    """Configures and builds the program; returns its path."""
    note(f"building Release in {build_dir}")
    for cmd in (["cmake", "-S", TOP, "-B", build_dir,
                 "-DCMAKE_BUILD_TYPE=Release", "-DQUORVEL_TESTS=OFF"],
                ["cmake", "--build", build_dir, "--target", "quorvel",
                 "-j6"]):
        r = subprocess.run(cmd, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True)
        if r.returncode != 0:
            sys.stderr.write(r.stdout)
            sys.exit(f"build failed: {' '.join(cmd)}")
    return os.path.join(build_dir, "quorvel")


class Run:
    """One run of a command in a directory."""

    def __init__(self, argv, cwd, console=os.devnull):
        self.argv = argv
        self.cwd = cwd
        self.console = console

    def __call__(self, argv=None):
        """Wall and CPU (user and system) nanoseconds of the run; exits on a
        status other than 0."""
        argv = argv or self.argv
        os.chdir(self.cwd)
        actions = [(os.POSIX_SPAWN_OPEN, 1, self.console,
                    os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
                   (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
        start = time.perf_counter_ns()
        pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
        _, status, usage = os.wait4(pid, 0)
        wall = time.perf_counter_ns() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(argv)} in {self.cwd}: exit status {code}")
        return wall, round((usage.ru_utime + usage.ru_stime) * 1e9)

    def peak_kib(self, time_tool):
        """Peak resident set of the command in KiB, or None without
        /usr/bin/time. A child of this script cannot tell it: the kernel
        counts the memory of the process that spawned it, this script's,
        up to its exec. /usr/bin/time forks from a small image."""
        if time_tool is None:
            self()
            return None
        out = os.path.join(self.cwd, "peak-rss.txt")
        self([time_tool, "-f", "%M", "-o", out] + self.argv)
        with open(out) as f:
            return int(f.read().split()[-1])


def measure_pair(first, second, runs, warm_up=True):
    """Runs the two commands alternately, after one untimed run of each
    unless `warm_up` is off. Returns the median wall ns of each and the
    median CPU ns of the first."""
    walls = ([], [])
    cpu = []
    if warm_up:
        first()
        second()
    for _ in range(runs):
        for i, run in enumerate((first, second)):
            wall, used = run()
            walls[i].append(wall)
            if i == 0:
                cpu.append(used)
    return (statistics.median(walls[0]), statistics.median(walls[1]),
            statistics.median(cpu))


def check_report(workdir, console, report, expect):
    """The run must have read every line and written the whole report."""
    with open(os.path.join(workdir, console), encoding="latin-1") as f:
        text = f.read()
    want = f"\nProcessing QSO number {expect['lines']}\n\nDone\n"
    if not text.endswith(want):
        sys.exit(f"{workdir}: the run did not reach its report")
    with open(os.path.join(workdir, report), encoding="latin-1") as f:
        body = f.read()
    gross = f"Gross QSOs={expect['lines']}"
    if gross not in body:
        sys.exit(f"{workdir}: the report lacks '{gross}'")


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def qso_lines(data):
    return sum(1 for line in data.split(b"\n") if line.startswith(b"QSO:"))


def fmt_int(n):
    return f"{n:,}"


def plural(n, word):
    return f"{n} {word}" + ("" if n == 1 else "s")


def fmt_rss(kib):
    return "n/a" if kib is None else f"{kib / 1024:.1f}"


def fmt_ms(ns):
    ms = ns / 1e6
    if ms >= 1000:
        return f"{ms:,.0f}"
    return f"{ms:.1f}" if ms >= 10 else f"{ms:.2f}"


def size_rows(exe, wc, time_tool, workdir, sizes, runs, seed, cty):
    rows = []
    shutil.copyfile(cty, os.path.join(workdir, "CTY.DAT"))
    for calls in sizes:
        note(f"CQ-WW log of {calls:,} distinct calls")
        data, summary = gen_log.generate("CQ-WW", calls, seed=seed,
                                         cty_path=cty)
        name = f"cqww-{calls}.log"
        write(os.path.join(workdir, name), data)
        check = Run([exe, name, name + ".report"], workdir,
                    os.path.join(workdir, name + ".console"))
        p_rss = check.peak_kib(time_tool)
        check_report(workdir, name + ".console", name + ".report", summary)
        prog = Run([exe, name, name + ".report"], workdir)
        count = Run([wc, "-l", name, "CTY.DAT"], workdir)
        p_ns, w_ns, cpu_ns = measure_pair(prog, count, runs)
        rows.append({"label": "CQ-WW", "calls": calls,
                     "lines": qso_lines(data), "bytes": len(data),
                     "ns": p_ns, "cpu_ns": cpu_ns, "rss": p_rss,
                     "wc_ns": w_ns})

    note("one contact with the real country file")
    data, summary = gen_log.generate("CQ-WW", 1, seed=seed, cty_path=cty,
                                     lines_per_call=1)
    write(os.path.join(workdir, "one.log"), data)
    check = Run([exe, "one.log", "one.report"], workdir,
                os.path.join(workdir, "one.console"))
    p_rss = check.peak_kib(time_tool)
    check_report(workdir, "one.console", "one.report", summary)
    prog = Run([exe, "one.log", "one.report"], workdir)
    count = Run([wc, "-l", "CTY.DAT"], workdir)
    p_ns, w_ns, cpu_ns = measure_pair(prog, count, runs)
    rows.append({"label": "CQ-WW, one contact", "calls": 1,
                 "lines": qso_lines(data), "bytes": len(data), "ns": p_ns,
                 "cpu_ns": cpu_ns, "rss": p_rss, "wc_ns": w_ns, "one": True})
    return rows


def console(directory):
    return os.path.join(directory, "console")


def flood_rows(exe, workdir, entries, calls, runs, seed, bits, cty):
    """The flooded inputs against random ones, without a warm-up run: a
    flooded run today takes long enough to make one pointless."""
    rows = []
    one, _ = gen_log.generate("CQ-WW", 1, seed=seed, cty_path=cty,
                              lines_per_call=1)
    dirs = {}
    for flooded in (True, False):
        tag = "flooded" if flooded else "random"
        note(f"{tag} country file of {entries:,} entries")
        d = os.path.join(workdir, f"country-{tag}")
        os.makedirs(d, exist_ok=True)
        write(os.path.join(d, "CTY.DAT"),
              gen_flood.generate("country", entries, flooded, bits, seed))
        write(os.path.join(d, "one.log"), one)
        dirs[flooded] = d
    f_ns, r_ns, _ = measure_pair(
        Run([exe, "one.log", "one.report"], dirs[True], console(dirs[True])),
        Run([exe, "one.log", "one.report"], dirs[False],
            console(dirs[False])), runs, False)
    for d in dirs.values():
        check_report(d, "console", "one.report", {"lines": 1})
    rows.append({"label": "Country file of one country (one-contact CQ-WW "
                 "log)", "size": f"{entries:,} entries", "flood_ns": f_ns,
                 "random_ns": r_ns})

    for flooded in (True, False):
        tag = "flooded" if flooded else "random"
        note(f"{tag} CQ-WPX log of {calls:,} distinct calls")
        d = os.path.join(workdir, f"log-{tag}")
        os.makedirs(d, exist_ok=True)
        write(os.path.join(d, "wpx.log"),
              gen_flood.generate("log", calls, flooded, bits, seed))
        dirs[flooded] = d
    f_ns, r_ns, _ = measure_pair(
        Run([exe, "wpx.log", "wpx.report"], dirs[True], console(dirs[True])),
        Run([exe, "wpx.log", "wpx.report"], dirs[False],
            console(dirs[False])), runs, False)
    # The last line fills the dupe sheet; the report must still be written.
    for d in dirs.values():
        check_report(d, "console", "wpx.report", {"lines": calls})
    rows.append({"label": "CQ-WPX log, each call once (dupe sheet)",
                 "size": f"{calls:,} calls", "flood_ns": f_ns,
                 "random_ns": r_ns})
    return rows


def machine():
    model = platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{model}, {os.cpu_count()} CPUs, Linux {platform.release()}"


def print_tables(exe, rows, floods, runs, flood_runs):
    print(f"Program: `{exe}`; {machine()}.")
    if rows:
        print(f"Median wall time of {plural(runs, 'run')}, each beside a run "
              "of `wc -l` over the same log and country file.")
        print()
        print("| Log | Distinct calls | QSO lines | Log bytes | Median ms | "
              "CPU ms | ns per QSO line | Peak RSS MiB | `wc -l` ms | Ratio "
              "to `wc -l` |")
        print("|---|--:|--:|--:|--:|--:|--:|--:|--:|--:|")
        for r in rows:
            per_line = "" if r.get("one") else f"{r['ns'] / r['lines']:,.0f}"
            wc_note = " (country file)" if r.get("one") else ""
            print(f"| {r['label']} | {fmt_int(r['calls'])} | "
                  f"{fmt_int(r['lines'])} | {fmt_int(r['bytes'])} | "
                  f"{fmt_ms(r['ns'])} | {fmt_ms(r['cpu_ns'])} | {per_line} | "
                  f"{fmt_rss(r['rss'])} | {fmt_ms(r['wc_ns'])}{wc_note} | "
                  f"{r['ns'] / r['wc_ns']:.1f} |")
    if floods:
        print()
        print("Flooded inputs: median wall time of "
              f"{plural(flood_runs, 'run')}, flooded and random runs "
              "alternating.")
        print()
        print("| Input | Size | Flooded ms | Random ms | Ratio |")
        print("|---|--:|--:|--:|--:|")
        for r in floods:
            print(f"| {r['label']} | {r['size']} | {fmt_ms(r['flood_ns'])} | "
                  f"{fmt_ms(r['random_ns'])} | "
                  f"{r['flood_ns'] / r['random_ns']:.1f} |")
    print_targets(rows, floods)


def print_targets(rows, floods):
    lines = []

    def verdict(ok):
        return "met" if ok else "NOT met"

    by_calls = {r["calls"]: r for r in rows if not r.get("one")}
    full = by_calls.get(FULL_CAPACITY)
    if full:
        ratio = full["ns"] / full["wc_ns"]
        lines.append(f"full-capacity log at most {TARGET_FULL_RATIO:g} times "
                     f"`wc -l`: {ratio:.1f} "
                     f"({verdict(ratio <= TARGET_FULL_RATIO)})")
    if full and 1000 in by_calls:
        small = by_calls[1000]
        growth = (full["ns"] / full["lines"]) / (small["ns"] / small["lines"])
        lines.append(f"ns per QSO line at full capacity at most "
                     f"{TARGET_NS_GROWTH:g} times the figure at 1,000 calls: "
                     f"{growth:.2f} ({verdict(growth <= TARGET_NS_GROWTH)})")
    if rows and all(r["rss"] is not None for r in rows):
        peak = max(r["rss"] for r in rows) / 1024
        lines.append(f"peak RSS under {TARGET_RSS_MIB:g} MiB: {peak:.1f} MiB "
                     f"({verdict(peak < TARGET_RSS_MIB)})")
    for r in rows:
        if r.get("one"):
            ratio = r["ns"] / r["wc_ns"]
            lines.append(f"one contact at most {TARGET_ONE_RATIO:g} times "
                         f"`wc -l` on the country file: {ratio:.1f} "
                         f"({verdict(ratio <= TARGET_ONE_RATIO)})")
    for r in floods:
        ratio = r["flood_ns"] / r["random_ns"]
        lines.append(f"{r['label']}, flooded within {TARGET_FLOOD_RATIO:g} "
                     f"times random: {ratio:.1f} "
                     f"({verdict(ratio <= TARGET_FLOOD_RATIO)})")
    if lines:
        print()
        print("Targets:")
        print()
        for line in lines:
            print(f"- {line}")


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)),
                   help="distinct calls of the CQ-WW logs, comma-separated "
                   "(default 1000,4000,16000,27575)")
    p.add_argument("--runs", type=int, default=11,
                   help="timed runs per row (default 11)")
    p.add_argument("--exe", help="measure this program instead of building")
    p.add_argument("--build-dir", default=os.path.join(TOP, "build-perf"))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--cty", default=gen_log.CTY_DAT)
    p.add_argument("--floods", action="store_true",
                   help="also time the flooded inputs against random ones")
    p.add_argument("--only-floods", action="store_true",
                   help="time the flooded inputs only")
    p.add_argument("--flood-entries", type=int, default=99000,
                   help="country file entries (default 99,000)")
    p.add_argument("--flood-calls", type=int,
                   default=gen_flood.DUPE_SHEET_CAPACITY,
                   help="distinct calls of the flooded log (default 27,576)")
    p.add_argument("--flood-runs", type=int, default=3,
                   help="timed runs per flooded input (default 3)")
    p.add_argument("--keep", metavar="DIR",
                   help="generate into DIR and keep the files")
    a = p.parse_args(argv)

    sizes = [int(s) for s in a.sizes.split(",") if s.strip()]
    for s in sizes:
        if not 1 <= s <= FULL_CAPACITY:
            p.error(f"sizes must be 1 to {FULL_CAPACITY}")
    if not 1 <= a.flood_calls <= gen_flood.DUPE_SHEET_CAPACITY:
        p.error("--flood-calls must be 1 to "
                f"{gen_flood.DUPE_SHEET_CAPACITY}")
    if a.runs < 1 or a.flood_runs < 1:
        p.error("--runs and --flood-runs must be at least 1")
    if not os.path.isfile(a.cty):
        p.error(f"no country file at {a.cty} (apt-get install "
                "hamradio-files)")
    exe = os.path.abspath(a.exe) if a.exe else build_release(a.build_dir)
    wc = shutil.which("wc")
    if wc is None:
        p.error("wc not found")
    time_tool = "/usr/bin/time"
    if not os.access(time_tool, os.X_OK):
        time_tool = None
    if time_tool is None:
        note("no /usr/bin/time (apt-get install time): peak RSS not measured")

    here = os.getcwd()
    workdir = a.keep or tempfile.mkdtemp(prefix="quorvel-bench-")
    os.makedirs(workdir, exist_ok=True)
    workdir = os.path.abspath(workdir)
    try:
        rows = [] if a.only_floods else size_rows(
            exe, wc, time_tool, workdir, sizes, a.runs, a.seed, a.cty)
        floods = []
        if a.floods or a.only_floods:
            floods = flood_rows(exe, workdir, a.flood_entries, a.flood_calls,
                                a.flood_runs, a.seed, gen_flood.DEFAULT_BITS,
                                a.cty)
    finally:
        os.chdir(here)
        if not a.keep:
            shutil.rmtree(workdir, ignore_errors=True)
    print_tables(exe, rows, floods, a.runs, a.flood_runs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
