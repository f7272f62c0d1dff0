#!/usr/bin/env python3
"""Speed of a batch: logs per second of `quorvel --batch`, one log at a time
against one per core.

Builds a Release program in build-perf/ (tests off) unless --exe names one,
generates --per-contest logs of each of the fourteen contests with gen_log.py
in a temporary folder (each log's number of distinct calls drawn from 20 to
3,000, evenly on a log scale, from a fixed seed: many small logs and a few
big ones, as a sponsor receives them), and times whole batches over the real
logs of ../shared/realdata and over the generated logs, in a working
directory that holds the real country file as CTY.DAT. Every --jobs value
runs --runs times after one untimed run; the table shows the median wall
time, logs per second and the speed-up over --jobs 1. Every generated log
must come out with status 0 in the batch's summary, and the reports of the
first and the last --jobs value must be the same bytes.

The output is Markdown: a table to paste into the README.

    bench/run_batch_bench.py                        # the README's table
    bench/run_batch_bench.py --per-contest 20 --runs 1   # a quick check
    bench/run_batch_bench.py --jobs 1,2,4,8,15      # a sweep of --jobs
    bench/run_batch_bench.py --exe build/quorvel --keep /tmp/logs
"""

import argparse
import csv
import filecmp
import glob
import math
import multiprocessing
import os
import platform
import random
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

import gen_log  # noqa: E402
from run_bench import build_release, note  # noqa: E402

REAL_DATA = os.path.join(TOP, "..", "shared", "realdata")
FEWEST_CALLS = 20
MOST_CALLS = 3000
SEED = 13


def plan(per_contest):
    """(contest, calls, seed, file name) of every log to generate."""
    rng = random.Random(SEED)
    jobs = []
    for contest in sorted(gen_log.CONTESTS):
        for i in range(per_contest):
            calls = round(math.exp(rng.uniform(math.log(FEWEST_CALLS),
                                               math.log(MOST_CALLS))))
            jobs.append((contest, calls, i + 1, f"{contest}-{i + 1:04d}.log"))
    return jobs


def generate_one(job_and_dir):
    (contest, calls, seed, name), folder = job_and_dir
    path = os.path.join(folder, name)
    if not os.path.exists(path):
        data, _ = gen_log.generate(contest, calls, seed)
        with open(path + ".part", "wb") as f:
            f.write(data)
        os.replace(path + ".part", path)
    return path


def generate(per_contest, folder):
    os.makedirs(folder, exist_ok=True)
    jobs = plan(per_contest)
    note(f"generating {len(jobs)} logs in {folder}")
    with multiprocessing.Pool() as pool:
        return pool.map(generate_one, [(j, folder) for j in jobs],
                        chunksize=8)


def real_logs():
    logs = sorted(p for p in glob.glob(os.path.join(REAL_DATA, "*", "*"))
                  if os.path.isfile(p))
    return logs


def run_batch(exe, workdir, logs, jobs, outdir):
    """Wall seconds of one batch, and its exit status."""
    shutil.rmtree(os.path.join(workdir, outdir), ignore_errors=True)
    argv = [exe, "--batch", outdir, "--jobs", str(jobs), "--"] + logs
    start = time.perf_counter()
    r = subprocess.run(argv, cwd=workdir, stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    if r.stderr:
        sys.exit(f"the batch wrote on standard error: {r.stderr[:400]!r}")
    return wall, r.returncode


def statuses(workdir, outdir):
    with open(os.path.join(workdir, outdir, "summary.csv"),
              newline="", encoding="utf-8") as f:
        return [row["status"] for row in csv.DictReader(f)]


def same_reports(workdir, a, b):
    """Whether two batch folders hold the same files, byte for byte."""
    names = sorted(os.listdir(os.path.join(workdir, a)))
    if names != sorted(os.listdir(os.path.join(workdir, b))):
        return False
    _, mismatch, errors = filecmp.cmpfiles(os.path.join(workdir, a),
                                           os.path.join(workdir, b), names,
                                           shallow=False)
    return not mismatch and not errors


def measure(exe, workdir, name, logs, jobs_list, runs, all_good):
    rows = []
    base = None
    for jobs in jobs_list:
        outdir = f"out-{name}-{jobs}"
        run_batch(exe, workdir, logs, jobs, outdir)  # untimed
        walls = []
        for _ in range(runs):
            wall, status = run_batch(exe, workdir, logs, jobs, outdir)
            walls.append(wall)
        if all_good and set(statuses(workdir, outdir)) != {"0"}:
            sys.exit(f"{name}: a log of the batch did not end with status 0")
        if not all_good and status not in (0, 1, 2):
            sys.exit(f"{name}: the batch ended with status {status}")
        median = statistics.median(walls)
        base = base or median
        rows.append((name, len(logs), jobs, median, len(logs) / median,
                     base / median))
        note(f"{name} --jobs {jobs}: {median:.3f} s")
    first = f"out-{name}-{jobs_list[0]}"
    last = f"out-{name}-{jobs_list[-1]}"
    if not same_reports(workdir, first, last):
        sys.exit(f"{name}: the outputs of --jobs {jobs_list[0]} and "
                 f"{jobs_list[-1]} differ")
    return rows


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--exe", help="measure this program (default: a Release "
                   "build in build-perf/)")
    p.add_argument("--per-contest", type=int, default=1000,
                   help="generated logs of each contest (default 1000)")
    p.add_argument("--jobs", help="--jobs values, comma-separated "
                   "(default: 1 and the number of cores)")
    p.add_argument("--runs", type=int, default=3,
                   help="timed runs per --jobs value (default 3)")
    p.add_argument("--keep", help="generate the logs into this folder and "
                   "keep them (a later run takes those that are there)")
    a = p.parse_args()

    cores = os.cpu_count() or 1
    jobs_list = ([int(j) for j in a.jobs.split(",")] if a.jobs
                 else sorted({1, cores}))
    exe = os.path.abspath(a.exe or build_release(os.path.join(TOP,
                                                              "build-perf")))
    cty = "/usr/share/hamradio-files/cty.dat"
    if not os.path.exists(cty):
        sys.exit(f"no {cty}: install hamradio-files")

    with tempfile.TemporaryDirectory(prefix="quorvel-batch-") as tmp:
        workdir = os.path.join(tmp, "work")
        os.makedirs(workdir)
        shutil.copyfile(cty, os.path.join(workdir, "CTY.DAT"))
        folder = os.path.abspath(a.keep) if a.keep else os.path.join(tmp,
                                                                     "logs")
        generated = generate(a.per_contest, folder)
        rows = []
        real = real_logs()
        if real:
            rows += measure(exe, workdir, "real logs", real, jobs_list,
                            a.runs, all_good=False)
        else:
            note(f"no real logs in {REAL_DATA}: their rows are left out")
        rows += measure(exe, workdir, "generated logs", generated, jobs_list,
                        a.runs, all_good=True)
        lines = sum(1 for path in generated for line in open(path, "rb")
                    if line.startswith(b"QSO:"))

    print(f"Machine: {platform.machine()}, {cores} cores, "
          f"{platform.system()} {platform.release()}; "
          f"{len(generated):,} generated logs ({a.per_contest:,} of each "
          f"contest, {lines:,} QSO lines); median of {a.runs} runs.\n")
    print("| Logs | Count | --jobs | Median s | Logs per second | Speed-up |")
    print("|---|--:|--:|--:|--:|--:|")
    for name, count, jobs, median, rate, speedup in rows:
        print(f"| {name} | {count:,} | {jobs} | {median:.3f} | {rate:,.0f} | "
              f"{speedup:.1f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
