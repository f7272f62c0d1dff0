// A strict reader of RFC 4180 text, to hold the summary files to the form:
// records end in CR LF, a field is quoted or holds no comma, quote, CR or LF,
// and a quote inside a quoted field is doubled.
#ifndef QUORVEL_TESTS_CSV_READER_H_
#define QUORVEL_TESTS_CSV_READER_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quorvel::testing {

using CsvRecord = std::vector<std::string>;

// The records of `text`, or nullopt with the reason in `error` when it breaks
// the form anywhere (a lone CR or LF outside quotes, a quote inside an
// unquoted field, anything but a comma or CR LF after a closing quote, an
// unclosed quote, a last record without its CR LF).
std::optional<std::vector<CsvRecord>> ReadCsv(std::string_view text,
                                              std::string* error);

}  // namespace quorvel::testing

#endif  // QUORVEL_TESTS_CSV_READER_H_
