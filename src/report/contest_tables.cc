#include "report/contest_tables.h"

#include <cstdio>

#include "report/rate_summaries.h"

namespace quorvel {
namespace {

constexpr int kStationsPerLine = 6;

// The share of totalnetq formed wholly in single precision.
float TablePercent(std::int32_t count, std::uint32_t total) {
  if (total == 0) return 0.0f;
  const float scaled = static_cast<float>(count) * 100.0f;
  return scaled / static_cast<float>(total);
}

double Widen(float f) { return static_cast<double>(f); }

void WriteSweepstakesChecks(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Sweepstakes Checks\n");
  std::fprintf(rs.outfile, "Check  QSOs    Pct\n");
  std::fprintf(rs.outfile, "----------------------\n");
  for (int n = 0; n <= 99; ++n) {
    const std::int32_t count = rs.sschecktot[static_cast<std::size_t>(n)];
    std::fprintf(rs.outfile, "  %02i%6i%8.1f\n", n, count,
                 Widen(TablePercent(count, rs.totalnetq)));
  }
}

// Areas 0 to 9; calls outside the U.S. call areas are in no line and not in the
// total.
void WriteCallAreas(const RunState& rs) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "U.S. Call Areas Worked\n");
  std::fprintf(rs.outfile, "Area    QSOs     Pct\n");
  std::fprintf(rs.outfile, "--------------------\n");
  std::int32_t callareatotal = 0;
  for (int n = 0; n <= 9; ++n) {
    const std::int32_t count = rs.callareatot[static_cast<std::size_t>(n)];
    std::fprintf(rs.outfile, "%4i%8i%8.1f\n", n, count,
                 Widen(TablePercent(count, rs.totalnetq)));
    callareatotal += count;
  }
  std::fprintf(rs.outfile, "--------------------\n");
  std::fprintf(rs.outfile, "Total%7i%8.1f\n", callareatotal,
               Widen(TablePercent(callareatotal, rs.totalnetq)));
}

void WritePrecedents(const RunState& rs) {
  const std::uint32_t t = rs.totalnetq;
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Sweepstakes Precedents\n");
  std::fprintf(rs.outfile, "Precedent  QSOs    Pct\n");
  std::fprintf(rs.outfile, "----------------------\n");
  std::fprintf(rs.outfile, "    A  %7i%8.1f\n", rs.precedenta,
               Widen(TablePercent(rs.precedenta, t)));
  std::fprintf(rs.outfile, "    B  %7i%8.1f\n", rs.precedentb,
               Widen(TablePercent(rs.precedentb, t)));
  std::fprintf(rs.outfile, "    Q  %7i%8.1f\n", rs.precedentq,
               Widen(TablePercent(rs.precedentq, t)));
  std::fprintf(rs.outfile, "    M  %7i%8.1f\n", rs.precedentm,
               Widen(TablePercent(rs.precedentm, t)));
  std::fprintf(rs.outfile, "    U  %7i%8.1f\n", rs.precedentu,
               Widen(TablePercent(rs.precedentu, t)));
  std::fprintf(rs.outfile, "    S  %7i%8.1f\n", rs.precedents,
               Widen(TablePercent(rs.precedents, t)));
}

// Records of the dupe sheet in insertion order.
const callarray* FirstRecord(const RunState& rs) { return &rs.dupesheet[1]; }
const callarray* EndRecord(const RunState& rs) {
  return &rs.dupesheet[1] + rs.totaldscalls;
}

int BandsWorked(const callarray& rec) {
  int n = 0;
  for (std::size_t b = 1; b <= 6; ++b) {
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

void WriteMultiBand(const RunState& rs,
                    const std::array<std::uint32_t, 7>& bandcountqsos) {
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "Multi-band QSOs\n");
  std::fprintf(rs.outfile, "---------------\n");
  for (unsigned n = 1; n <= 6; ++n) {
    std::fprintf(rs.outfile, "%i bands   %5u\n", static_cast<int>(n),
                 bandcountqsos[n]);
  }
}

void WriteSingleBand(const RunState& rs) {
  std::array<std::int32_t, 7> single{};
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    if (BandsWorked(*rec) != 1) continue;
    for (std::size_t b = 1; b <= 6; ++b) {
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

void WriteBandTables(const RunState& rs) {
  // Calls by the number of bands they were worked on; slot 0 takes calls worked
  // before any known band only and is not written.
  std::array<std::uint32_t, 7> bandcountqsos{};
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    bandcountqsos[static_cast<std::size_t>(BandsWorked(*rec))] += 1;
  }
  WriteMultiBand(rs, bandcountqsos);
  if (ProfileOf(rs.contest).three_band_list && bandcountqsos[3] != 0) {
    // The heading follows the count of calls on exactly three bands; the list
    // takes every call worked on 80, 40 and 20 m.
    WriteStationList(rs, "3", [](const callarray& rec) {
      return rec.modeband[2] != 0 && rec.modeband[3] != 0 &&
             rec.modeband[4] != 0;
    });
  }
  if (bandcountqsos[6] != 0) {
    WriteStationList(
        rs, "6", [](const callarray& rec) { return BandsWorked(rec) == 6; });
  }
  WriteSingleBand(rs);
}

}  // namespace

void writeContestTables(const RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  if (profile.sweepstakes_tables) WriteSweepstakesChecks(rs);
  if (profile.call_areas == CallAreaTable::kYes ||
      (profile.call_areas == CallAreaTable::kIfSectionDx &&
       rs.arrlsectionisdx != 0)) {
    WriteCallAreas(rs);
  }
  if (profile.sweepstakes_tables) WritePrecedents(rs);
  if (profile.multi_band_tables) WriteBandTables(rs);
}

}  // namespace quorvel
