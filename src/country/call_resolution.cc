#include "country/call_resolution.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "core/char_class.h"
#include "country/country_file.h"

namespace quorvel {
namespace {

countryprefix MakeUnknownCountry() {
  countryprefix c{};
  static_cast<void>(c.ctyprefix.assign("???"));
  static_cast<void>(c.cont.assign("??"));
  c.contslot = kOtherContinent;
  return c;
}

const countryprefix kUnknown = MakeUnknownCountry();

// The facts of the unknown country: no country record, the other continent's
// row, not the U.S.
constexpr std::uint32_t kUnknownFacts = std::uint32_t{kOtherContinent}
                                        << kFactContShift;

// The ctyfacts word of the record ctypfx refers to, as CurrentCountry gives
// the record.
std::uint32_t CurrentFacts(const RunState& rs) {
  if (rs.ctypfx == kUnknownCountry) return kUnknownFacts;
  return rs.ctyfacts[static_cast<std::size_t>(rs.ctypfx)];
}

// K, N or W first, or A followed by A to L: the U.S. blocks of call signs.
bool HasUsPrefix(std::string_view call) {
  if (call.empty()) return false;
  const char c0 = call[0];
  if (c0 == 'K' || c0 == 'N' || c0 == 'W') return true;
  return c0 == 'A' && call.size() > 1 && call[1] >= 'A' && call[1] <= 'L';
}

}  // namespace

namespace {

// getRxCallPfx for `call`.
void TakeCallPrefix(RunState& rs, std::string_view call) {
  // A call is a few bytes: a loop finds its "/" sooner than a call would.
  std::size_t slash = 0;
  while (slash < call.size() && call[slash] != '/')
    ++slash;
  if (slash == call.size()) {
    static_cast<void>(rs.rxcallpfx.assign(call));
    return;
  }
  const std::string_view before = call.substr(0, slash);
  const std::string_view after = call.substr(slash + 1);
  const std::string_view tail = call.substr(slash);
  if (after.empty()) {
    static_cast<void>(rs.rxcallpfx.assign(call));
  } else if (after.size() == 1) {
    // W1ABC/4: a U.S. station in another call area.
    if (IsDigit(after[0]) && HasUsPrefix(call)) {
      rs.rxcallpfx.clear();
      static_cast<void>(rs.rxcallpfx.push_back('K'));
      static_cast<void>(rs.rxcallpfx.push_back(after[0]));
    } else {
      static_cast<void>(rs.rxcallpfx.assign(call));
    }
  } else if (tail == "/MM" || tail == "/QRP") {
    static_cast<void>(rs.rxcallpfx.assign(before));
  } else {
    // The shorter part names the place; a tie goes to the part before.
    static_cast<void>(
        rs.rxcallpfx.assign(before.size() > after.size() ? after : before));
  }
}

}  // namespace

void getRxCallPfx(RunState& rs) { TakeCallPrefix(rs, rs.rxcall.view()); }

namespace {

// The call area of rxcallpfx as it stands, with ctypfx's country when the
// country file is loaded.
std::int32_t CallAreaOfPrefix(const RunState& rs) {
  const std::string_view pfx = rs.rxcallpfx.view();
  const bool domestic = rs.ctydatfound != 0
                            ? (CurrentFacts(rs) & kFactDomestic) != 0
                            : HasUsPrefix(pfx);
  if (!domestic) return kNotUsCallArea;
  for (char c : pfx) {
    if (IsDigit(c)) return c - '0';
  }
  return kNotUsCallArea;
}

// The record (from 1) the partial index holds for `text`, or 0.
std::int32_t FindPartial(const RunState& rs, std::string_view text) {
  const auto stored = [&rs](std::int32_t r) { return StoredText(rs, r); };
  return MayBeFiled(rs, text) ? rs.ctypartial.Find(text, stored) : 0;
}

// The partial pass over the first bytes of a prefix: the longest entry, as
// stored, that begins `text`, of the lengths set in `lengths`, longest first.
std::int32_t WalkPartial(const RunState& rs, std::string_view text,
                         CtyLengths lengths) {
  std::int32_t found = 0;
  for (std::size_t len = text.size(); found == 0 && len > 0; --len) {
    if (((lengths >> len) & 1u) != 0)
      found = FindPartial(rs, text.substr(0, len));
  }
  return found;
}

// The set of the cache of short texts that a text of `size` bytes, `bytes` as
// WordsOf reads them, falls in: 64 bytes on a boundary of their own.
std::uint64_t* ShortCacheSet(RunState& rs, std::uint64_t bytes,
                             std::size_t size) {
  constexpr std::size_t kSetWords = CtyShortCache::kSetWords;
  std::uint64_t* const words = rs.ctyshortcache.words.data();
  const std::size_t skew = reinterpret_cast<std::uintptr_t>(words) /
                           sizeof(std::uint64_t) % kSetWords;
  constexpr int kShift = 64 - std::countr_zero(CtyShortCache::kSets);
  const std::size_t set = ((bytes + size) * 0x9e3779b97f4a7c15u) >> kShift;
  return words + (kSetWords - skew) % kSetWords + set * kSetWords;
}

// WalkPartial through the cache of short texts. The walk's answer follows from
// the text and its lengths, which follow from its first two bytes (a text of
// one byte is tried only as itself, whichever byte follows it in the prefix).
// A lookup files the buckets its texts can be in before the partial pass
// (FileCountryBucket, and FileWholeCalls for a text beginning with "="), and
// later filings add only texts of other first bytes: what the walk gives a text
// then is what it gives it for the rest of the run.
std::int32_t CachedWalk(RunState& rs, std::string_view text,
                        CtyLengths lengths) {
  if (text.size() > sizeof(std::uint64_t))
    return WalkPartial(rs, text, lengths);
  const std::uint64_t bytes = WordsOf(text).head;
  const std::uint64_t size = text.size();
  std::uint64_t* const set = ShortCacheSet(rs, bytes, text.size());
  for (std::size_t way = 0; way < CtyShortCache::kSetWords; way += 2) {
    if (set[way] == bytes && (set[way + 1] & 0xffu) == size)
      return static_cast<std::int32_t>(set[way + 1] >> 32);
  }
  const std::int32_t found = WalkPartial(rs, text, lengths);
  // The text the set took first makes room.
  std::memmove(set + 2, set, (CtyShortCache::kSetWords - 2) * sizeof *set);
  set[0] = bytes;
  set[1] = size | std::uint64_t{static_cast<std::uint32_t>(found)} << 32;
  return found;
}

// The record (from 1) the passes find for `pfx`, or 0: an exact match first,
// else the longest entry that begins it.
std::int32_t LookUpPrefix(RunState& rs, std::string_view pfx) {
  const auto exact = [&rs](std::int32_t r) { return ExactText(rs, r); };

  FileCountryBucket(rs, pfx);
  std::int32_t found = MayBeFiled(rs, pfx) ? rs.ctyexact.Find(pfx, exact) : 0;
  // Partial pass: the longest entry, as stored, that begins the prefix and is
  // shorter. Only the lengths of entries with the prefix's first two bytes can
  // match, and the longest of them tells how many of its bytes the pass reads.
  if (found == 0 && pfx.size() > 1) {
    if (pfx[0] == '=') FileWholeCalls(rs);
    static_assert(kCallCap < 32, "a prefix's length is a bit of CtyLengths");
    const CtyLengths lengths =
        PartialLengths(rs, pfx) & ((CtyLengths{1} << pfx.size()) - 1);
    if (lengths != 0) {
      found =
          CachedWalk(rs, pfx.substr(0, std::bit_width(lengths) - 1u), lengths);
    }
  }
  return found;
}

// Takes the record found (0: none) for `call` (its bytes end with a zero) as
// ctypfx; an unknown prefix is noted in the report, every time.
void TakeCountry(RunState& rs, std::int32_t found, std::string_view call) {
  if (found != 0) {
    rs.ctypfx = found - 1;
    return;
  }
  rs.ctypfx = kUnknownCountry;
  if (rs.nlswitch != 0) {
    std::fprintf(rs.outfile, "\n");
    rs.nlswitch = 0;
  }
  std::fprintf(rs.outfile, "\n--> %s has an unknown country prefix.",
               call.data());
}

}  // namespace

void Findcountryprefix(RunState& rs) {
  TakeCountry(rs, LookUpPrefix(rs, rs.rxcallpfx.view()), rs.rxcall.view());
}

namespace {

// The current contact as the country step takes it.
CountryContact CurrentContact(const RunState& rs) {
  return {rs.rxcall.view(), static_cast<std::size_t>(rs.band),
          ContactDupeRecord(rs)};
}

// The smallest page of the system.
constexpr std::uintptr_t kPageBytes = 4096;

// Writes each page of the `bytes` at `at` without changing a byte: a fresh
// page whose first access is a read is mapped to the shared zero page, and
// its first write then faults again and, while other threads of the process
// run, makes the system flush their address translations.
void WritePages(void* at, std::size_t bytes) {
  auto* const first = static_cast<unsigned char*>(at);
  const auto start = reinterpret_cast<std::uintptr_t>(first);
  for (std::uintptr_t p = start; p < start + bytes;
       p = (p / kPageBytes + 1) * kPageBytes) {
    __atomic_fetch_or(first + (p - start), static_cast<unsigned char>(0),
                      __ATOMIC_RELAXED);
  }
}

// Writes the pages of callcountry up to the one after `record`'s, where none
// was written yet. Records come in order of first contact, so each page is
// written ahead of its first read.
void WriteAhead(RunState& rs, std::size_t record) {
  if (record < rs.callcountrywritten) return;
  std::uint64_t* const words = rs.callcountry.data();
  const auto first = reinterpret_cast<std::uintptr_t>(words);
  // The words up to the end of the page after record's.
  const std::uintptr_t end_byte =
      (reinterpret_cast<std::uintptr_t>(words + record) / kPageBytes + 2) *
      kPageBytes;
  const std::size_t end =
      std::min(rs.callcountry.size(),
               static_cast<std::size_t>((end_byte - first) / sizeof *words));
  WritePages(words + rs.callcountrywritten,
             (end - rs.callcountrywritten) * sizeof *words);
  rs.callcountrywritten = end;
}

// The word of callcountry kept for the contact's call; null for a contact
// without a dupe-sheet record.
std::uint64_t* KnownCall(RunState& rs, const CountryContact& contact) {
  if (contact.record == 0) return nullptr;
  WriteAhead(rs, contact.record);
  return &rs.callcountry[contact.record];
}

// Takes the country and call area a known word holds.
void TakeKnown(RunState& rs, std::uint64_t known, std::string_view call) {
  TakeCountry(rs, static_cast<std::int32_t>(known % kCallAreaUnit) - 1, call);
  rs.callarea = static_cast<std::int32_t>((known >> kKnownAreaShift) & 15u);
}

// Looks the call up; a call with a word of its own keeps what it resolved to,
// its country's row not yet.
void ResolveAfresh(RunState& rs, std::uint64_t* known, std::string_view call) {
  TakeCallPrefix(rs, call);
  const std::int32_t found = LookUpPrefix(rs, rs.rxcallpfx.view());
  TakeCountry(rs, found, call);
  rs.callarea = CallAreaOfPrefix(rs);
  if (known == nullptr) return;
  const std::uint64_t cont = (CurrentFacts(rs) >> kFactContShift) & 7u;
  *known = static_cast<std::uint64_t>(found + 1) |
           static_cast<std::uint64_t>(rs.callarea) << kKnownAreaShift |
           cont << kKnownContShift;
}

// A good contact on `band` counted in its country's row `row` (from 1).
void CountInCountryRow(RunState& rs, std::size_t row, std::size_t band) {
  rs.CountryTotals[row][band] += 1;
  rs.CountryTotals[0][band] += 1;
  rs.CountryTotals[row][kTotalSlot] += 1;
}

// A good contact on `band` counted in its continent's row `cont`.
void CountInContRow(RunState& rs, std::size_t cont, std::size_t band) {
  rs.ContTotals[cont][band] += 1;
  rs.ContTotals[0][band] += 1;
  rs.ContTotals[cont][kTotalSlot] += 1;
}

// ResolveCallCountry for the contact.
void ResolveContact(RunState& rs, const CountryContact& contact) {
  // The prefix, the country and the call area follow from the call alone: a
  // call worked before resolves as it did then, kept beside its record in the
  // dupe sheet.
  std::uint64_t* const known = KnownCall(rs, contact);
  if (known != nullptr && *known != 0) {
    TakeKnown(rs, *known, contact.call);
    return;
  }
  ResolveAfresh(rs, known, contact.call);
}

// countCountry for a good contact on `band`.
void CountCountryOnBand(RunState& rs, std::size_t band) {
  // Every country gets its row, so no contact is left out or counted under
  // another country, however many countries the file holds.
  std::int32_t& row = rs.countryrow[CurrentFacts(rs) & kFactCountryMask];
  if (row == 0) {
    // Never full (see kCountryRows); the check keeps it so.
    if (rs.countryrows + 1 >= static_cast<std::int32_t>(kCountryRows)) return;
    row = ++rs.countryrows;
  }
  CountInCountryRow(rs, static_cast<std::size_t>(row), band);
}

// updateContTotals for a good contact on `band`.
void CountContOnBand(RunState& rs, std::size_t band) {
  // The loader gave every record its continent's row.
  CountInContRow(rs, (CurrentFacts(rs) >> kFactContShift) & 7u, band);
}

}  // namespace

void ResolveCallCountry(RunState& rs) {
  ResolveContact(rs, CurrentContact(rs));
}

void HintNewCallCountry(const RunState& rs, char first, char second) {
  if (rs.ctydatfound == 0) return;
  const std::size_t lead = static_cast<unsigned char>(first) * 256u +
                           static_cast<unsigned char>(second);
  __builtin_prefetch(&rs.ctypartiallengths[lead]);
}

void CountCallCountry(RunState& rs) {
  CountContactCountry(rs, CurrentContact(rs));
}

void CountContactCountry(RunState& rs, const CountryContact& contact) {
  // A call worked before counts from its word alone: its country's row, taken
  // at the country's first contact, and its continent's row are kept there.
  std::uint64_t* const known = KnownCall(rs, contact);
  if (known != nullptr && (*known >> kKnownRowShift) != 0) {
    const std::uint64_t word = *known;
    TakeKnown(rs, word, contact.call);
    CountInCountryRow(rs, static_cast<std::size_t>(word >> kKnownRowShift),
                      contact.band);
    CountInContRow(rs, (word >> kKnownContShift) & 7u, contact.band);
    rs.callareatot[static_cast<std::size_t>(rs.callarea)] += 1;
    return;
  }
  ResolveContact(rs, contact);
  CountCountryOnBand(rs, contact.band);
  CountContOnBand(rs, contact.band);
  rs.callareatot[static_cast<std::size_t>(rs.callarea)] += 1;
  if (known == nullptr) return;
  const std::int32_t row = rs.countryrow[CurrentFacts(rs) & kFactCountryMask];
  *known |= static_cast<std::uint64_t>(row) << kKnownRowShift;
}

void WriteCountryStepPages(RunState& rs) {
  const auto countries = static_cast<std::size_t>(rs.numberofctydatcalls) + 1;
  WritePages(rs.countryrow.data(),
             std::min(countries, rs.countryrow.size()) * sizeof(std::int32_t));
  WritePages(rs.ctyshortcache.words.data(), sizeof rs.ctyshortcache.words);
}

const countryprefix& CurrentCountry(const RunState& rs) {
  if (rs.ctypfx == kUnknownCountry) return kUnknown;
  return rs.ctytable[static_cast<std::size_t>(rs.ctypfx)];
}

void countCountry(RunState& rs) {
  CountCountryOnBand(rs, static_cast<std::size_t>(rs.band));
}

void updateContTotals(RunState& rs) {
  CountContOnBand(rs, static_cast<std::size_t>(rs.band));
}

void getcallarea(RunState& rs) {
  getRxCallPfx(rs);
  rs.callarea = CallAreaOfPrefix(rs);
}

void countCallArea(RunState& rs) {
  getcallarea(rs);
  rs.callareatot[static_cast<std::size_t>(rs.callarea)] += 1;
}

}  // namespace quorvel
