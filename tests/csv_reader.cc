/*
 * Parses the text in one forward pass over a single index: each turn of the outer loop takes one
 * field and the comma or CR LF after it, and the first breach ends the parse.
 */
#include "csv_reader.h"

namespace quorvel::testing {

std::optional<std::vector<CsvRecord>> ReadCsv(std::string_view text,
                                              std::string* error) {
  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  std::size_t i = 0;
  const auto fail = [&](const std::string& why) {
    if (error != nullptr) *error = why + " at byte " + std::to_string(i);
    return std::nullopt;
  };
  while (i < text.size()) {
    field.clear();
    if (text[i] == '"') {
      ++i;
      for (;;) {
        if (i >= text.size()) return fail("unclosed quote");
        if (text[i] == '"') {
          if (i + 1 < text.size() && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += text[i++];
      }
    } else {
      while (i < text.size() && text[i] != ',' && text[i] != '\r' &&
             text[i] != '\n') {
        if (text[i] == '"') return fail("quote in an unquoted field");
        field += text[i++];
      }
    }
    record.push_back(field);
    if (i >= text.size()) return fail("last record without CR LF");
    if (text[i] == ',') {
      ++i;
      // Without this check, text ending in "a," would leave the loop and lose its pending record
      // with no error.
      if (i >= text.size()) return fail("last record without CR LF");
      continue;
    }
    // At a final lone CR, substr yields one character, so the comparison fails without reading
    // past the end.
    if (text.substr(i, 2) != "\r\n") return fail("no CR LF after a field");
    i += 2;
    records.push_back(record);
    record.clear();
  }
  // Empty text gives an empty list, not nullopt.
  return records;
}

}  // namespace quorvel::testing
