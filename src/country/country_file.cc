#include "country/country_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "core/block_reader.h"
#include "core/byte_order_mark.h"
#include "core/char_class.h"
#include "core/run_stop.h"

namespace quorvel {
namespace {

constexpr int kHeaderColons = 7;    // fields before the main prefix
constexpr int kContinentField = 3;  // colons before the continent field

// Appends `c` to a text of the file unless a zero byte has ended it (a zero
// byte ends a text; the rest of its field is passed over). False when `c` does
// not fit.
template <std::size_t N>
bool AppendText(FixedText<N>& text, bool& ended, int c) {
  if (c == '\0') ended = true;
  if (ended) return true;
  return text.push_back(static_cast<char>(c));
}

// The header values of the country being read.
struct Country {
  FixedText<2> continent;
  std::uint8_t continent_slot = 0;  // ContinentSlot(continent), once read
  FixedText<kCtyPrefixCap> main_prefix;
  bool keep = true;         // false: the main prefix does not fit a Names key
  std::int32_t first = 0;   // record of its first entry, once one is stored
  std::uint32_t facts = 0;  // its entries' ctyfacts but for `first`, once read
};

// An entry as it is read; a zero byte ends its text.
struct Entry {
  FixedText<kCtyCallCap> text;
  bool overlong = false;  // longer than the record's text: matches nothing
  bool ended = false;

  void Append(int c) {
    if (!AppendText(text, ended, c)) overlong = true;
  }
};

class CountryReader {
 public:
  // Reads from the block reader's file, whose first block it holds already.
  CountryReader(RunState& rs, std::FILE* file) : rs_(rs), file_(file) {}

  // Reads one country; false at the end of the file.
  bool ReadNextCountry();

  // Entries read, stored or not: the count the capacity warning reports.
  int entries_read() const { return entries_read_; }

 private:
  int Get() { return NextByte(rs_.ctyblock, file_); }
  static bool IsBlankOrLineEnd(int c) {
    return c == ' ' || c == '\r' || c == '\n';
  }
  int SkipBlanksAndLineEnds() {
    int c = Get();
    while (IsBlankOrLineEnd(c))
      c = Get();
    return c;
  }
  bool ReadHeader(FixedText<2>& continent);
  bool ReadMainPrefix(Country& country);
  void EnterCountry(const Country& country);
  int ReadEntryRest(Entry& entry);
  int TakePlainEntry(Entry& entry);
  bool ReadEntries(Country& country);
  void StoreEntry(const Entry& entry, Country& country);

  RunState& rs_;
  std::FILE* file_;
  int entries_read_ = 0;
};

// What a byte is to an entry being read.
enum class EntryByte : std::uint8_t {
  kText,  // a character of the entry
  kSkip,  // a blank or a line end, skipped
  kEnd,   // "," or ";": the entry's end
  kTail,  // "(", "[" or a zero byte: the rest up to the entry's end is dropped
};

constexpr std::array<EntryByte, 256> MakeEntryBytes() {
  std::array<EntryByte, 256> kinds{};
  kinds[' '] = kinds['\r'] = kinds['\n'] = EntryByte::kSkip;
  kinds[','] = kinds[';'] = EntryByte::kEnd;
  kinds['('] = kinds['['] = kinds['\0'] = EntryByte::kTail;
  return kinds;
}
constexpr std::array<EntryByte, 256> kEntryBytes = MakeEntryBytes();

// Reads up to and including the seventh colon; the first two non-blanks after
// the third colon are the continent.
bool CountryReader::ReadHeader(FixedText<2>& continent) {
  int colons = 0;
  bool continent_ended = false;
  while (colons < kHeaderColons) {
    const int c = Get();
    if (c == EOF) return false;
    if (colons == kContinentField && continent.size() < 2 && c != ' ') {
      static_cast<void>(AppendText(continent, continent_ended, c));
    }
    if (c == ':') ++colons;
  }
  return true;
}

// The main prefix runs from the first non-blank up to the next colon, blanks
// included. A prefix longer than a Names key has nowhere to go: its country is
// read past and left out. False at the end of the file.
bool CountryReader::ReadMainPrefix(Country& country) {
  bool ended = false;
  for (int c = SkipBlanksAndLineEnds(); c != ':'; c = Get()) {
    if (c == EOF) return false;
    if (!AppendText(country.main_prefix, ended, c)) country.keep = false;
  }
  return true;
}

// Countries take the Names slots from 1 in file order, as far as they go.
void CountryReader::EnterCountry(const Country& country) {
  ++rs_.numberofctyprefixes;
  if (rs_.numberofctyprefixes < kNameSlots) {
    rs_.Names[static_cast<std::size_t>(rs_.numberofctyprefixes)] =
        country.main_prefix;
  }
}

// Eight bytes of the file as a word, the first byte least significant.
using Word = std::uint64_t;
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr Word kOnes = 0x0101010101010101u;
constexpr Word kHighBits = kOnes * 0x80;

// The high bit of each byte of `w` that may be other than a character of an
// entry: below "/", ";", from "[" up, or above 0x7F. That marks every byte
// that is not kText (blanks, line ends, ",", ";", "(", "[", a zero byte), and
// no mark reaches into another byte.
constexpr Word MaybeSpecial(Word w) {
  const Word low = w & ~kHighBits;  // each byte's low seven bits
  const Word from_slash = (low + kOnes * (0x80 - '/')) & kHighBits;
  const Word from_bracket = (low + kOnes * (0x80 - '[')) & kHighBits;
  const Word not_semicolon = ((low ^ (kOnes * ';')) + kOnes * 0x7f) & kHighBits;
  return (w & kHighBits) | (~from_slash & kHighBits) | from_bracket |
         (~not_semicolon & kHighBits);
}

// Most entries are letters, digits, "/" and "=" after the blanks and line end
// that may lead them, up to their comma or a tail: such an entry is taken
// from the block in one piece, eight bytes tested at a time. Returns the
// comma or semicolon that ends it, or 0 (nothing taken) for any other entry,
// or one that reaches past the block or the text's capacity.
int CountryReader::TakePlainEntry(Entry& entry) {
  if constexpr (!kWordScan) return 0;
  BlockReader& in = rs_.ctyblock;
  const char* const block = in.bytes.data();
  std::uint32_t at = in.pos;
  while (at != in.end && kEntryBytes[static_cast<unsigned char>(block[at])] ==
                             EntryByte::kSkip) {
    ++at;
  }
  const std::uint32_t start = at;
  // The words tested reach at most one past the capacity.
  while (in.end - at >= sizeof(Word) && at - start <= kCtyCallCap) {
    Word w;
    std::memcpy(&w, block + at, sizeof w);
    const Word special = MaybeSpecial(w);
    if (special == 0) {
      at += sizeof(Word);
      continue;
    }
    at += static_cast<std::uint32_t>(std::countr_zero(special) / 8);
    const std::uint32_t text_end = at;
    if (text_end - start > kCtyCallCap) return 0;
    // A tail (a zone override) is passed over up to the entry's end.
    if (kEntryBytes[static_cast<unsigned char>(block[at])] ==
            EntryByte::kTail &&
        block[at] != '\0') {
      while (at != in.end &&
             kEntryBytes[static_cast<unsigned char>(block[at])] !=
                 EntryByte::kEnd) {
        ++at;
      }
    }
    if (at == in.end ||
        kEntryBytes[static_cast<unsigned char>(block[at])] != EntryByte::kEnd) {
      return 0;
    }
    static_cast<void>(entry.text.assign({block + start, text_end - start}));
    in.pos = at + 1;
    return static_cast<unsigned char>(block[at]);
  }
  return 0;
}

// Reads an entry up to the comma or semicolon that ends it, or the end of the
// file, and returns that character. A zone or other override tail is dropped
// up to the entry's end, as is all after a zero byte or past the text's
// capacity. Entries are nearly all of the file: they are taken from the block
// in memory, their text gathered apart and kept once the entry ends.
int CountryReader::ReadEntryRest(Entry& entry) {
  BlockReader& in = rs_.ctyblock;
  std::array<char, kCtyCallCap> text;
  std::size_t size = entry.text.size();
  entry.text.view().copy(text.data(), size);
  bool taking = !entry.ended && !entry.overlong;
  for (;;) {
    if (in.pos == in.end && !FillBlock(in, file_)) return EOF;
    const char* const begin = in.bytes.data() + in.pos;
    const char* const end = in.bytes.data() + in.end;
    const char* p = begin;
    // Taking the text: a loop of its own, so that a byte of text costs a
    // lookup, a test and a store.
    for (; taking && p != end; ++p) {
      const EntryByte kind = kEntryBytes[static_cast<unsigned char>(*p)];
      if (kind == EntryByte::kText) {
        if (size == text.size()) {
          entry.overlong = true;
          taking = false;
          break;
        }
        text[size++] = *p;
      } else if (kind == EntryByte::kEnd) {
        break;
      } else if (kind == EntryByte::kTail) {
        taking = false;  // a tail or a zero byte: the text is whole
        break;
      }
    }
    // Passing over the rest up to the entry's end.
    while (p != end &&
           kEntryBytes[static_cast<unsigned char>(*p)] != EntryByte::kEnd) {
      ++p;
    }
    if (p != end) {
      in.pos += static_cast<std::uint32_t>(p + 1 - begin);
      static_cast<void>(entry.text.assign({text.data(), size}));
      return static_cast<unsigned char>(*p);
    }
    in.pos = in.end;
  }
}

// Reads the entries up to the semicolon that ends the country; false at the
// end of the file, where an unfinished entry is dropped. The first entry takes
// the first character after the prefix, whatever it is; only a comma or
// semicolon there makes it empty. An empty entry is not stored.
bool CountryReader::ReadEntries(Country& country) {
  int c = SkipBlanksAndLineEnds();
  Entry entry;
  if (c != EOF && c != ',' && c != ';') {
    entry.Append(c);
    c = ReadEntryRest(entry);
  }
  for (;;) {
    if (c == EOF) return false;
    if (country.keep && (!entry.text.empty() || entry.overlong)) {
      StoreEntry(entry, country);
    }
    if (c == ';') return true;
    entry = Entry{};
    c = TakePlainEntry(entry);
    if (c == 0) c = ReadEntryRest(entry);
  }
}

void CountryReader::StoreEntry(const Entry& entry, Country& country) {
  ++entries_read_;
  countryprefix& rec = rs_.ctytable[static_cast<std::size_t>(rs_.ctypfx)];
  // Copied as it was gathered, not as one block read back over the stores
  // that just made it (each such load waits for them).
  static_cast<void>(rec.ctycallsign.assign(entry.text.view()));
  rec.overlong = entry.overlong;
  rec.ctyprefix = country.main_prefix;
  rec.cont = country.continent;
  rec.contslot = country.continent_slot;
  if (country.first == 0) country.first = rs_.ctypfx + 1;
  rec.ctycountry = country.first;
  rs_.ctyfacts[static_cast<std::size_t>(rs_.ctypfx)] =
      country.facts | static_cast<std::uint32_t>(country.first);
  // Once the table is full the last record takes every further entry in turn.
  if (entries_read_ < kCtyRecords) ++rs_.ctypfx;
}

bool CountryReader::ReadNextCountry() {
  Country country;
  if (!ReadHeader(country.continent)) return false;
  country.continent_slot = ContinentSlot(country.continent.view());
  if (!ReadMainPrefix(country)) return false;
  country.facts =
      std::uint32_t{country.continent_slot} << kFactContShift |
      (country.main_prefix == std::string_view("K") ? kFactDomestic : 0u);
  if (country.keep) EnterCountry(country);
  return ReadEntries(country);
}

// Enters the length of a stored text under its first two bytes; a text of one
// byte under every pair that begins with it, once for each byte however often
// the file repeats it.
void NoteLength(RunState& rs, std::string_view text) {
  if (text.empty()) return;  // matches no prefix of one byte or more
  const std::size_t row = static_cast<unsigned char>(text[0]) * 256u;
  const CtyLengths bit = CtyLengths{1} << text.size();
  if (text.size() > 1) {
    rs.ctypartiallengths[row + static_cast<unsigned char>(text[1])] |= bit;
    return;
  }
  if ((rs.ctypartiallengths[row] & bit) != 0) return;
  for (std::size_t second = 0; second < 256; ++second)
    rs.ctypartiallengths[row + second] |= bit;
}

bool IsWholeCall(std::string_view stored) {
  return !stored.empty() && stored[0] == '=';
}

// Starts the indexes and chains the entries, in file order, into the buckets
// of their exact texts, and the whole calls ("=" first) into a chain of their
// own; no text is hashed yet. A lookup files the bucket of its prefix's first
// byte, which holds every entry its passes can find (see FileCountryBucket):
// a short log hashes the few buckets its calls begin with, not the whole file.
void BuildIndexes(RunState& rs) {
  rs.ctyexact.Start(0);
  rs.ctypartial.Start(0, rs.ctyexact.key());
  rs.ctyfiledrecords = 0;
  rs.ctyindexroom = 0;
  rs.ctypartialfiled = 0;
  rs.ctypartialroom = 0;
  rs.ctybucketfirst.fill(0);
  rs.ctybucketsize.fill(0);
  rs.ctybucketplain.fill(0);
  rs.ctyplaincount = 0;
  rs.ctybucketfiled.fill(false);
  rs.ctywholefirst = 0;
  rs.ctywholecount = 0;
  rs.ctywholecallsfiled = false;
  std::array<std::int32_t, kCtyBuckets> last{};
  std::int32_t last_whole = 0;
  for (std::int32_t r = 1; r <= rs.numberofctydatcalls; ++r) {
    countryprefix& rec = rs.ctytable[static_cast<std::size_t>(r - 1)];
    rec.bucketnext = 0;
    rec.wholenext = 0;
    if (rec.overlong) continue;
    const std::string_view text = rec.ctycallsign.view();
    NoteLength(rs, text);
    const bool whole = IsWholeCall(text);
    const std::size_t b = CountryBucketOf(text.substr(whole ? 1 : 0));
    if (last[b] == 0) {
      rs.ctybucketfirst[b] = r;
    } else {
      rs.ctytable[static_cast<std::size_t>(last[b] - 1)].bucketnext = r;
    }
    last[b] = r;
    ++rs.ctybucketsize[b];
    if (!whole) {
      ++rs.ctybucketplain[b];
      ++rs.ctyplaincount;
    } else {
      ++rs.ctywholecount;
      if (last_whole == 0) {
        rs.ctywholefirst = r;
      } else {
        rs.ctytable[static_cast<std::size_t>(last_whole - 1)].wholenext = r;
      }
      last_whole = r;
    }
  }
}

// The names the country file is read under, in the order they are tried.
constexpr const char* kCountryFileNames[] = {"CTY.DAT", "cty.dat"};

bool IsCountryFileName(const std::filesystem::path& file_name) {
  for (const char* name : kCountryFileNames) {
#ifdef _WIN32
    // Windows finds a file whatever the case of its name.
    const std::string a = file_name.string();
    const std::string_view b = name;
    if (a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
          return UpperCase(x) == UpperCase(y);
        })) {
      return true;
    }
#else
    if (file_name == name) return true;
#endif
  }
  return false;
}

// An empty file, bytes of another kind, countries without entries: every call
// would be unknown. The main prefixes read are forgotten and the run goes on
// as without a file, with a note naming the file.
void NoteNoCountry(RunState& rs, const char* name) {
  for (std::int32_t s = 1; s <= rs.numberofctyprefixes && s < kNameSlots; ++s) {
    rs.Names[static_cast<std::size_t>(s)].clear();
  }
  rs.numberofctyprefixes = 0;
  std::fprintf(
      rs.console,
      "\n==> %s holds no country.  Country Stats will not be produced.\n",
      name);
  std::fprintf(
      rs.outfile,
      "\n==> %s holds no country.  Country Stats will not be produced.\n",
      name);
}

}  // namespace

std::uint8_t ContinentSlot(std::string_view cont) {
  constexpr std::array<std::string_view, kOtherContinent + 1> CONTINENTS = {
      "", "NA", "SA", "EU", "AS", "AF", "OC", "??"};
  std::size_t s = 1;
  while (s < kOtherContinent && CONTINENTS[s] != cont)
    ++s;
  return static_cast<std::uint8_t>(s);
}

bool WouldBeTheCountryFile(const char* name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path report(name);
  for (const char* country_file : kCountryFileNames) {
    if (fs::exists(country_file, ec)) {
      if (fs::equivalent(report, country_file, ec)) return true;
      break;  // the first name found is the one read
    }
  }
  if (fs::exists(fs::symlink_status(report, ec))) return false;
  const fs::path dir =
      report.has_parent_path() ? report.parent_path() : fs::path(".");
  return fs::equivalent(dir, ".", ec) && IsCountryFileName(report.filename());
}

namespace {

// The run of filter words of a bucket, given at the first of its texts: a
// word for every four texts the bucket can hold, with the whole calls' stored
// texts in the bucket of "=".
struct BitsRun {
  std::uint32_t first;
  std::uint32_t words;
};
BitsRun BitsRunOf(RunState& rs, std::size_t bucket) {
  if (rs.ctybitswords[bucket] == 0) {
    const auto texts =
        static_cast<std::uint32_t>(rs.ctybucketsize[bucket]) +
        (bucket == '=' ? static_cast<std::uint32_t>(rs.ctywholecount) : 0u);
    rs.ctybitsfirst[bucket] = rs.ctybitsused;
    rs.ctybitswords[bucket] = texts / 4 + 1;
    rs.ctybitsused += rs.ctybitswords[bucket];
  }
  return {rs.ctybitsfirst[bucket], rs.ctybitswords[bucket]};
}

// Sets the bits of a text filed (see MayBeFiled) in its bucket's run.
void NoteFiledText(RunState& rs, std::string_view text, BitsRun run) {
  const TextBits b = TextBitsOf(text, run.first, run.words);
  rs.ctytextbits[b.word] |= b.bits;
}

// Files the records of bucket b in both indexes, the whole calls only in the
// exact one. Each text is filed under its first record in file order, which is
// the record a scan of the passes would find. An entry without "=" is the same
// text in both indexes, which share a key: it is hashed once, and kept, so
// that the indexes take it back under the same key without hashing it again
// (`hashed`: the bucket was filed before). Once the indexes have room for
// every record they are not started again but when whole calls join in late;
// the hashes of the buckets filed from then on are not kept.
void FileBucketRecords(RunState& rs, std::size_t b, bool hashed) {
  const auto exact = [&rs](std::int32_t r) { return ExactText(rs, r); };
  const auto stored = [&rs](std::int32_t r) { return StoredText(rs, r); };
  // A bucket's hashes are kept in a run of their own, in chain order.
  if (!hashed && rs.ctyindexroom < rs.numberofctydatcalls) {
    rs.ctyhashfirst[b] = rs.ctyhashcount + 1;
    rs.ctyhashcount += rs.ctybucketsize[b];
  }
  const bool kept_hashes = rs.ctyhashfirst[b] != 0;
  auto at = kept_hashes ? static_cast<std::size_t>(rs.ctyhashfirst[b] - 1) : 0;
  // Every exact text of the bucket begins with its byte: one run for all.
  const BitsRun run = BitsRunOf(rs, b);
  for (std::int32_t r = rs.ctybucketfirst[b]; r != 0;
       r = rs.ctytable[static_cast<std::size_t>(r - 1)].bucketnext) {
    const std::string_view t = ExactText(rs, r);
    std::uint64_t h = 0;
    if (hashed && kept_hashes) {
      h = rs.ctyhash[at++];
    } else {
      h = rs.ctyexact.Hash(t);
      if (kept_hashes) rs.ctyhash[at++] = h;
    }
    if (!hashed) NoteFiledText(rs, t, run);
    rs.ctyexact.AddFirst(t, h, r, exact);
    if (!IsWholeCall(StoredText(rs, r)))
      rs.ctypartial.AddFirst(t, h, r, stored);
  }
}

// Files the whole calls in the partial index.
void FileWholeRecords(RunState& rs) {
  const auto stored = [&rs](std::int32_t r) { return StoredText(rs, r); };
  const BitsRun run = BitsRunOf(rs, '=');  // "=" begins every stored text
  for (std::int32_t r = rs.ctywholefirst; r != 0;
       r = rs.ctytable[static_cast<std::size_t>(r - 1)].wholenext) {
    rs.ctypartial.AddFirst(StoredText(rs, r), r, stored);
    NoteFiledText(rs, StoredText(rs, r), run);
  }
}

// Makes room for `exact` more records in ctyexact and `partial` more texts in
// ctypartial, which can come to hold `partial_all` texts. The indexes use only
// the slots the texts filed need (a short log touches a few pages of them),
// each for its own texts: the partial index holds only the entries without
// "=" (and the whole calls, once a prefix beginning with "=" needs them). When
// a room would be passed, both start again with more room and take back what
// they held, each text under its first record as before. The first rooms are
// twice the first bucket's texts; the next are all texts, so a log of many
// calls refiles the first buckets once, and without hashing them again.
void MakeRoom(RunState& rs, std::int32_t exact, std::int32_t partial,
              std::int32_t partial_all) {
  rs.ctyfiledrecords += exact;
  rs.ctypartialfiled += partial;
  if (rs.ctyfiledrecords <= rs.ctyindexroom &&
      rs.ctypartialfiled <= rs.ctypartialroom) {
    return;
  }
  const bool first = rs.ctyindexroom == 0;
  rs.ctyindexroom =
      first ? std::min(rs.ctyfiledrecords * 2, rs.numberofctydatcalls)
            : rs.numberofctydatcalls;
  rs.ctypartialroom =
      first ? std::min(rs.ctypartialfiled * 2, partial_all) : partial_all;
  rs.ctyexact.StartWritten(static_cast<std::size_t>(rs.ctyindexroom),
                           rs.ctyexact.key());
  rs.ctypartial.StartWritten(static_cast<std::size_t>(rs.ctypartialroom),
                             rs.ctyexact.key());
  for (std::size_t b = 0; b < kCtyBuckets; ++b) {
    if (rs.ctybucketfiled[b]) FileBucketRecords(rs, b, true);
  }
  if (rs.ctywholecallsfiled) FileWholeRecords(rs);
}

}  // namespace

void FileNewCountryBucket(RunState& rs, std::size_t b) {
  MakeRoom(rs, rs.ctybucketsize[b], rs.ctybucketplain[b],
           rs.ctyplaincount + (rs.ctywholecallsfiled ? rs.ctywholecount : 0));
  rs.ctybucketfiled[b] = true;
  FileBucketRecords(rs, b, false);
}

void FileWholeCalls(RunState& rs) {
  if (rs.ctywholecallsfiled) return;
  MakeRoom(rs, 0, rs.ctywholecount, rs.ctyplaincount + rs.ctywholecount);
  rs.ctywholecallsfiled = true;
  FileWholeRecords(rs);
}

Flow loadCountryFile(RunState& rs) {
  // Binary mode: every byte reads as it is on every system (a Windows text
  // stream would end the file at its first 0x1A byte).
  std::FILE* file = std::fopen("CTY.DAT", "rb");
  const char* name = file != nullptr ? "CTY.DAT" : "cty.dat";
  if (file == nullptr) file = std::fopen("cty.dat", "rb");
  if (file == nullptr) {
    std::fprintf(
        rs.console,
        "\n==> CTY.DAT not found.  Country Stats will not be produced.\n");
    std::fprintf(
        rs.outfile,
        "\n==> CTY.DAT not found.  Country Stats will not be produced.\n");
    return Flow::kNextLine;
  }
  rs.numberofctydatcalls = 0;
  rs.numberofctyprefixes = 0;
  rs.ctypfx = 0;
  rs.ctyblock.Restart();

  CountryReader reader(rs, file);
  // A directory opens, then fails its first read.
  if (ProbeFirstRead(file)) {
    SkipUtf8ByteOrderMark(rs.ctyblock, file);
    while (reader.ReadNextCountry()) {
    }
  }
  // A country table from part of the file would pass wrong countries off as
  // right ones.
  const bool unread = std::ferror(file) != 0;
  std::fclose(file);
  // The block was only the way in: the load leaves the country section alone
  // set, so a copy of it is the whole of what a load leaves.
  rs.ctyblock.bytes.fill(0);
  rs.ctyblock.Restart();
  if (unread) {
    return StopRun(rs, StopKind::kReadError, "\nError: Can't read %s.\n", name);
  }
  if (reader.entries_read() == 0) {
    NoteNoCountry(rs, name);
    return Flow::kNextLine;
  }
  rs.ctydatfound = 1;

  rs.numberofctydatcalls = reader.entries_read();
  if (rs.numberofctydatcalls > kCtyRecords) {
    std::fprintf(
        rs.console,
        "\n--> WARNING, CTY.DAT contains %d prefixes (max = %d).\n--> Some "
        "valid prefixes may be flagged as unknown.\n",
        rs.numberofctydatcalls, kCtyRecords);
    rs.numberofctydatcalls = kCtyRecords;
  }
  BuildIndexes(rs);
  return Flow::kNextLine;
}

}  // namespace quorvel
