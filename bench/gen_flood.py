#!/usr/bin/env python3
"""Flooded inputs for the program's text indexes, each with a random twin.

An index that files a text under an unkeyed hash can be flooded: texts whose
hashes all fall into the same few slots make one long probe run, so every
insert and lookup walks it, and the time grows with the square of the input.
This script picks such texts for the 32-bit FNV-1a hash, slot = hash &
(slots-1), which the program's indexes once used: six characters shaped like a
call (two letters, a digit, three letters) whose hash & (2**bits - 1) is below
1,024. With the default of 18 bits they share 1,024 slots of a 262,144-slot
index and therefore also of any smaller power-of-two index (65,536 slots for
the dupe sheet). --random gives texts of the same shape and number, picked at
random, to measure against. The program now hashes under a key drawn at each
run (SipHash-1-3), which no input can aim at; the flooded inputs stay as the
benchmark cases that show it.

    gen_flood.py country --entries 99000 --out CTY.DAT     # one country
    gen_flood.py log --calls 27576 --out wpx.log           # CQ-WPX log

The log holds each call once, so its last line brings the dupe sheet to its
capacity of 27,576 distinct calls and the run still reaches its report.
"""

import argparse
import datetime
import random
import string
import sys

FNV_OFFSET = 2166136261
FNV_PRIME = 16777619
SHARED_SLOTS = 1024
DEFAULT_BITS = 18  # log2 of the country indexes' 262,144 slots
DUPE_SHEET_CAPACITY = 27576

# Character classes of each position: AB1CDE.
LETTERS = string.ascii_uppercase
SHAPE = (LETTERS, LETTERS, string.digits, LETTERS, LETTERS, LETTERS)


def fnv1a(text):
    h = FNV_OFFSET
    for c in text.encode("ascii"):
        h = ((h ^ c) * FNV_PRIME) & 0xFFFFFFFF
    return h


def flooded_texts(count, bits, seed):
    """`count` distinct texts of SHAPE whose hash & (2**bits-1) is below
    SHARED_SLOTS. The low bits of FNV-1a depend only on the low bits of its
    state, and the prime is odd, so the last step can be run backwards: for
    each wanted slot and last character there is one state before it that
    leads there. Random prefixes are then drawn until their state is one of
    those."""
    mask = (1 << bits) - 1
    inverse = pow(FNV_PRIME, -1, 1 << bits)
    lead_in = {}  # state before the last character -> last characters
    for slot in range(SHARED_SLOTS):
        before_multiply = (slot * inverse) & mask
        for c in SHAPE[-1]:
            lead_in.setdefault(before_multiply ^ ord(c), []).append(c)
    rng = random.Random(seed)
    found = {}
    head_shape = SHAPE[:-1]
    while len(found) < count:
        head = "".join(rng.choice(chars) for chars in head_shape)
        h = FNV_OFFSET
        for c in head.encode("ascii"):
            h = ((h ^ c) * FNV_PRIME) & mask
        for c in lead_in.get(h, ()):
            text = head + c
            if text not in found:
                found[text] = None
    texts = list(found)[:count]
    rng.shuffle(texts)  # texts of one prefix would otherwise sit together
    assert all(fnv1a(t) & mask < SHARED_SLOTS for t in texts)
    return texts


def random_texts(count, seed):
    rng = random.Random(seed)
    found = {}
    while len(found) < count:
        found["".join(rng.choice(chars) for chars in SHAPE)] = None
    return list(found)


def country_file(entries):
    """One country whose entry list holds every text, twelve to a line."""
    out = ["Flood Island:             14:  27:  EU:   50.00:   -10.00:"
           "    -1.0:  FL:"]
    for i in range(0, len(entries), 12):
        end = ";" if i + 12 >= len(entries) else ","
        out.append("    " + ",".join(entries[i:i + 12]) + end)
    return ("\n".join(out) + "\n").encode("ascii")


def wpx_log(calls):
    """A CQ-WPX log working each call once, over the contest's 48 hours,
    band by band."""
    start = datetime.datetime(2024, 5, 25, 0, 0)
    bands = (3525, 7025, 14025, 21025, 28025, 14035)
    out = ["START-OF-LOG: 3.0", "CALLSIGN: N1IQC", "CONTEST: CQ-WPX-CW",
           "CATEGORY-OPERATOR: SINGLE-OP", "CATEGORY-ASSISTED: NON-ASSISTED",
           "CATEGORY-BAND: ALL", "CATEGORY-MODE: CW", "CATEGORY-POWER: HIGH",
           "CATEGORY-TRANSMITTER: ONE", "OPERATORS: N1IQC",
           "CREATED-BY: quorvel bench/gen_flood.py"]
    n = len(calls)
    for i, call in enumerate(calls):
        when = start + datetime.timedelta(minutes=i * 2880 // n)
        freq = bands[(i * 6 // n) % len(bands)]
        out.append(f"QSO: {freq:>5} CW {when:%Y-%m-%d} {when:%H%M} "
                   f"N1IQC         599 {i + 1:<6} {call:<13} 599 "
                   f"{1 + (i * 7) % 1500}")
    out.append("END-OF-LOG:")
    return ("\n".join(out) + "\n").encode("ascii")


def generate(kind, count, flooded=True, bits=DEFAULT_BITS, seed=1):
    texts = flooded_texts(count, bits, seed) if flooded else random_texts(
        count, seed)
    return country_file(texts) if kind == "country" else wpx_log(texts)


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("kind", choices=("country", "log"))
    p.add_argument("--entries", type=int, default=99000,
                   help="country file entries (default 99,000)")
    p.add_argument("--calls", type=int, default=DUPE_SHEET_CAPACITY,
                   help="distinct calls of the log (default 27,576)")
    p.add_argument("--random", action="store_true",
                   help="random texts of the same shape instead")
    p.add_argument("--bits", type=int, default=DEFAULT_BITS,
                   help="hash bits the texts agree in (default 18)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--out", help="output file (default: standard output)")
    a = p.parse_args(argv)
    if a.kind == "log" and not 1 <= a.calls <= DUPE_SHEET_CAPACITY:
        p.error(f"--calls must be 1 to {DUPE_SHEET_CAPACITY}")
    count = a.entries if a.kind == "country" else a.calls
    data = generate(a.kind, count, not a.random, a.bits, a.seed)
    if a.out:
        with open(a.out, "wb") as f:
            f.write(data)
    else:
        sys.stdout.buffer.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
