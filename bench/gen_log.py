#!/usr/bin/env python3
"""Realistic Cabrillo logs of any of the fourteen contests, for benchmarks.

The worked stations are real calls from MASTER.SCP; their zones, continents,
states and grid squares come from the country file CTY.DAT. A log has the
contest's hours, a rate that starts high and dips at night, band stints with
band changes, repeats of a call on other bands (or modes, where the contest's
dupe rule makes them good), some dupes, and the exchange its QSO line layout
expects. The same seed and arguments give the same bytes (for the same two
input files).

    gen_log.py --contest CQ-WW --calls 27575 --seed 1 --out cqww.log

--calls is the number of distinct received calls, at most 27,575: one less
than the dupe sheet holds, so that a repeat may follow the last new call.
--summary prints what the log holds (lines, new calls, repeats, dupes) as JSON
on standard error; a run of the program over the log reports the same counts.
"""

import argparse
import datetime
import functools
import json
import math
import random
import re
import sys
from dataclasses import dataclass

MASTER_SCP = "/usr/share/hamradio-files/MASTER.SCP"
CTY_DAT = "/usr/share/hamradio-files/cty.dat"

MAX_CALLS = 27575  # the dupe sheet's 27,576 records less one
CALL_CAP = 12  # longest received call the program takes

# Band index 1 to 6 is 160, 80, 40, 20, 15 and 10 m, as in the program.
ALL_BANDS = (1, 2, 3, 4, 5, 6)

# Frequency segments in kHz by mode and band; every one lies inside the band
# edges the program knows (1800-2000, 3500-4000, 7000-7300, 14000-14350,
# 21000-21450, 28000-29700).
SEGMENTS = {
    "CW": {1: (1800, 1850), 2: (3500, 3570), 3: (7000, 7060),
           4: (14000, 14070), 5: (21000, 21070), 6: (28000, 28070)},
    "PH": {1: (1840, 1995), 2: (3600, 3995), 3: (7125, 7295),
           4: (14150, 14345), 5: (21200, 21445), 6: (28300, 28900)},
    "RY": {1: (1805, 1815), 2: (3570, 3600), 3: (7040, 7080),
           4: (14080, 14100), 5: (21080, 21100), 6: (28080, 28120)},
}

# Band weights by UTC hour for a station in eastern North America: the low
# bands at night, the high bands by day.
NIGHT_BANDS = {1: 0.12, 2: 0.28, 3: 0.35, 4: 0.17, 5: 0.05, 6: 0.03}
DAY_BANDS = {1: 0.0, 2: 0.03, 3: 0.12, 4: 0.35, 5: 0.28, 6: 0.22}


@dataclass(frozen=True)
class Contest:
    key: str  # the program's contest key
    values: dict  # CONTEST: value by mode
    layout: str  # rst, ss, naqp, sprint, fd
    bands: tuple
    modes: tuple  # modes of a MIXED log; the first is the default
    default_mode: str
    start: datetime.datetime  # first minute, UTC
    hours: int
    repeats_good: bool  # the dupe rule lets a call be worked again
    lines_per_call: float  # QSO lines per distinct call, dupes included
    pool: str  # which calls are worked: all, dx, wve, na


def _t(y, mo, d, h):
    return datetime.datetime(y, mo, d, h, 0)


def _by_mode(prefix):
    """CONTEST: values that name the mode, as CQ-WW-CW; the bare name for a
    mixed-mode log."""
    names = {"CW": "CW", "PH": "SSB", "RY": "RTTY"}
    values = {m: f"{prefix}-{n}" for m, n in names.items()}
    values["MIXED"] = prefix
    return values


def _same(value):
    return {m: value for m in ("CW", "PH", "RY", "MIXED")}


# One row per contest: its hours are those of the real event, within the
# program's hour window for it.
CONTESTS = {c.key: c for c in (
    Contest("ARRL-DX", _by_mode("ARRL-DX"), "rst", ALL_BANDS,
            ("CW", "PH"), "CW", _t(2025, 2, 15, 0), 48, True, 2.2, "dx"),
    Contest("ARRL-RTTY", _same("ARRL-RTTY"), "rst", (2, 3, 4, 5, 6),
            ("RY",), "RY", _t(2025, 1, 4, 18), 30, True, 1.9, "all"),
    Contest("ARRL-10", _same("ARRL-10"), "rst", (6,), ("CW", "PH"), "MIXED",
            _t(2024, 12, 14, 0), 48, True, 1.3, "all"),
    Contest("ARRL-SS", _by_mode("ARRL-SS"), "ss", ALL_BANDS,
            ("CW", "PH"), "CW", _t(2024, 11, 2, 21), 30, False, 1.012, "wve"),
    Contest("ARRL-160", _same("ARRL-160"), "rst", (1,), ("CW",), "CW",
            _t(2024, 12, 6, 22), 42, False, 1.012, "all"),
    Contest("CA-QSO-PARTY", _same("CA-QSO-PARTY"), "rst", ALL_BANDS,
            ("CW", "PH"), "MIXED", _t(2024, 10, 5, 16), 30, True, 1.7,
            "na"),
    Contest("CQ-WW", _by_mode("CQ-WW"), "rst", ALL_BANDS, ("CW", "PH"), "CW",
            _t(2024, 11, 23, 0), 48, True, 2.2, "all"),
    Contest("CQ-160", _by_mode("CQ-160"), "rst", (1,),
            ("CW", "PH"), "CW", _t(2025, 1, 24, 22), 48, False, 1.012, "all"),
    Contest("CQ-WPX", _by_mode("CQ-WPX"), "rst", ALL_BANDS, ("CW", "PH"), "CW",
            _t(2024, 5, 25, 0), 48, True, 2.2, "all"),
    Contest("NAQP", _by_mode("NAQP"), "naqp", ALL_BANDS, ("CW", "PH"), "CW",
            _t(2025, 1, 11, 18), 12, True, 1.8, "na"),
    Contest("NA-SPRINT", _by_mode("NA-SPRINT"), "sprint", (2, 3, 4),
            ("CW", "PH"), "CW", _t(2025, 2, 9, 0), 4, True, 1.4, "na"),
    Contest("IARU-HF", _same("IARU-HF"), "rst", ALL_BANDS, ("CW", "PH"),
            "MIXED", _t(2024, 7, 13, 12), 24, True, 2.0, "all"),
    Contest("FIELD-DAY", _same("FIELD-DAY"), "fd", ALL_BANDS, ("CW", "PH"),
            "MIXED", _t(2024, 6, 22, 18), 27, True, 1.6, "wve"),
    Contest("STEW-PERRY", _same("STEW-PERRY"), "rst", (1,), ("CW",), "CW",
            _t(2024, 12, 21, 15), 24, False, 1.012, "all"),
)}

DUPE_SHARE = 0.012  # of all QSO lines

# ---- what the stations send ----

US_STATES = {
    "1": ("CT", "ME", "MA", "NH", "RI", "VT"),
    "2": ("NY", "NJ"),
    "3": ("PA", "DE", "MD"),
    "4": ("AL", "FL", "GA", "KY", "NC", "SC", "TN", "VA"),
    "5": ("AR", "LA", "MS", "NM", "OK", "TX"),
    "6": ("CA",),
    "7": ("AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY"),
    "8": ("MI", "OH", "WV"),
    "9": ("IL", "IN", "WI"),
    "0": ("CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD"),
}
ARRL_SECTIONS = {
    "1": ("CT", "EMA", "ME", "NH", "RI", "VT", "WMA"),
    "2": ("ENY", "NLI", "NNJ", "NNY", "SNJ", "WNY"),
    "3": ("DE", "EPA", "MDC", "WPA"),
    "4": ("AL", "GA", "KY", "NC", "NFL", "SC", "SFL", "WCF", "TN", "VA"),
    "5": ("AR", "LA", "MS", "NM", "NTX", "OK", "STX", "WTX"),
    "6": ("EB", "LAX", "ORG", "SB", "SCV", "SDG", "SF", "SJV", "SV", "PAC"),
    "7": ("AZ", "EWA", "ID", "MT", "NV", "OR", "UT", "WWA", "WY", "AK"),
    "8": ("MI", "OH", "WV"),
    "9": ("IL", "IN", "WI"),
    "0": ("CO", "IA", "KS", "MN", "MO", "NE", "ND", "SD"),
}
# Canadian provinces and sections by the call's digit.
VE_PROVINCES = {"1": "NS", "2": "QC", "3": "ON", "4": "MB", "5": "SK",
                "6": "AB", "7": "BC", "8": "NT", "9": "NB", "0": "NL"}
VE_SECTIONS = {"1": ("NS", "PE"), "2": ("QC",), "3": ("ONE", "ONN", "ONS",
               "GTA"), "4": ("MB",), "5": ("SK",), "6": ("AB",),
               "7": ("BC",), "8": ("TER",), "9": ("NB",), "0": ("NL",)}
CA_COUNTIES = (
    "ALAM", "ALPI", "AMAD", "BUTT", "CALA", "COLU", "CONT", "DELN", "ELDO",
    "FRES", "GLEN", "HUMB", "IMPE", "INYO", "KERN", "KING", "LAKE", "LASS",
    "LANG", "MADE", "MARN", "MARP", "MEND", "MERC", "MODO", "MONO", "MONT",
    "NAPA", "NEVA", "ORAN", "PLAC", "PLUM", "RIVE", "SACR", "SBEN", "SBER",
    "SDIE", "SFRA", "SJOA", "SLUI", "SMAT", "SBAR", "SCLA", "SCRU", "SHAS",
    "SIER", "SISK", "SOLA", "SONO", "STAN", "SUTT", "TEHA", "TRIN", "TULA",
    "TUOL", "VENT", "YOLO", "YUBA")
NAMES = (
    "AL", "ALAN", "ALEX", "ANDY", "ANN", "ART", "BARRY", "BEN", "BERT",
    "BILL", "BOB", "BRAD", "BRIAN", "BRUCE", "BUD", "CARL", "CHAS", "CHET",
    "CHIP", "CHRIS", "CHUCK", "CLIFF", "CRAIG", "DAN", "DAVE", "DAVID",
    "DEAN", "DENNIS", "DICK", "DON", "DOUG", "ED", "ERIC", "FRANK", "FRED",
    "GARY", "GENE", "GEORGE", "GERRY", "GLENN", "GREG", "HAL", "HANK",
    "HARRY", "HOWIE", "JACK", "JAN", "JAY", "JEFF", "JERRY", "JIM", "JOE",
    "JOHN", "JON", "JUDY", "KARL", "KEN", "KEITH", "KEVIN", "KIM", "LARRY",
    "LEE", "LEN", "LOU", "MARK", "MARTY", "MATT", "MEL", "MIKE", "NANCY",
    "NED", "NICK", "NORM", "PAT", "PAUL", "PETE", "PHIL", "RANDY", "RAY",
    "RICH", "RICK", "ROB", "ROGER", "RON", "ROY", "RUSS", "SAM", "SCOTT",
    "SKIP", "STAN", "STEVE", "SUE", "TED", "TERRY", "TIM", "TODD", "TOM",
    "TONY", "TREY", "VIC", "WALT", "WAYNE", "WES", "WILL")
POWERS = ("100", "KW", "1000", "500", "1K", "400", "1500", "5", "600")
IARU_SOCIETIES = ("DARC", "RSGB", "ARRL", "JARL", "REF", "ARI", "URE", "RAC",
                  "SRAL", "VERON", "AC", "R1", "R2", "R3")
# Field Day classes: transmitters 1 to 20 and the entry class letter.
FD_CLASSES = ("A",) * 12 + ("D",) * 5 + ("E",) * 3 + ("B", "C", "F")
PRECEDENTS = "A" * 5 + "B" * 7 + "Q" * 2 + "M" * 3 + "S" * 2 + "U"
# Sweepstakes check: the year first licensed, two digits.
CHECKS = tuple(f"{y % 100:02d}" for y in range(1950, 2025))
# Rough centres (latitude, longitude east) of the U.S. and Canadian call
# areas, for grid squares.
US_AREA_CENTRES = {
    "1": (42.5, -71.5), "2": (41.5, -74.5), "3": (40.2, -77.0),
    "4": (34.5, -83.0), "5": (32.5, -96.0), "6": (36.5, -120.0),
    "7": (42.5, -114.0), "8": (41.0, -83.0), "9": (41.5, -88.5),
    "0": (41.5, -97.0)}
VE_AREA_CENTRES = {
    "1": (45.0, -63.5), "2": (46.5, -72.5), "3": (44.0, -79.5),
    "4": (50.0, -97.5), "5": (52.0, -106.5), "6": (53.0, -113.5),
    "7": (49.3, -123.0), "8": (62.5, -114.5), "9": (46.0, -66.5),
    "0": (48.0, -56.0)}
# Countries of the country file that send a U.S. state.
US_STATE_COUNTRIES = {"KL": "AK", "KH6": "HI"}


# ---- the country file, for zones, continents and places ----

@dataclass(frozen=True)
class Country:
    main: str  # main prefix as in the file, without "*"
    cq: int
    itu: int
    cont: str
    lat: float
    lon_west: float  # the file's longitudes are positive west


@dataclass(frozen=True)
class Place:
    country: Country
    cq: int
    itu: int


class CountryFile:
    """The entries of CTY.DAT with their override zones."""

    _ENTRY = re.compile(r"^(=?)([^(\[<{~]*)(.*)$")

    def __init__(self, path):
        self.prefixes = {}
        self.calls = {}
        self.resolved = {}
        text = open(path, encoding="latin-1").read()
        for block in text.split(";"):
            fields = block.split(":")
            if len(fields) < 9:
                continue
            country = Country(
                main=fields[7].strip().lstrip("*"),
                cq=int(fields[1]), itu=int(fields[2]),
                cont=fields[3].strip(), lat=float(fields[4]),
                lon_west=float(fields[5]))
            for raw in ":".join(fields[8:]).replace("\n", "").split(","):
                m = self._ENTRY.match(raw.strip())
                if not m or not m.group(2):
                    continue
                tail = m.group(3)
                cq = re.search(r"\((\d+)\)", tail)
                itu = re.search(r"\[(\d+)\]", tail)
                place = Place(country, int(cq.group(1)) if cq else country.cq,
                              int(itu.group(1)) if itu else country.itu)
                table = self.calls if m.group(1) else self.prefixes
                table.setdefault(m.group(2), place)

    def resolve(self, call):
        """The place of a call: its whole-call entry, else its longest
        prefix entry; None when nothing matches."""
        if call not in self.resolved:
            self.resolved[call] = self._resolve(call)
        return self.resolved[call]

    def _resolve(self, call):
        if call in self.calls:
            return self.calls[call]
        base = _base_call(call)
        for n in range(len(base), 0, -1):
            place = self.prefixes.get(base[:n])
            if place is not None:
                return place
        return None


def _base_call(call):
    """The part of a portable call that tells its country: PJ5/SP9FIH and
    SP9FIH/PJ5 are PJ5, DL6FBL/P is DL6FBL."""
    parts = [p for p in call.split("/")
             if p and p not in ("P", "M", "MM", "AM", "QRP", "A", "B", "LH")
             and not p.isdigit()]
    if not parts:
        return call
    if len(parts) >= 2 and len(parts[1]) < len(parts[0]):
        return parts[1]
    return parts[0]


def _digit_of(call):
    m = re.search(r"\d", _base_call(call))
    return m.group(0) if m else "1"


def _grid(lat, lon_east):
    """Four-character Maidenhead locator."""
    lon = min(max(lon_east + 180.0, 0.0), 359.999)
    lat = min(max(lat + 90.0, 0.0), 179.999)
    return (chr(ord("A") + int(lon // 20)) + chr(ord("A") + int(lat // 10)) +
            str(int(lon % 20 // 2)) + str(int(lat % 10)))


# ---- the stations ----

@dataclass
class Station:
    call: str
    kind: str  # "w" (U.S.), "ve" (Canada), "dx"
    place: Place
    digit: str
    activity: float  # how busy the station is: serials, repeats


@functools.lru_cache(maxsize=4)
def read_calls(path):
    """The calls of a MASTER.SCP file, in file order."""
    calls = []
    with open(path, encoding="latin-1") as f:
        for line in f:
            call = line.strip()
            if (call and not call.startswith("#") and len(call) <= CALL_CAP
                    and re.fullmatch(r"[A-Z0-9/]+", call)):
                calls.append(call)
    return tuple(calls)


@functools.lru_cache(maxsize=4)
def read_country_file(path):
    return CountryFile(path)


def _kind(place):
    if place is None:
        return "dx"
    if place.country.main == "K":
        return "w"
    if place.country.main == "VE":
        return "ve"
    return "dx"


def _in_pool(pool, station):
    if pool == "all":
        return True
    if pool == "dx":
        return station.kind == "dx"
    if pool == "wve":
        return station.kind in ("w", "ve")
    # na: North America, the U.S. and Canada first of all
    return (station.kind in ("w", "ve") or
            (station.place is not None and station.place.country.cont == "NA"))


class Exchanges:
    """What each station sends in a contest; fixed per call for the log."""

    def __init__(self, contest, rng):
        self.contest = contest
        self.rng = rng
        self.memo = {}

    def _state(self, st):
        if st.kind == "w":
            return self.rng.choice(US_STATES.get(st.digit, ("MA",)))
        if st.kind == "ve":
            return "NL" if st.call.startswith("VO") else VE_PROVINCES.get(
                st.digit, "ON")
        if st.place is not None:
            return US_STATE_COUNTRIES.get(st.place.country.main)
        return None

    def _section(self, st):
        if st.kind == "w":
            return self.rng.choice(ARRL_SECTIONS.get(st.digit, ("EMA",)))
        if st.kind == "ve":
            if st.call.startswith("VO"):
                return "NL"
            return self.rng.choice(VE_SECTIONS.get(st.digit, ("ONS",)))
        return "DX"

    def _dx_prefix(self, st):
        main = st.place.country.main if st.place else "DX"
        return main.split("/")[0][:3] or "DX"

    def _grid_of(self, st):
        if st.kind == "w":
            lat, lon = US_AREA_CENTRES.get(st.digit, (40.0, -90.0))
        elif st.kind == "ve":
            lat, lon = VE_AREA_CENTRES.get(st.digit, (45.0, -75.0))
        elif st.place is not None:
            lat, lon = st.place.country.lat, -st.place.country.lon_west
        else:
            lat, lon = 48.0, 11.0
        return _grid(lat + self.rng.uniform(-1.5, 1.5),
                     lon + self.rng.uniform(-3.0, 3.0))

    def fixed(self, st):
        """The parts of the exchange that never change for a call."""
        if st.call in self.memo:
            return self.memo[st.call]
        key = self.contest.key
        rng = self.rng
        ex = {}
        if key == "CQ-WW":
            ex["zone"] = st.place.cq if st.place else 14
            ex["ry"] = self._state(st) or "DX"
        elif key == "IARU-HF":
            if rng.random() < 0.015:
                ex["zone"] = rng.choice(IARU_SOCIETIES)
            else:
                ex["zone"] = st.place.itu if st.place else 28
        elif key == "ARRL-DX":
            ex["x"] = (rng.choice(POWERS) if st.kind == "dx"
                       else self._state(st))
        elif key in ("ARRL-RTTY", "ARRL-10", "CQ-160"):
            ex["x"] = self._state(st)
            if ex["x"] is None and key == "CQ-160":
                ex["x"] = self._dx_prefix(st)
        elif key == "ARRL-160":
            ex["x"] = self._section(st)
        elif key == "CA-QSO-PARTY":
            if st.kind == "w" and st.digit == "6":
                ex["x"] = rng.choice(CA_COUNTIES)
            else:
                ex["x"] = self._state(st) or "DX"
        elif key == "STEW-PERRY":
            ex["x"] = self._grid_of(st)
        elif key == "ARRL-SS":
            ex["prec"] = rng.choice(PRECEDENTS)
            ex["check"] = rng.choice(CHECKS)
            ex["sec"] = self._section(st)
        elif key in ("NAQP", "NA-SPRINT"):
            ex["name"] = rng.choice(NAMES)
            loc = self._state(st)
            if loc is None and st.place and st.place.country.cont == "NA":
                loc = self._dx_prefix(st)
            ex["loc"] = loc or ""
        elif key == "FIELD-DAY":
            n = min(20, int(rng.paretovariate(1.6)))
            ex["cat"] = f"{n}{rng.choice(FD_CLASSES)}"
            ex["sec"] = self._section(st)
        self.memo[st.call] = ex
        return ex


# ---- time, bands and modes ----

def hourly_weights(contest, rng):
    """Relative contact rate of each hour of the contest: a strong opening,
    a dip in the small hours of North America, noise."""
    weights = []
    for h in range(contest.hours):
        utc = (contest.start.hour + h) % 24
        w = 1.0 + 0.8 * math.exp(-h / 3.0)
        if 6 <= utc <= 10:
            w *= 0.35
        if h >= 24:
            w *= 0.85
        weights.append(w * rng.uniform(0.85, 1.15))
    return weights


def contact_minutes(contest, lines, rng):
    """Minute offsets from the start, one per QSO line, in order."""
    weights = hourly_weights(contest, rng)
    total = sum(weights)
    shares = [lines * w / total for w in weights]
    counts = [int(s) for s in shares]
    # Largest remainders take the lines the rounding left over.
    order = sorted(range(len(shares)), key=lambda i: counts[i] - shares[i])
    for i in order[:lines - sum(counts)]:
        counts[i] += 1
    minutes = []
    for h, n in enumerate(counts):
        minutes.extend(sorted(h * 60 + rng.randrange(60) for _ in range(n)))
    return minutes


def band_weights(contest, utc):
    table = DAY_BANDS if 12 <= utc <= 20 else NIGHT_BANDS
    if utc in (11, 21):
        table = {b: (DAY_BANDS[b] + NIGHT_BANDS[b]) / 2 for b in ALL_BANDS}
    bands = contest.bands
    w = [table[b] + 0.01 for b in bands]
    return bands, w


class Operator:
    """One transmitter's band and mode over time: stints of 8 to 50 minutes
    on a band, at one run frequency or tuning up the band."""

    def __init__(self, contest, modes, rng):
        self.contest = contest
        self.modes = modes
        self.rng = rng
        self.until = -1
        self.band = None
        self.mode = modes[0]
        self.freq = 0
        self.run = True

    def at(self, minute, avoid=None):
        """Band, mode and frequency at `minute`; `avoid` is the band of the
        other transmitter of a multi-two station."""
        rng = self.rng
        if minute > self.until:
            utc = (self.contest.start.hour + minute // 60) % 24
            bands, w = band_weights(self.contest, utc)
            choices = [(b, x) for b, x in zip(bands, w) if b != avoid]
            if not choices:
                choices = list(zip(bands, w))
            # A new stint mostly moves to another band.
            if self.band is None or self.band == avoid or rng.random() > 0.25:
                self.band = rng.choices([b for b, _ in choices],
                                        [x for _, x in choices])[0]
            self.mode = rng.choice(self.modes)
            lo, hi = SEGMENTS[self.mode][self.band]
            self.freq = rng.randint(lo, hi)
            self.run = rng.random() < 0.6
            self.until = minute + rng.randint(8, 50)
        elif not self.run:
            lo, hi = SEGMENTS[self.mode][self.band]
            self.freq += rng.randint(0, 3)
            if self.freq > hi:
                self.freq = lo + rng.randint(0, 5)
        return self.band, self.mode, self.freq


# ---- who is worked on each line ----

class Sheet:
    """The log's view of the dupe rule: a repeat is good when the call has
    not yet been worked on this band in this mode (only where the contest
    allows repeats at all)."""

    def __init__(self, repeats_good):
        self.repeats_good = repeats_good
        self.worked = {}  # call -> list of (band, mode) worked, in order
        self.order = []  # calls in the order first worked
        self.on_key = {}  # (band, mode) -> calls worked there
        self.pending = {}  # (band, mode) -> calls worked, not there yet
        self.pending_at = {}  # (band, mode) -> {call: index in pending}

    def keys(self, bands, modes):
        return [(b, m) for b in bands for m in modes]

    def add_new(self, call, key, all_keys):
        self.worked[call] = [key]
        self.order.append(call)
        self.on_key.setdefault(key, []).append(call)
        if self.repeats_good:
            for k in all_keys:
                if k != key:
                    lst = self.pending.setdefault(k, [])
                    self.pending_at.setdefault(k, {})[call] = len(lst)
                    lst.append(call)

    def add_repeat(self, call, key):
        self.worked[call].append(key)
        self.on_key.setdefault(key, []).append(call)
        lst = self.pending[key]
        at = self.pending_at[key]
        i = at.pop(call)
        last = lst.pop()
        if i < len(lst):
            lst[i] = last
            at[last] = i

    def repeat_candidates(self, key):
        return self.pending.get(key, [])

    def dupe_candidates(self, key):
        if self.repeats_good:
            return self.on_key.get(key, [])
        return self.order


def assign_calls(n_calls, lines, slots, sheet, stations, all_keys, rng):
    """Picks the call of every line. `slots` holds (band, mode) per line and
    may be changed where a line has to become a dupe of the line before it.
    Returns the calls and the counts of new calls, repeats and dupes."""
    extra = lines - n_calls
    if sheet.repeats_good:
        n_dupes = min(extra, round(lines * DUPE_SHARE))
    else:
        n_dupes = extra
    n_repeats = extra - n_dupes
    left = {"new": n_calls, "repeat": n_repeats, "dupe": n_dupes}
    made = {"new": 0, "repeat": 0, "dupe": 0}
    pool = iter(stations)
    calls = []
    activity = {st.call: st.activity for st in stations}
    for i in range(lines):
        key = slots[i]
        remaining = lines - i
        progress = i / lines
        if left["new"] == remaining:
            kind = "new"
        else:
            weights = {
                # New calls come fast at first, slower as the log fills.
                "new": left["new"] * (3.0 - 2.5 * progress),
                "repeat": left["repeat"] * 1.0
                if sheet.repeat_candidates(key) else 0.0,
                "dupe": left["dupe"] * 1.0
                if sheet.dupe_candidates(key) else 0.0,
            }
            if sum(weights.values()) == 0:
                kind = None
            else:
                kind = rng.choices(list(weights), list(weights.values()))[0]
        spent = kind
        if kind == "new":
            call = next(pool).call
            sheet.add_new(call, key, all_keys)
        elif kind == "repeat":
            cands = sheet.repeat_candidates(key)
            # Busy stations are met on more bands: best of three draws.
            call = max((rng.choice(cands) for _ in range(3)),
                       key=lambda c: activity[c])
            sheet.add_repeat(call, key)
        elif kind == "dupe":
            cands = sheet.dupe_candidates(key)
            call = rng.choice(cands[-300:])  # most dupes are recent
        else:
            # Nothing fits this band and mode: the line repeats the one
            # before it, a dupe under any rule, in place of a repeat.
            kind = "dupe"
            spent = "repeat" if left["repeat"] > 0 else "dupe"
            slots[i] = slots[i - 1]
            call = calls[-1]
        left[spent] -= 1
        made[kind] += 1
        calls.append(call)
    return calls, made


# ---- the log ----

def build_stations(contest, calls, cty, rng, own_call, count):
    """The first `count` stations of the contest's pool, in the order of
    `calls`; fewer when the pool is smaller."""
    stations = []
    for call in calls:
        if len(stations) == count:
            break
        if call == own_call:
            continue
        place = cty.resolve(call)
        st = Station(call, _kind(place), place, _digit_of(call),
                     min(50.0, rng.paretovariate(1.3)))
        if _in_pool(contest.pool, st):
            stations.append(st)
    return stations


def choose_own(contest, calls, cty, rng, dx_side):
    """The logging station: a U.S. first-area call (a sixth-area one in the
    California QSO Party), a European one for ARRL-DX from the DX side."""
    if dx_side:
        pattern = r"DL\d[A-Z]{2,3}"
    elif contest.key == "CA-QSO-PARTY":
        pattern = r"[KNW]6[A-Z]{2,3}"
    else:
        pattern = r"[KNW]1[A-Z]{2,3}"
    fits = [c for c in calls if re.fullmatch(pattern, c)]
    own = rng.choice(fits) if fits else "K1ABC"
    return Station(own, _kind(cty.resolve(own)), cty.resolve(own),
                   _digit_of(own), 1.0)


def rst_of(mode):
    return "59" if mode == "PH" else "599"


def header(contest, mode, own, operator, dx_side, seed, own_ex):
    value = contest.values[mode]
    cat_mode = {"CW": "CW", "PH": "SSB", "RY": "RTTY", "MIXED": "MIXED"}[mode]
    band = {(1,): "160M", (6,): "10M"}.get(contest.bands, "ALL")
    multi = operator != "single"
    lines = [
        "START-OF-LOG: 3.0",
        f"CALLSIGN: {own.call}",
        f"CONTEST: {value}",
        f"CATEGORY-OPERATOR: {'MULTI-OP' if multi else 'SINGLE-OP'}",
        "CATEGORY-ASSISTED: NON-ASSISTED",
        f"CATEGORY-BAND: {band}",
        f"CATEGORY-MODE: {cat_mode}",
        "CATEGORY-POWER: HIGH",
        "CATEGORY-STATION: "
        f"{'PORTABLE' if contest.key == 'FIELD-DAY' else 'FIXED'}",
        "CATEGORY-TRANSMITTER: "
        f"{'TWO' if operator == 'multi-two' else 'ONE'}",
    ]
    if contest.key == "FIELD-DAY":
        lines.append(f"CATEGORY: {own_ex.get('cat', '2A')}")
    if contest.key in ("ARRL-DX", "ARRL-SS", "ARRL-160", "FIELD-DAY",
                       "ARRL-10", "ARRL-RTTY"):
        section = "DX" if dx_side else own_ex.get("sec", "EMA")
        lines.append(f"LOCATION: {section}")
        lines.append(f"ARRL-SECTION: {section}")
    lines += [
        "CLAIMED-SCORE: 0",
        "CLUB: Benchmark Contest Club",
        f"OPERATORS: {own.call}" + (" K1XX W1YY" if multi else ""),
        "NAME: Benchmark Operator",
        "ADDRESS: 1 Main Street",
        "ADDRESS-CITY: Springfield",
        "ADDRESS-COUNTRY: USA" if not dx_side else "ADDRESS-COUNTRY: Germany",
        f"SOAPBOX: Generated log for speed measurements, seed {seed}.",
        "CREATED-BY: quorvel bench/gen_log.py",
    ]
    return lines


class LineWriter:
    """QSO lines in the fixed columns common loggers write."""

    def __init__(self, contest, own_ex, exchanges, rng, two):
        self.contest = contest
        self.own_ex = own_ex
        self.ex = exchanges
        self.rng = rng
        self.two = two  # a transmitter id follows the exchange
        self.sent = 0

    def _rx_serial(self, st, progress):
        # The other station's count so far, from its activity.
        top = 40 + st.activity * 60
        return max(1, int(top * progress * self.rng.uniform(0.8, 1.2)) + 1)

    def exchange(self, st, mode, progress):
        """Sent and received parts after the sent call, as text."""
        key = self.contest.key
        layout = self.contest.layout
        rx = self.ex.fixed(st)
        tx = self.own_ex
        self.sent += 1
        nr = self.sent
        if layout == "ss":
            return (f"{nr:>4} {tx['prec']} {tx['check']} {tx['sec']:<3} "
                    f"{st.call:<13} {self._rx_serial(st, progress):>4} "
                    f"{rx['prec']} {rx['check']} {rx['sec']}")
        if layout == "naqp":
            # Stations outside North America send no location; a multi-two
            # log writes DX there, or the transmitter id would take its place.
            loc = rx["loc"] or ("DX" if self.two else "")
            return (f"{tx['name']:<10} {tx['loc']:<3} {st.call:<13} "
                    f"{rx['name']:<10} {loc:<3}")
        if layout == "sprint":
            return (f"{nr:>4} {tx['name']:<10} {tx['loc']:<3} {st.call:<13} "
                    f"{self._rx_serial(st, progress):>4} {rx['name']:<10} "
                    f"{rx['loc']:<3}")
        if layout == "fd":
            return (f"{tx['cat']:<3} {tx['sec']:<3} {st.call:<13} "
                    f"{rx['cat']:<3} {rx['sec']:<3}")
        rst = rst_of(mode)
        if key == "CQ-WW":
            tz, rz = str(tx["zone"]), str(rx["zone"])
            # Loggers differ: most write 05, some 5.
            tz = tz.zfill(2)
            rz = rz.zfill(2) if self.rng.random() < 0.8 else rz
            if mode == "RY":
                return (f"{rst:<3} {tz} {tx['ry']:<3} {st.call:<13} "
                        f"{rst:<3} {rz} {rx['ry']:<3}")
            return f"{rst:<3} {tz:<6} {st.call:<13} {rst:<3} {rz:<6}"
        if key == "IARU-HF":
            rz = str(rx["zone"])
            return (f"{rst:<3} {str(tx['zone']):<6} {st.call:<13} {rst:<3} "
                    f"{rz:<6}")
        if key == "CQ-WPX":
            return (f"{rst:<3} {nr:<6} {st.call:<13} {rst:<3} "
                    f"{self._rx_serial(st, progress):<6}")
        if key == "CA-QSO-PARTY":
            # The serial number stands where the RST would.
            return (f"{nr:>4} {tx['x']:<6} {st.call:<13} "
                    f"{self._rx_serial(st, progress):>4} {rx['x']:<6}")
        sent_x = tx["x"]
        rx_x = rx["x"]
        if key in ("ARRL-RTTY", "ARRL-10") and rx_x is None:
            rx_x = str(self._rx_serial(st, progress))
        if key in ("ARRL-RTTY", "ARRL-10") and sent_x is None:
            sent_x = str(nr)
        return f"{rst:<3} {sent_x:<6} {st.call:<13} {rst:<3} {rx_x:<6}"


def generate(contest_key, n_calls, seed=1, mode=None, operator="single",
             dx_side=False, crlf=False, scp=MASTER_SCP, cty_path=CTY_DAT,
             lines_per_call=None):
    """The log as bytes, and a summary of what it holds."""
    contest = CONTESTS[contest_key]
    if not 1 <= n_calls <= MAX_CALLS:
        raise ValueError(f"--calls must be 1 to {MAX_CALLS}")
    if dx_side and contest_key != "ARRL-DX":
        raise ValueError("--dx-side is for ARRL-DX only")
    mode = mode or contest.default_mode
    modes = contest.modes if mode == "MIXED" else (mode,)
    rng = random.Random(seed)
    cty = read_country_file(cty_path)
    calls = list(read_calls(scp))
    rng.shuffle(calls)
    own = choose_own(contest, calls, cty, rng, dx_side)
    if dx_side:
        contest = Contest(**{**contest.__dict__, "pool": "wve"})
    stations = build_stations(contest, calls, cty, rng, own.call, n_calls)
    if n_calls > len(stations):
        raise ValueError(f"{contest_key} works {len(stations)} distinct calls "
                         "of MASTER.SCP at most")

    # The own station is a U.S. one (a German one for ARRL-DX from the DX
    # side), so it sends what such a station sends.
    exchanges = Exchanges(contest, rng)
    own_ex = exchanges.fixed(own)

    sheet = Sheet(contest.repeats_good)
    all_keys = sheet.keys(contest.bands, modes)
    if len(all_keys) == 1:
        sheet.repeats_good = False  # one band, one mode: a repeat is a dupe
    per_call = lines_per_call or (contest.lines_per_call
                                  if sheet.repeats_good else 1 + DUPE_SHARE)
    lines = max(n_calls, round(n_calls * per_call))

    minutes = contact_minutes(contest, lines, rng)
    two = operator == "multi-two"
    ops = [Operator(contest, modes, rng) for _ in range(2 if two else 1)]
    slots, freqs, txids = [], [], []
    for minute in minutes:
        tx = rng.randrange(2) if two else 0
        other = ops[1 - tx].band if two else None
        band, m, freq = ops[tx].at(minute, avoid=other)
        slots.append((band, m))
        freqs.append(freq)
        txids.append(tx)

    worked, made = assign_calls(n_calls, lines, slots, sheet, stations,
                                all_keys, rng)

    by_call = {st.call: st for st in stations}
    writer = LineWriter(contest, own_ex, exchanges, rng, two)
    out = header(contest, mode, own, operator, dx_side, seed, own_ex)
    for i, call in enumerate(worked):
        band, m = slots[i]
        freq = freqs[i]
        if SEGMENTS[m][band][0] > freq or freq > SEGMENTS[m][band][1]:
            freq = SEGMENTS[m][band][0]  # a line moved to the band before
        when = contest.start + datetime.timedelta(minutes=minutes[i])
        rest = writer.exchange(by_call[call], m, minutes[i] / (
            contest.hours * 60))
        line = (f"QSO: {freq:>5} {m} {when:%Y-%m-%d} {when:%H%M} "
                f"{own.call:<13} {rest}").rstrip()
        if two:
            line += f" {txids[i]}"
        out.append(line)
    out.append("END-OF-LOG:")
    end = "\r\n" if crlf else "\n"
    data = (end.join(out) + end).encode("ascii")
    summary = {"contest": contest_key, "calls": n_calls, "lines": lines,
               "new": made["new"], "repeats": made["repeat"],
               "dupes": made["dupe"], "bytes": len(data)}
    return data, summary


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--contest", required=True, choices=sorted(CONTESTS))
    p.add_argument("--calls", type=int, required=True,
                   help=f"distinct received calls, 1 to {MAX_CALLS}")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--mode", choices=("CW", "PH", "RY", "MIXED"),
                   help="the log's mode (default: the contest's usual one)")
    p.add_argument("--operator", choices=("single", "multi-one", "multi-two"),
                   default="single",
                   help="multi-two logs carry a transmitter id per line")
    p.add_argument("--dx-side", action="store_true",
                   help="ARRL-DX from a station outside the U.S. and Canada")
    p.add_argument("--crlf", action="store_true", help="CR LF line ends")
    p.add_argument("--lines-per-call", type=float,
                   help="QSO lines per distinct call (default per contest)")
    p.add_argument("--scp", default=MASTER_SCP)
    p.add_argument("--cty", default=CTY_DAT)
    p.add_argument("--out", help="output file (default: standard output)")
    p.add_argument("--summary", action="store_true",
                   help="print the log's counts as JSON on standard error")
    a = p.parse_args(argv)
    try:
        data, summary = generate(a.contest, a.calls, a.seed, a.mode,
                                 a.operator, a.dx_side, a.crlf, a.scp, a.cty,
                                 a.lines_per_call)
    except (ValueError, OSError) as e:
        p.error(str(e))
    if a.out:
        with open(a.out, "wb") as f:
            f.write(data)
    else:
        sys.stdout.buffer.write(data)
    if a.summary:
        print(json.dumps(summary), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
