#!/usr/bin/env python3
"""Runs every golden case of tests/data/golden against quorvel.exe under wine.

Each case runs as tests/golden_test.cc runs it on Linux: the case's directory is
copied to a fresh temporary directory, the program runs there with the case's
arguments (default: log report) and standard input, and the exit status, the
console and the report are compared with the expected files; the log must come
out unchanged.

On Windows the console and the report are text streams: every line end is
written as CR LF. The comparison therefore reads each CR LF of the program's
output as LF, and checks that no line end of the report or the console is a bare
LF.

Known differences are listed in EXPECTED_FAILURES with the reason each; such a
case that fails is counted as skipped, and one that passes is a failure, so the
list is emptied as the program catches up.

Without CASE names, the report-over-log refusal is also run with second names
of the log (a hard link, another case of its letters, a backslash path, the
whole Windows path): each must be refused as the same file.

Usage: wine-golden.py QUORVEL_EXE [CASE...]
The environment chooses wine's prefix (WINEPREFIX); WINE names the wine command
(default: wine).
"""

import difflib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

TOP = pathlib.Path(__file__).resolve().parent.parent
GOLDEN = TOP / "tests" / "data" / "golden"
SYSTEM_CTY = pathlib.Path("/usr/share/hamradio-files/cty.dat")
TIMEOUT_SECONDS = 120
# Runs made again when wine did not start the program at all.
START_RETRIES = 2

# Case name -> why it fails under wine today. Empty this as the causes go.
EXPECTED_FAILURES = {
}


def read(path):
    try:
        return path.read_bytes()
    except FileNotFoundError:
        return None


def expected(path):
    """An expected file, its @VERSION@ mark replaced by the version text."""
    data = read(path)
    if data is None:
        return None
    return data.replace(b"@VERSION@", os.environ["QUORVEL_VERSION"].encode())


def case_args(case):
    text = read(case / "args")
    if text is None:
        return ["log", "report"]
    return [line for line in text.decode().splitlines() if line]


def bare_lf_count(data):
    return data.count(b"\n") - data.count(b"\r\n")


def show(data):
    if data is None:
        return "(no file)"
    text = data.decode("utf-8", "backslashreplace")
    return text if len(text) < 4000 else text[:4000] + "\n... (cut)"


def diff(want, got):
    """The first lines of a unified diff of two outputs."""
    lines = list(difflib.unified_diff(
        want.decode("utf-8", "backslashreplace").split("\n"),
        got.decode("utf-8", "backslashreplace").split("\n"),
        "expected", "wine", lineterm=""))
    if len(lines) > 40:
        lines = lines[:40] + ["... (cut)"]
    return "\n".join(lines)


def run_case(exe, wine, case, args=None, prepare=None):
    """Returns (problems, skip_reason) for one golden case.

    args replaces the case's arguments; prepare(work) may add files to the
    copy of the case before the run and return arguments to add (made from the
    copy's path).
    """
    with tempfile.TemporaryDirectory(prefix="quorvel-wine-") as tmp:
        work = pathlib.Path(tmp) / "case"
        shutil.copytree(case, work)
        args = list(args) if args is not None else case_args(case)
        if prepare:
            args += prepare(work)
        if (case / "use-system-cty").exists():
            if not SYSTEM_CTY.exists():
                return [], "hamradio-files is not installed"
            shutil.copyfile(SYSTEM_CTY, work / "CTY.DAT")
        stdin = read(case / "stdin") or b""
        status_text = read(case / "status")
        want_status = int(status_text) if status_text else 0

        # Files, not pipes: wine's helper processes inherit the handles and
        # would hold a pipe open for seconds after the program has ended.
        side = pathlib.Path(tmp)
        (side / "stdin").write_bytes(stdin)
        # The program writes at least one byte on every run, to the console or
        # to standard error. A run that failed with nothing on either stream
        # never reached the program: wine could not start it (seen on fresh
        # machines now and then). Such a run is made again, at most twice, and
        # said so; the case's files are as the program found them, since it
        # did not run.
        for _ in range(1 + START_RETRIES):
            with open(side / "stdin", "rb") as i, \
                    open(side / "stdout", "wb") as o, \
                    open(side / "stderr", "wb") as e:
                try:
                    status = subprocess.run(
                        [wine, str(exe)] + args, cwd=work, stdin=i, stdout=o,
                        stderr=e, timeout=TIMEOUT_SECONDS).returncode
                except subprocess.TimeoutExpired:
                    return ["no end within %d s" % TIMEOUT_SECONDS], None
            console = read(side / "stdout")
            stderr = read(side / "stderr")
            if status == want_status or console or stderr:
                break
            print("      (%s: wine started nothing, status %d; run again)"
                  % (case.name, status))

        problems = []
        if status != want_status:
            problems.append("status %d, expected %d" % (status, want_status))
        if bare_lf_count(console):
            problems.append("console: %d line ends without CR" %
                            bare_lf_count(console))
        want_console = expected(case / "console.expected")
        if console.replace(b"\r\n", b"\n") != want_console:
            problems.append("console differs\n" +
                            diff(want_console, console.replace(b"\r\n", b"\n")))
        # Standard error is compared only where the case expects something
        # there: elsewhere wine may add messages of its own.
        want_errors = expected(case / "errors.expected")
        if want_errors is not None:
            if bare_lf_count(stderr):
                problems.append("standard error: %d line ends without CR" %
                                bare_lf_count(stderr))
            if stderr.replace(b"\r\n", b"\n") != want_errors:
                problems.append("standard error differs\n" +
                                diff(want_errors,
                                     stderr.replace(b"\r\n", b"\n")))
        report = read(work / "report")
        want_report = expected(case / "report.expected")
        if want_report is None:
            if report is not None:
                problems.append("a report was written; none expected")
        elif report is None:
            problems.append("no report written")
        else:
            if bare_lf_count(report):
                problems.append("report: %d line ends without CR" %
                                bare_lf_count(report))
            if report.replace(b"\r\n", b"\n") != want_report:
                problems.append("report differs\n" +
                                diff(want_report,
                                     report.replace(b"\r\n", b"\n")))
        if read(work / "log") != read(case / "log"):
            problems.append("the log was changed")
        if problems and stderr and want_errors is None:
            problems.append("wine's standard error:\n" + show(stderr))
        return problems, None


def windows_path(path):
    """The name wine gives a Linux path: on drive Z:, with backslashes."""
    return "Z:" + str(path).replace("/", "\\")


def hard_link(work):
    os.link(work / "log", work / "log-link")
    return ["log-link"]


# Second names of the log, each of which the report must be refused under:
# the run then goes as same_file_cmdline's (status 1, the log untouched). The
# program tells one file by its identity, not by its name.
SECOND_NAMES = [
    ("upper-case name LOG", ["log", "LOG"], None),
    ("backslash name .\\log", ["log", ".\\log"], None),
    ("whole name Z:\\...\\log",
     ["log"], lambda work: [windows_path(work / "log")]),
    ("hard link", ["log"], hard_link),
]


def main(argv):
    if len(argv) < 2:
        print("usage: wine-golden.py QUORVEL_EXE [CASE...]", file=sys.stderr)
        return 64
    exe = pathlib.Path(argv[1]).resolve()
    wine = os.environ.get("WINE", "wine")
    names = argv[2:] or sorted(p.name for p in GOLDEN.iterdir() if p.is_dir())
    passed = failed = skipped = 0
    for name in names:
        problems, skip = run_case(exe, wine, GOLDEN / name)
        known = EXPECTED_FAILURES.get(name)
        if skip:
            skipped += 1
            print("SKIP  %s: %s" % (name, skip))
        elif problems and known:
            skipped += 1
            print("XFAIL %s: %s" % (name, known))
        elif problems:
            failed += 1
            print("FAIL  %s" % name)
            for p in problems:
                print("      " + p.replace("\n", "\n      "))
        elif known:
            failed += 1
            print("XPASS %s: passes now; take it off the expected failures"
                  % name)
        else:
            passed += 1
            print("ok    %s" % name)
    if not argv[2:]:
        for what, args, prepare in SECOND_NAMES:
            name = "same_file_cmdline, report as the " + what
            problems, _ = run_case(exe, wine, GOLDEN / "same_file_cmdline",
                                   args, prepare)
            if problems:
                failed += 1
                print("FAIL  %s" % name)
                for p in problems:
                    print("      " + p.replace("\n", "\n      "))
            else:
                passed += 1
                print("ok    %s" % name)
    print("wine: %d passed, %d failed, %d skipped" % (passed, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
