#include "cabrillo/header_tags.h"

#include <cctype>
#include <cstdio>
#include <string_view>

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
    const char c =
        static_cast<char>(std::toupper(static_cast<unsigned char>(line[i])));
    if (!field.push_back(c)) break;
  }
}

}  // namespace

bool readHeaderTag(RunState& rs, int value_pos) {
  const std::string_view tag = rs.thiscabheader.view();
  if (tag == cabcontest) {
    CopyValue(rs, value_pos, rs.contestname);
    std::fprintf(rs.outfile, "\nCONTEST: %s", rs.contestname.c_str());
    std::fprintf(rs.console, "\nCONTEST: %s", rs.contestname.c_str());
  } else if (tag == cab3categoryoperator) {
    CopyValue(rs, value_pos, rs.category);
    rs.cabversion = 3;
    if (BeginsWith(rs.category.view(), "SINGLE-OP")) rs.singleop = 1;
    if (BeginsWith(rs.category.view(), "MULTI-OP")) rs.singleop = 0;
    std::fprintf(rs.outfile, "\nCATEGORY-OPERATOR: %s", rs.category.c_str());
    std::fprintf(rs.console, "\nCATEGORY-OPERATOR: %s", rs.category.c_str());
  } else if (tag == cab3categorytransmitter) {
    CopyValue(rs, value_pos, rs.categoryTx);
    rs.cabversion = 3;
    if (BeginsWith(rs.categoryTx.view(), "TWO")) rs.multi2 = 1;
    std::fprintf(rs.outfile, "\nCATEGORY-TRANSMITTER: %s",
                 rs.categoryTx.c_str());
    std::fprintf(rs.console, "\nCATEGORY-TRANSMITTER: %s",
                 rs.categoryTx.c_str());
  } else if (tag == cabcategory) {
    // A version-3 log describes itself with the split tags; its CATEGORY: line
    // is passed over completely.
    if (rs.cabversion == 3) return true;
    CopyValue(rs, value_pos, rs.category);
    if (BeginsWith(rs.category.view(), "SINGLE-OP")) rs.singleop = 1;
    if (BeginsWith(rs.category.view(), "MULTI-TWO")) rs.multi2 = 1;
    std::fprintf(rs.outfile, "\nCATEGORY: %s", rs.category.c_str());
    std::fprintf(rs.console, "\nCATEGORY: %s", rs.category.c_str());
  } else if (tag == cabsection) {
    CopyValue(rs, value_pos, rs.buffer);
    if (rs.buffer == cabdx) rs.arrlsectionisdx = 1;
  } else if (tag == cabcallsign) {
    CopyValue(rs, value_pos, rs.callsign);
    std::fprintf(rs.outfile, "\nCALLSIGN: %s", rs.callsign.c_str());
    std::fprintf(rs.console, "\nCALLSIGN: %s", rs.callsign.c_str());
  } else if (tag == caboperators) {
    CopyValue(rs, value_pos, rs.operators);
    std::fprintf(rs.outfile, "\nOPERATORS: %s", rs.operators.c_str());
    std::fprintf(rs.console, "\nOPERATORS: %s", rs.operators.c_str());
  } else {
    return false;
  }
  return true;
}

}  // namespace quorvel
