// The country file loaded into the country table, and the texts its entries
// are found by.
//
// The file is a list of countries. A country is a header of eight fields,
// each ended by a colon (name, CQ zone, ITU zone, continent, latitude,
// longitude, time offset, main prefix), then its entries, separated by
// commas and ended by a semicolon. An entry is a prefix, or a whole call after
// "="; a tail in parentheses or brackets (a zone override) is dropped, and
// blanks and line ends between and inside entries are skipped. Only the
// continent and the main prefix of the header are used. The table holds
// kCtyRecords entries; beyond them the last record takes each further entry.
#ifndef QUORVEL_COUNTRY_COUNTRY_FILE_H_
#define QUORVEL_COUNTRY_COUNTRY_FILE_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/run_state.h"
#include "core/short_text.h"

namespace quorvel {

// Reads CTY.DAT, else cty.dat, from the working directory into the country
// table and enters every country's main prefix into Names in file order.
// Without either file, or when the file holds no country, writes a note to the
// console and the report, and the run goes on without country data. A file
// that cannot be read stops the run (kStopRun) with its read error.
Flow loadCountryFile(RunState& rs);

// The row of ContTotals a continent code counts in: the first of CONTINENTS
// slots 1 to 6 ("NA", "SA", "EU", "AS", "AF", "OC") that equals it, else 7
// (kOtherContinent), the row of "??" and of every other code.
std::uint8_t ContinentSlot(std::string_view cont);

// Whether a report of this name would be the country file: the file that
// loadCountryFile reads (CTY.DAT, else cty.dat, in the working directory), by
// file identity, or a new file that would be created under one of those names
// there and read next time.
bool WouldBeTheCountryFile(const char* name);

// The texts an entry is found by, for record r (counted from 1): the exact pass
// compares the text after a leading "=", the partial pass the text as stored.
inline std::string_view StoredText(const RunState& rs, std::int32_t r) {
  return rs.ctytable[static_cast<std::size_t>(r - 1)].ctycallsign.view();
}
inline std::string_view ExactText(const RunState& rs, std::int32_t r) {
  std::string_view t = StoredText(rs, r);
  if (!t.empty() && t[0] == '=') t.remove_prefix(1);
  return t;
}

// The bucket of an exact text: its first byte, or the last bucket when empty.
inline std::size_t CountryBucketOf(std::string_view text) {
  return text.empty() ? kCtyBuckets - 1 : static_cast<unsigned char>(text[0]);
}

// Files bucket b in both indexes; it was not filed yet.
void FileNewCountryBucket(RunState& rs, std::size_t b);

// Files in both indexes, once, the entries whose exact text begins with the
// first byte of `text` (the empty ones for an empty `text`), other than the
// whole calls in the partial index. Every entry the exact pass can find for
// `text`, and the partial pass for any prefix of it, is among them (or, for a
// `text` beginning with "=", among the whole calls too).
inline void FileCountryBucket(RunState& rs, std::string_view text) {
  const std::size_t b = CountryBucketOf(text);
  if (!rs.ctybucketfiled[b]) FileNewCountryBucket(rs, b);
}

// Files the whole-call entries ("=" first) in the partial index, once: they
// can match only a prefix that begins with "=", so loading leaves them out.
void FileWholeCalls(RunState& rs);

// The place of `text` in the filter of filed texts: a word of its bucket's run
// (`words` words from `first`) and the two bits in it that stand for it. They
// come from a multiplication of the text's first and last bytes, not a keyed
// hash: texts that share bits only make the filter answer "maybe" more often,
// and a "maybe" is looked up in the index as without the filter.
struct TextBits {
  std::size_t word;
  std::uint64_t bits;
};
inline TextBits TextBitsOf(std::string_view text, std::uint32_t first,
                           std::uint32_t words) {
  const std::size_t n = text.size();
  const auto [head, tail] = WordsOf(text);
  std::uint64_t h =
      head * 0x9e3779b97f4a7c15u ^ (tail + n) * 0xc2b2ae3d27d4eb4fu;
  h ^= h >> 29;
  h *= 0xbf58476d1ce4e5b9u;
  h ^= h >> 32;
  const std::uint64_t within = ((h >> 32) * words) >> 32;  // below `words`
  return {
      first + static_cast<std::size_t>(within),
      (std::uint64_t{1} << (h & 63)) | (std::uint64_t{1} << ((h >> 6) & 63))};
}

// False when neither index holds `text`; true when one may. Every text of the
// buckets filed and, once filed, of the whole calls has its bits set, in the
// run of its first byte's bucket; a bucket without a run holds no text.
inline bool MayBeFiled(const RunState& rs, std::string_view text) {
  const std::size_t bucket = CountryBucketOf(text);
  const std::uint32_t words = rs.ctybitswords[bucket];
  if (words == 0) return false;
  const TextBits b = TextBitsOf(text, rs.ctybitsfirst[bucket], words);
  return (rs.ctytextbits[b.word] & b.bits) == b.bits;
}

// The lengths that stored texts beginning with the first two bytes of `text`
// have (`text` has two bytes at least), bit n for n bytes; bit 1 when an entry
// is the first byte alone.
inline CtyLengths PartialLengths(const RunState& rs, std::string_view text) {
  const std::size_t lead = static_cast<unsigned char>(text[0]) * 256u +
                           static_cast<unsigned char>(text[1]);
  return rs.ctypartiallengths[lead];
}

}  // namespace quorvel

#endif  // QUORVEL_COUNTRY_COUNTRY_FILE_H_
