#include "report/contest_tables.h"

#include <cstdio>

#include "report/band_rows.h"

namespace quorvel {
namespace {

constexpr int kStationsPerLine = 6;

double Widen(float f) { return static_cast<double>(f); }

// Records of the dupe sheet in insertion order.
const callarray* FirstRecord(const RunState& rs) { return &rs.dupesheet[1]; }
const callarray* EndRecord(const RunState& rs) {
  return &rs.dupesheet[1] + rs.totaldscalls;
}

int BandsWorked(const callarray& rec) {
  int n = 0;
  for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
    if (rec.modeband[b] != 0) ++n;
  }
  return n;
}

// Lists the calls of the records that `worked` accepts, six to a line.
template <class Pred>
void WriteStationList(const RunState& rs, const char* heading_bands,
                      Pred worked) {
  std::fprintf(rs.outfile,
               "\nThe following stations were worked on %s bands:\n\n",
               heading_bands);
  int on_line = 0;
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    if (!worked(*rec)) continue;
    std::fprintf(rs.outfile, "%-12s", rec->callworked.c_str());
    if (++on_line == kStationsPerLine) {
      std::fprintf(rs.outfile, "\n");
      on_line = 0;
    }
  }
  std::fprintf(rs.outfile, "\n");
}

}  // namespace

void WriteSweepstakesChecks(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Sweepstakes Checks\n");
  std::fprintf(rs.outfile, "Check  QSOs    Pct\n");
  std::fprintf(rs.outfile, "----------------------\n");
  for (int n = 0; n <= 99; ++n) {
    const std::int32_t count = rs.sschecktot[static_cast<std::size_t>(n)];
    std::fprintf(rs.outfile, "  %02i%6i%8.1f\n", n, count,
                 Widen(SinglePrecisionPercent(count, rs.totalnetq)));
  }
}

void WriteCallAreas(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "U.S. Call Areas Worked\n");
  std::fprintf(rs.outfile, "Area    QSOs     Pct\n");
  std::fprintf(rs.outfile, "--------------------\n");
  std::int32_t callareatotal = 0;
  for (int n = 0; n <= 9; ++n) {
    const std::int32_t count = rs.callareatot[static_cast<std::size_t>(n)];
    std::fprintf(rs.outfile, "%4i%8i%8.1f\n", n, count,
                 Widen(SinglePrecisionPercent(count, rs.totalnetq)));
    callareatotal += count;
  }
  std::fprintf(rs.outfile, "--------------------\n");
  std::fprintf(rs.outfile, "Total%7i%8.1f\n", callareatotal,
               Widen(SinglePrecisionPercent(callareatotal, rs.totalnetq)));
}

void WritePrecedents(const RunState& rs) {
  const std::uint32_t t = rs.totalnetq;
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Sweepstakes Precedents\n");
  std::fprintf(rs.outfile, "Precedent  QSOs    Pct\n");
  std::fprintf(rs.outfile, "----------------------\n");
  std::fprintf(rs.outfile, "    A  %7i%8.1f\n", rs.precedenta,
               Widen(SinglePrecisionPercent(rs.precedenta, t)));
  std::fprintf(rs.outfile, "    B  %7i%8.1f\n", rs.precedentb,
               Widen(SinglePrecisionPercent(rs.precedentb, t)));
  std::fprintf(rs.outfile, "    Q  %7i%8.1f\n", rs.precedentq,
               Widen(SinglePrecisionPercent(rs.precedentq, t)));
  std::fprintf(rs.outfile, "    M  %7i%8.1f\n", rs.precedentm,
               Widen(SinglePrecisionPercent(rs.precedentm, t)));
  std::fprintf(rs.outfile, "    U  %7i%8.1f\n", rs.precedentu,
               Widen(SinglePrecisionPercent(rs.precedentu, t)));
  std::fprintf(rs.outfile, "    S  %7i%8.1f\n", rs.precedents,
               Widen(SinglePrecisionPercent(rs.precedents, t)));
}

BandCounts CountCallsByBands(const RunState& rs) {
  BandCounts bandcountqsos{};
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    bandcountqsos[static_cast<std::size_t>(BandsWorked(*rec))] += 1;
  }
  return bandcountqsos;
}

void WriteMultiBand(const RunState& rs) {
  const BandCounts bandcountqsos = CountCallsByBands(rs);
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Multi-band QSOs\n");
  std::fprintf(rs.outfile, "---------------\n");
  for (std::size_t n = 1; n <= kLastBand; ++n) {
    std::fprintf(rs.outfile, "%i bands   %5u\n", static_cast<int>(n),
                 bandcountqsos[n]);
  }
}

// The heading says 3 bands; the list takes every call worked on bands 2, 3
// and 4, also on more.
void WriteThreeBandList(const RunState& rs) {
  WriteStationList(rs, "3", [](const callarray& rec) {
    return rec.modeband[2] != 0 && rec.modeband[3] != 0 && rec.modeband[4] != 0;
  });
}

void WriteSixBandList(const RunState& rs) {
  WriteStationList(rs, "6", [](const callarray& rec) {
    return BandsWorked(rec) == static_cast<int>(kLastBand);
  });
}

void WriteSingleBand(const RunState& rs) {
  std::array<std::int32_t, kLastBand + 1> single{};
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    if (BandsWorked(*rec) != 1) continue;
    for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
      if (rec->modeband[b] != 0) single[b] += 1;
    }
  }
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "------- S i n g l e   B a n d   Q S O s ------\n");
  std::fprintf(rs.outfile, "Band    160     80     40     20     15     10\n");
  std::fprintf(rs.outfile, "----------------------------------------------\n");
  std::fprintf(rs.outfile, "QSOs%7i%7i%7i%7i%7i%7i\n", single[1], single[2],
               single[3], single[4], single[5], single[6]);
}

}  // namespace quorvel
