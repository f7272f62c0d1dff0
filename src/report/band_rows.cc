#include "report/band_rows.h"

#include <cstdio>

namespace quorvel {

void writeBandRow(const RunState& rs, const BandRow& row, float pct) {
  std::fprintf(rs.outfile, "%7u%7u%7u%7u%7u%7u%7u%7.1f\n", row[1], row[2],
               row[3], row[4], row[5], row[6], row[kTotalSlot],
               static_cast<double>(pct));
}

void writeBandTotalRow(const RunState& rs, const BandRow& row0,
                       std::uint32_t total) {
  std::fprintf(rs.outfile, "%7u%7u%7u%7u%7u%7u%7u\n", row0[1], row0[2], row0[3],
               row0[4], row0[5], row0[6], total);
}

float bandPercent(std::uint32_t count, std::uint32_t total) {
  if (total == 0) return 0.0f;
  const float c = static_cast<float>(count);
  const float t = static_cast<float>(total);
  return static_cast<float>(100.0 * static_cast<double>(c) /
                            static_cast<double>(t));
}

double CumulativePercent(std::uint32_t cumulativeqsos, std::uint32_t total) {
  if (total == 0) return 0.0;
  return 100.0 * static_cast<double>(static_cast<float>(cumulativeqsos)) /
         static_cast<double>(total);
}

float SinglePrecisionPercent(std::int32_t count, std::uint32_t total) {
  if (total == 0) return 0.0f;
  const float scaled = static_cast<float>(count) * 100.0f;
  return scaled / static_cast<float>(total);
}

}  // namespace quorvel
