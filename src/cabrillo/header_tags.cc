#include "cabrillo/header_tags.h"

#include <cstdarg>
#include <cstdio>
#include <string_view>

#include "core/char_class.h"

namespace quorvel {
namespace {

constexpr std::string_view cabcontest = "CONTEST:";
constexpr std::string_view cab3categoryoperator = "CATEGORY-OPERATOR:";
constexpr std::string_view cab3categorytransmitter = "CATEGORY-TRANSMITTER:";
constexpr std::string_view cabcategory = "CATEGORY:";
constexpr std::string_view cabsection = "ARRL-SECTION:";
constexpr std::string_view cabcallsign = "CALLSIGN:";
constexpr std::string_view caboperators = "OPERATORS:";
constexpr std::string_view cabdx = "DX";

bool BeginsWith(std::string_view value, std::string_view word) {
  return value.substr(0, word.size()) == word;
}

// The rest of the line from its first non-blank, upper-cased, up to its line
// end (a CR, an LF, or the end of the text). A value longer than the field
// keeps what fits: every use of these values reads their beginning, or echoes
// them.
template <std::size_t N>
void CopyValue(const RunState& rs, int pos, FixedText<N>& field) {
  const std::string_view line = rs.cabrecord.view();
  std::size_t i = static_cast<std::size_t>(pos);
  while (i < line.size() && line[i] == ' ')
    ++i;
  field.clear();
  for (; i < line.size() && line[i] != '\r' && line[i] != '\n'; ++i) {
    if (!field.push_back(UpperCase(line[i]))) break;
  }
}

// Echoes a header value to the report, then to the console.
[[gnu::format(printf, 2, 3)]] void Echo(const RunState& rs, const char* format,
                                        ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  std::vfprintf(rs.outfile, format, args);
  std::vfprintf(rs.console, format, again);
  va_end(again);
  va_end(args);
}

// Every contact asks whether the entry is mixed-mode: that is noted whenever
// the category is stored, so that no contact searches the text.
void CopyCategory(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.category);
  rs.categoryismixed =
      rs.category.view().find("MIXED") != std::string_view::npos;
}

void ReadContest(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.contestname);
  Echo(rs, "\nCONTEST: %s", rs.contestname.c_str());
}

void ReadCategoryOperator(RunState& rs, int pos) {
  CopyCategory(rs, pos);
  rs.cabversion = 3;
  if (BeginsWith(rs.category.view(), "SINGLE-OP")) rs.singleop = 1;
  if (BeginsWith(rs.category.view(), "MULTI-OP")) rs.singleop = 0;
  Echo(rs, "\nCATEGORY-OPERATOR: %s", rs.category.c_str());
}

void ReadCategoryTransmitter(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.categoryTx);
  rs.cabversion = 3;
  if (BeginsWith(rs.categoryTx.view(), "TWO")) rs.multi2 = 1;
  Echo(rs, "\nCATEGORY-TRANSMITTER: %s", rs.categoryTx.c_str());
}

// A version-3 log describes itself with the split tags; its CATEGORY: line is
// passed over completely.
void ReadCategory(RunState& rs, int pos) {
  if (rs.cabversion == 3) return;
  CopyCategory(rs, pos);
  if (BeginsWith(rs.category.view(), "SINGLE-OP")) rs.singleop = 1;
  if (BeginsWith(rs.category.view(), "MULTI-TWO")) rs.multi2 = 1;
  Echo(rs, "\nCATEGORY: %s", rs.category.c_str());
}

// The log's own section is never echoed; only DX, exactly, sets the flag.
void ReadSection(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.buffer);
  if (rs.buffer == cabdx) rs.arrlsectionisdx = 1;
}

void ReadCallsign(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.callsign);
  Echo(rs, "\nCALLSIGN: %s", rs.callsign.c_str());
}

void ReadOperators(RunState& rs, int pos) {
  CopyValue(rs, pos, rs.operators);
  Echo(rs, "\nOPERATORS: %s", rs.operators.c_str());
}

struct TagReader {
  std::string_view tag;
  void (*read)(RunState& rs, int value_pos);
};

// clang-format off
constexpr TagReader kTagReaders[] = {
  // tag                      reader
  {cabcontest,                ReadContest},
  {cab3categoryoperator,      ReadCategoryOperator},
  {cab3categorytransmitter,   ReadCategoryTransmitter},
  {cabcategory,               ReadCategory},
  {cabsection,                ReadSection},
  {cabcallsign,               ReadCallsign},
  {caboperators,              ReadOperators},
};
// clang-format on

constexpr bool HasReaderFor(std::string_view tag) {
  for (const TagReader& reader : kTagReaders) {
    if (reader.tag == tag) return true;
  }
  return false;
}

// The line loop hands a contact to its reader without asking these first.
static_assert(!HasReaderFor(cabqso), "a contact line is no header line");

}  // namespace

bool readHeaderTag(RunState& rs, int value_pos) {
  for (const TagReader& reader : kTagReaders) {
    if (rs.thiscabheader == reader.tag) {
      reader.read(rs, value_pos);
      return true;
    }
  }
  return false;
}

}  // namespace quorvel
