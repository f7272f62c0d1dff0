#!/usr/bin/env python3
"""Peak memory of the program on a 200 MB log, against a log of one round.

Writes the log of the hostile-file test (the same 1,000 calls on 20 m CW, 2,632
rounds of them, all but the first round dupes: 200 MB) and a log of one round,
runs the program on each with the real country file as CTY.DAT, and prints the
peak resident set of both (from /usr/bin/time) and their difference. The
program reads a line at a time into a fixed state, so the two must be about
the same: memory does not grow with the log.

    bench/large_log_rss.py                    # builds build-perf/ first
    bench/large_log_rss.py --exe build/quorvel
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)
sys.dont_write_bytecode = True

HEADER = ("START-OF-LOG: 3.0\nCONTEST: CQ-WW-CW\nCALLSIGN: N5XJ\n"
          "CATEGORY-OPERATOR: SINGLE-OP\nCATEGORY-TRANSMITTER: ONE\n")
ROUNDS = 2632
CALLS = 1000
CTY = "/usr/share/hamradio-files/cty.dat"
TIME = "/usr/bin/time"


def one_round():
    return "".join(
        f"QSO: 14025 CW 2023-11-25 0000 N5XJ          599 04     "
        f"{'K%04d' % i:<13} 599 05\n" for i in range(CALLS)).encode()


def write_log(path, rounds):
    body = one_round()
    with open(path, "wb") as f:
        f.write(HEADER.encode())
        for _ in range(rounds):
            f.write(body)
        f.write(b"END-OF-LOG:\n")


def peak_kib(exe, workdir, log):
    out = os.path.join(workdir, "peak.txt")
    with open(os.devnull, "w") as null:
        status = subprocess.run([TIME, "-f", "%M", "-o", out, exe, log,
                                 log + ".report"], cwd=workdir, stdout=null,
                                stderr=null).returncode
    if status != 0:
        sys.exit(f"{exe} {log}: exit status {status}")
    with open(out) as f:
        return int(f.read().split()[-1])


def build():
    build_dir = os.path.join(TOP, "build-perf")
    for cmd in (["cmake", "-S", TOP, "-B", build_dir,
                 "-DCMAKE_BUILD_TYPE=Release", "-DQUORVEL_TESTS=OFF"],
                ["cmake", "--build", build_dir, "--target", "quorvel", "-j6"]):
        if subprocess.run(cmd, stdout=subprocess.DEVNULL).returncode != 0:
            sys.exit(f"build failed: {' '.join(cmd)}")
    return os.path.join(build_dir, "quorvel")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--exe", help="the program to measure")
    args = parser.parse_args()
    for need in (TIME, CTY):
        if not os.path.exists(need):
            sys.exit(f"needs {need}")
    exe = os.path.abspath(args.exe) if args.exe else build()
    with tempfile.TemporaryDirectory() as workdir:
        shutil.copyfile(CTY, os.path.join(workdir, "CTY.DAT"))
        write_log(os.path.join(workdir, "small.log"), 1)
        write_log(os.path.join(workdir, "large.log"), ROUNDS)
        size = os.path.getsize(os.path.join(workdir, "large.log"))
        small = peak_kib(exe, workdir, "small.log")
        large = peak_kib(exe, workdir, "large.log")
    print(f"| Log | Bytes | Peak RSS MiB |\n|---|---|---|\n"
          f"| one round of {CALLS:,} calls | - | {small / 1024:.1f} |\n"
          f"| {ROUNDS:,} rounds | {size:,} | {large / 1024:.1f} |\n\n"
          f"growth: {(large - small) / 1024:.1f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
