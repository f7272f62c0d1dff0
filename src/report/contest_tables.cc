#include "report/contest_tables.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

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

// The top bit of each of the six bytes of WorkedBands: every band worked.
constexpr std::uint64_t kAllBands = 0x808080808080u;

// The bands 1 to 6 a record was worked on, in one word: byte b - 1 is 0x80
// when band b was worked, 0 when not. The walks below test all six at once.
std::uint64_t WorkedBands(const callarray& rec) {
  std::uint64_t bytes = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Bands 1 to 4 and 5 to 6 as two loads.
    std::uint32_t low = 0;
    std::uint16_t high = 0;
    std::memcpy(&low, &rec.modeband[kFirstBand], sizeof low);
    std::memcpy(&high, &rec.modeband[kFirstBand + sizeof low], sizeof high);
    static_assert(sizeof low + sizeof high == kLastBand);
    bytes = low | std::uint64_t{high} << 32;
  } else {
    for (std::size_t b = kFirstBand; b <= kLastBand; ++b) {
      bytes |= std::uint64_t{rec.modeband[b]} << (8 * (b - kFirstBand));
    }
  }
  constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7fu;
  // A byte's low seven bits plus 0x7f carry into its top bit unless they are
  // all 0; no sum passes its byte.
  return (((bytes & kLow7) + kLow7) | bytes) & kAllBands;
}

int BandsWorked(const callarray& rec) {
  // The flags moved to the bottom bit of their bytes, summed into the top byte.
  return static_cast<int>(((WorkedBands(rec) >> 7) * 0x0101010101010101u) >>
                          56);
}

// The band of a record worked on one band only; 0 for any other record.
std::size_t OnlyBand(const callarray& rec) {
  const std::uint64_t bands = WorkedBands(rec);
  if (bands == 0 || (bands & (bands - 1)) != 0) return 0;
  return kFirstBand + static_cast<std::size_t>(std::countr_zero(bands) / 8);
}

// Lists the calls of the records that `worked` accepts, six to a line, each
// left in a field of 12 as "%-12s" sets it.
template <class Pred>
void WriteStationList(const RunState& rs, const char* heading_bands,
                      Pred worked) {
  std::fprintf(rs.outfile,
               "\nThe following stations were worked on %s bands:\n\n",
               heading_bands);
  constexpr std::size_t kField = 12;
  // A field is at least 12 bytes, a call longer than its field all of it.
  std::array<char, kStationsPerLine*(kField + kCallCap) + 1> line{};
  std::size_t used = 0;
  int on_line = 0;
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    if (!worked(*rec)) continue;
    const char* call = rec->callworked.c_str();
    const std::size_t n = std::strlen(call);
    std::memcpy(line.data() + used, call, n);
    if (n < kField) std::memset(line.data() + used + n, ' ', kField - n);
    used += n < kField ? kField : n;
    if (++on_line == kStationsPerLine) {
      line[used++] = '\n';
      std::fwrite(line.data(), 1, used, rs.outfile);
      used = 0;
      on_line = 0;
    }
  }
  line[used++] = '\n';
  std::fwrite(line.data(), 1, used, rs.outfile);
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

bool AnyCallOnBands(const RunState& rs, int bands) {
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    if (BandsWorked(*rec) == bands) return true;
  }
  return false;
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
    return WorkedBands(rec) == kAllBands;
  });
}

void WriteSingleBand(const RunState& rs) {
  // Slot 0 takes the records of no single band, and is not written.
  std::array<std::int32_t, kLastBand + 1> single{};
  for (const callarray* rec = FirstRecord(rs); rec != EndRecord(rs); ++rec) {
    single[OnlyBand(*rec)] += 1;
  }
  std::fprintf(rs.outfile, "\n");
  std::fprintf(rs.outfile, "------- S i n g l e   B a n d   Q S O s ------\n");
  std::fprintf(rs.outfile, "Band    160     80     40     20     15     10\n");
  std::fprintf(rs.outfile, "----------------------------------------------\n");
  std::fprintf(rs.outfile, "QSOs%7i%7i%7i%7i%7i%7i\n", single[1], single[2],
               single[3], single[4], single[5], single[6]);
}

}  // namespace quorvel
