#!/usr/bin/env python3
"""Runs the program over generated logs of every contest and checks them.

For each of the fourteen contests, at several sizes and in the variants that
take other paths (multi-two, RTTY, CR LF, the DX side of ARRL-DX, a one-mode
ARRL-10), the log is generated and run through the program in a working
directory with the real country file. Each run must end with status 0 after
reading every QSO line, with no format error, and its report must count what
the generator made: gross, dupe and net contacts and distinct calls. The
generator must also give the same bytes again for the same seed and other
bytes for another one.

    bench/check_gen.py                      # builds Release first
    bench/check_gen.py --exe build/quorvel --sizes 1,300
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # no __pycache__ in the source tree

import gen_log  # noqa: E402
import run_bench  # noqa: E402

DEFAULT_SIZES = (1, 40, 3000, gen_log.MAX_CALLS)

# Variants beside each contest's plain log: (contest, options).
VARIANTS = (
    ("CQ-WW", {"mode": "RY"}),
    ("CQ-WW", {"mode": "PH", "operator": "multi-two"}),
    ("CQ-WW", {"crlf": True}),
    ("CQ-WPX", {"mode": "RY", "operator": "multi-two"}),
    ("NAQP", {"operator": "multi-two"}),
    ("NAQP", {"mode": "PH", "crlf": True}),
    ("NA-SPRINT", {"mode": "PH"}),
    ("ARRL-DX", {"dx_side": True}),
    ("ARRL-DX", {"mode": "PH", "operator": "multi-one"}),
    ("ARRL-10", {"mode": "CW"}),
    ("ARRL-SS", {"mode": "PH"}),
    ("IARU-HF", {"operator": "multi-two"}),
    ("FIELD-DAY", {"crlf": True}),
)

# Console texts of a run that stopped early or read a line wrongly.
TROUBLE = ("expected in position", "out of sequence", "longer than",
           "Sorry, QSO capacity", "does not support", "does not contain")


def check_run(exe, workdir, contest, calls, seed, options):
    data, summary = gen_log.generate(contest, calls, seed=seed, **options)
    again, _ = gen_log.generate(contest, calls, seed=seed, **options)
    if data != again:
        return "the same seed gave other bytes"
    if calls > 1:
        other, _ = gen_log.generate(contest, calls, seed=seed + 1, **options)
        if other == data:
            return "another seed gave the same bytes"
    with open(os.path.join(workdir, "log"), "wb") as f:
        f.write(data)
    r = subprocess.run([exe, "log", "report"], cwd=workdir,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    console = r.stdout.decode("latin-1")
    if r.returncode != 0:
        return f"exit status {r.returncode}"
    for text in TROUBLE:
        if text in console:
            return f"console says '{text}'"
    if not console.endswith(
            f"\nProcessing QSO number {summary['lines']}\n\nDone\n"):
        return "the run did not read every line"
    with open(os.path.join(workdir, "report"), encoding="latin-1") as f:
        report = f.read()
    if "Exchange missing" in report:
        return "a line lost its exchange"
    m = re.search(r"Gross QSOs=(\d+) +Dupes=(\d+) +Net QSOs=(\d+)", report)
    u = re.search(r"Unique callsigns worked = (\d+)", report)
    if not m or not u:
        return "the report lacks its counts"
    got = tuple(int(x) for x in m.groups()) + (int(u.group(1)),)
    want = (summary["lines"], summary["dupes"],
            summary["new"] + summary["repeats"], summary["new"])
    if got != want:
        return f"report counts {got}, generator made {want}"
    return None


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--exe", help="the program (default: build Release)")
    p.add_argument("--build-dir", default=os.path.join(run_bench.TOP,
                                                       "build-perf"))
    p.add_argument("--sizes", default=",".join(map(str, DEFAULT_SIZES)))
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--cty", default=gen_log.CTY_DAT)
    a = p.parse_args(argv)
    sizes = [int(s) for s in a.sizes.split(",") if s.strip()]
    exe = (os.path.abspath(a.exe) if a.exe
           else run_bench.build_release(a.build_dir))

    cases = [(c, {}) for c in sorted(gen_log.CONTESTS)] + list(VARIANTS)
    failures = 0
    workdir = tempfile.mkdtemp(prefix="quorvel-check-")
    try:
        shutil.copyfile(a.cty, os.path.join(workdir, "CTY.DAT"))
        for contest, options in cases:
            for calls in sizes:
                options = dict(options, cty_path=a.cty)
                problem = check_run(exe, workdir, contest, calls, a.seed,
                                    options)
                shown = {k: v for k, v in options.items() if k != "cty_path"}
                label = f"{contest} {calls} {shown or ''}".rstrip()
                print(f"{'ok  ' if problem is None else 'FAIL'} {label}"
                      f"{'' if problem is None else ': ' + problem}",
                      flush=True)
                failures += problem is not None
    finally:
        shutil.rmtree(workdir, ignore_errors=True)
    print(f"{len(cases) * len(sizes) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
