#include "country/country_file.h"

#include <cstdio>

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

class CountryReader {
 public:
  CountryReader(RunState& rs, std::FILE* file) : rs_(rs), file_(file) {}

  // Reads one country; false at the end of the file.
  bool ReadNextCountry();

  // Entries read, stored or not: the count the capacity warning reports.
  int entries_read() const { return entries_read_; }

 private:
  int Get() { return std::getc(file_); }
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
  void StoreEntry(const FixedText<kCtyCallCap>& entry, bool overlong,
                  const FixedText<kCtyPrefixCap>& main_prefix,
                  const FixedText<2>& continent);

  RunState& rs_;
  std::FILE* file_;
  int entries_read_ = 0;
};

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

void CountryReader::StoreEntry(const FixedText<kCtyCallCap>& entry,
                               bool overlong,
                               const FixedText<kCtyPrefixCap>& main_prefix,
                               const FixedText<2>& continent) {
  ++entries_read_;
  countryprefix& rec = rs_.ctytable[static_cast<std::size_t>(rs_.ctypfx)];
  rec.ctycallsign = entry;
  rec.overlong = overlong;
  rec.ctyprefix = main_prefix;
  rec.cont = continent;
  // Once the table is full the last record takes every further entry in turn.
  if (entries_read_ < kCtyRecords) ++rs_.ctypfx;
}

bool CountryReader::ReadNextCountry() {
  FixedText<2> continent;
  if (!ReadHeader(continent)) return false;

  FixedText<kCtyPrefixCap> main_prefix;
  bool prefix_fits = true;
  bool prefix_ended = false;
  int c = SkipBlanksAndLineEnds();
  for (; c != ':'; c = Get()) {
    if (c == EOF) return false;
    if (!AppendText(main_prefix, prefix_ended, c)) prefix_fits = false;
  }
  // A main prefix longer than a Names key has nowhere to go: the country is
  // read past and left out.
  const bool keep = prefix_fits;
  if (keep) {
    ++rs_.numberofctyprefixes;
    if (rs_.numberofctyprefixes < kNameSlots) {
      rs_.Names[static_cast<std::size_t>(rs_.numberofctyprefixes)] =
          main_prefix;
    }
  }

  FixedText<kCtyCallCap> entry;
  bool overlong = false;
  bool entry_ended_by_zero = false;
  const auto append = [&entry, &overlong, &entry_ended_by_zero](int ch) {
    if (!AppendText(entry, entry_ended_by_zero, ch)) overlong = true;
  };
  // The first entry takes the first character after the prefix, whatever it is;
  // only a comma or semicolon there makes it empty.
  c = SkipBlanksAndLineEnds();
  if (c == EOF) return false;
  bool entry_ended = c == ',' || c == ';';
  if (!entry_ended) append(c);
  for (;;) {
    if (!entry_ended) {
      c = SkipBlanksAndLineEnds();
      if (c == '(' || c == '[') {
        // A zone or other override tail: dropped up to the entry's end.
        do {
          c = Get();
        } while (c != ',' && c != ';' && c != EOF);
      }
      if (c == EOF)
        return false;  // cut-off file: the unfinished entry is dropped
      if (c != ',' && c != ';') {
        append(c);
        continue;
      }
    }
    entry_ended = false;
    // An empty entry (nothing before its comma or semicolon) is not stored.
    if (keep && (!entry.empty() || overlong)) {
      StoreEntry(entry, overlong, main_prefix, continent);
    }
    entry.clear();
    overlong = false;
    entry_ended_by_zero = false;
    if (c == ';') return true;
  }
}

void BuildIndexes(RunState& rs) {
  const auto exact = [&rs](std::int32_t r) { return ExactText(rs, r); };
  const auto stored = [&rs](std::int32_t r) { return StoredText(rs, r); };
  for (std::int32_t r = 1; r <= rs.numberofctydatcalls; ++r) {
    if (rs.ctytable[static_cast<std::size_t>(r - 1)].overlong) continue;
    rs.ctyexact.AddFirst(ExactText(rs, r), r, exact);
    rs.ctypartial.AddFirst(StoredText(rs, r), r, stored);
  }
}

}  // namespace

std::string_view StoredText(const RunState& rs, std::int32_t r) {
  return rs.ctytable[static_cast<std::size_t>(r - 1)].ctycallsign.view();
}

std::string_view ExactText(const RunState& rs, std::int32_t r) {
  std::string_view t = StoredText(rs, r);
  if (!t.empty() && t[0] == '=') t.remove_prefix(1);
  return t;
}

void loadCountryFile(RunState& rs) {
  std::FILE* file = std::fopen("CTY.DAT", "r");
  if (file == nullptr) file = std::fopen("cty.dat", "r");
  if (file == nullptr) {
    std::fprintf(
        rs.console,
        "\n==> CTY.DAT not found.  Country Stats will not be produced.\n");
    std::fprintf(
        rs.outfile,
        "\n==> CTY.DAT not found.  Country Stats will not be produced.\n");
    return;
  }
  rs.ctydatfound = 1;
  rs.numberofctydatcalls = 0;
  rs.numberofctyprefixes = 0;
  rs.ctypfx = 0;

  CountryReader reader(rs, file);
  while (reader.ReadNextCountry()) {
  }
  std::fclose(file);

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
}

}  // namespace quorvel
