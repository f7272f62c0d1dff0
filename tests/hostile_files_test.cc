// Hostile and broken files, run by run as an operator would meet them: each row
// gives the exit status, the message on the console and what is written (the
// report exists or not, what it holds at the end); no row may change a file
// that was there before the run, the report aside when it is written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/personality.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kBanner =
    "Quorvel           (Version 10g)           by Vostrel & Kemmary\n"
    "https://quorvel.example.org/\n";
constexpr std::string_view kRateSummary = "Q S O   R a t e   S u m m a r y";
constexpr std::string_view kCountrySummary =
    "------------------ C o u n t r y   S u m m a r y ------------------";
constexpr std::string_view kContinentSummary =
    "----------------- C o n t i n e n t   S u m m a r y -----------------";
constexpr std::string_view kDone = "\n\nDone\n";

// ---- files ----

constexpr std::string_view kCqwwHeader =
    "START-OF-LOG: 3.0\n"
    "CONTEST: CQ-WW-CW\n"
    "CALLSIGN: N5XJ\n"
    "CATEGORY-OPERATOR: SINGLE-OP\n"
    "CATEGORY-TRANSMITTER: ONE\n";

// Three good contacts on 20 m: K1ABC (United States), DA1AA and DL1ABC
// (Germany by the entries DA and DL of the small country file).
constexpr std::string_view kCqwwQsos =
    "QSO: 14025 CW 2023-11-25 0000 N5XJ          599 04     K1ABC         599 "
    "05\n"
    "QSO: 14026 CW 2023-11-25 0001 N5XJ          599 04     DA1AA         599 "
    "14\n"
    "QSO: 14027 CW 2023-11-25 0002 N5XJ          599 04     DL1ABC        599 "
    "14\n";

std::string CqwwLog() {
  return std::string(kCqwwHeader) + std::string(kCqwwQsos) + "END-OF-LOG:\n";
}

constexpr std::string_view kSmallCty =
    "United States:            05:  08:  NA:   37.53:    91.67:     5.0:  K:\n"
    "    AA,K,N,W;\n"
    "Fed. Rep. of Germany:     14:  28:  EU:   51.00:   -10.00:    -1.0:  DL:\n"
    "    DA,DL;\n"
    "Japan:                    25:  45:  AS:   36.40:  -138.38:    -9.0:  JA:\n"
    "    JA;\n";

// The same bytes on the same seed: a fixed linear congruential sequence.
std::string PseudoRandomBytes(std::size_t n, std::uint32_t seed) {
  std::string out(n, '\0');
  for (char& c : out) {
    seed = seed * 1664525u + 1013904223u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

std::string Utf16(std::string_view text, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) {
    if (little_endian) {
      out += c;
      out += '\0';
    } else {
      out += '\0';
      out += c;
    }
  }
  return out;
}

std::string Replace(std::string text, std::string_view from,
                    std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A CQ-WW contact on 20 m CW at 00:00 with the call given.
std::string QsoLine(std::string_view call, int khz = 14025) {
  char line[128];
  std::snprintf(line, sizeof line,
                "QSO: %5d CW 2023-11-25 0000 N5XJ          599 04     %-13s "
                "599 05\n",
                khz, std::string(call).c_str());
  return line;
}

// 3,000 contacts with distinct calls; CR alone ends every line.
std::string CrOnlyLog() {
  std::string log(kCqwwHeader);
  char call[16];
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(call, sizeof call, "K%04d", i);
    log += QsoLine(call);
  }
  log += "END-OF-LOG:\n";
  return Replace(log, "\n", "\r");
}

// A log with `calls` distinct calls, then the lines given.
std::string ManyCallsLog(int calls, std::string_view tail) {
  std::string log(kCqwwHeader);
  char call[16];
  for (int i = 0; i < calls; ++i) {
    std::snprintf(call, sizeof call, "C%06d", i);
    log += QsoLine(call);
  }
  log += tail;
  log += "END-OF-LOG:\n";
  return log;
}

// A country file of `countries` countries with one entry each (main prefix
// Q000 upward, entry the same), all in Europe.
std::string ManyCountries(int countries) {
  std::string cty;
  char line[160];
  for (int i = 0; i < countries; ++i) {
    std::snprintf(line, sizeof line,
                  "Country %04d:  14:  28:  EU:   51.00:   -10.00:    -1.0:  "
                  "Q%03d:\n    Q%03d;\n",
                  i, i, i);
    cty += line;
  }
  return cty;
}

// One contact with each of the `countries` countries and five with calls that
// no country holds, spread over the six bands.
std::string LogOverCountries(int countries) {
  constexpr int kBandKhz[] = {1830, 3530, 7030, 14030, 21030, 28030};
  std::string log(kCqwwHeader);
  char call[16];
  for (int i = 0; i < countries; ++i) {
    std::snprintf(call, sizeof call, "Q%03dAA", i);
    log += QsoLine(call, kBandKhz[i % 6]);
  }
  for (int i = 0; i < 5; ++i) {
    std::snprintf(call, sizeof call, "ZZ%dZZ", i);
    log += QsoLine(call, kBandKhz[i % 6]);
  }
  log += "END-OF-LOG:\n";
  return log;
}

// Real calls of MASTER.SCP, one contact each, spread over the six bands.
std::string LogOfRealCalls(int n) {
  constexpr int kBandKhz[] = {1830, 3530, 7030, 14030, 21030, 28030};
  std::ifstream in(SystemMasterScp());
  std::string log(kCqwwHeader);
  int i = 0;
  for (std::string call; i < n && std::getline(in, call);) {
    if (call.empty() || call[0] == '#' || call.size() > 12) continue;
    log += QsoLine(call, kBandKhz[i % 6]);
    ++i;
  }
  log += "END-OF-LOG:\n";
  return log;
}

// ---- reading the report's band tables ----

std::vector<std::string> Words(std::string_view line) {
  std::istringstream in{std::string(line)};
  std::vector<std::string> words;
  for (std::string w; in >> w;)
    words.push_back(w);
  return words;
}

// In the table under `heading`, each band column and the Total column of the
// rows add up to the table's Total row (every contact of these logs has a band
// and a row).
void ExpectRowsAddUp(const std::string& report, std::string_view heading) {
  SCOPED_TRACE(std::string(heading));
  std::size_t at = report.find(heading);
  ASSERT_NE(std::string::npos, at);
  std::istringstream in(report.substr(at));
  std::string line;
  std::getline(in, line);  // heading
  std::getline(in, line);  // column names
  std::getline(in, line);  // rule
  std::vector<std::uint64_t> sums(7, 0);
  while (std::getline(in, line) && !line.empty() && line[0] != '-') {
    const std::vector<std::string> w = Words(line);
    ASSERT_GE(w.size(), 9u) << line;
    for (std::size_t k = 0; k < 7; ++k)
      sums[k] += std::stoull(w[w.size() - 8 + k]);
  }
  ASSERT_TRUE(std::getline(in, line));
  const std::vector<std::string> total = Words(line);
  ASSERT_EQ(8u, total.size()) << line;
  ASSERT_EQ("Total", total[0]);
  for (std::size_t k = 0; k < 7; ++k)
    EXPECT_EQ(std::stoull(total[k + 1]), sums[k]) << "column " << k + 1;
}

// ---- the table ----

using Setup = std::function<void(const fs::path& dir)>;
using Check = std::function<void(const std::string& report)>;

struct Row {
  std::string name;
  Setup make;                     // fills the working directory
  std::vector<std::string> args;  // the command line after the program
  int status;                     // the exit status
  std::vector<std::string> console_has;
  std::string console_ends;  // "" when not checked
  std::vector<std::string> console_lacks;
  bool report_written;  // else no report file is made or changed
  std::vector<std::string> report_has;
  std::string report_ends;  // "" when not checked
  std::vector<std::string> report_lacks;
  Check check;                        // further checks on the report, or none
  bool needs_no_rights = false;       // needs a user who cannot read every file
  bool needs_hamradio_files = false;  // the real country file and MASTER.SCP
};

// Test names and failure messages show a row by its name.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

Setup Files(std::map<std::string, std::string> files) {
  return [files](const fs::path& dir) {
    for (const auto& [name, bytes] : files)
      WriteFile(dir / name, bytes);
  };
}

Setup Then(Setup first, Setup second) {
  return [first, second](const fs::path& dir) {
    first(dir);
    second(dir);
  };
}

const std::vector<std::string> kLogReport = {"log", "report"};

std::string NoQso(std::string_view name) {
  return "\nNo QSO: record was found in " + std::string(name) + ".\n";
}
std::string Utf16Text(std::string_view name) {
  return "\n" + std::string(name) +
         " is UTF-16 text: save it as plain text and run again.\n";
}
std::string NoCountry(std::string_view name) {
  return "\n==> " + std::string(name) +
         " holds no country.  Country Stats will not be produced.\n";
}
std::string CantRead(std::string_view name) {
  return "\nError: Can't read " + std::string(name) + ".\n";
}
const std::string kUseDifferent = "\nUse a different output Filename.\n";

// A log with nothing to count: the message stands in place of the last
// progress line and the report's sections.
Row NoQsoRow(std::string name, Setup make, std::vector<std::string> args,
             std::string_view log_name) {
  Row r;
  r.name = std::move(name);
  r.make = std::move(make);
  r.args = std::move(args);
  r.status = 2;
  r.console_ends = NoQso(log_name) + std::string(kDone);
  r.console_lacks = {"Processing QSO number"};
  r.report_written = true;
  r.report_lacks = {std::string(kRateSummary)};
  r.report_ends = NoQso(log_name);
  return r;
}

Row FullReportRow(std::string name, Setup make, std::vector<std::string> has) {
  Row r;
  r.name = std::move(name);
  r.make = std::move(make);
  r.args = kLogReport;
  r.status = 0;
  r.console_ends = std::string(kDone);
  r.report_written = true;
  r.report_has = std::move(has);
  r.report_has.push_back(std::string(kRateSummary));
  return r;
}

Row RefusedReportRow(std::string name, Setup make, std::string report) {
  Row r;
  r.name = std::move(name);
  r.make = std::move(make);
  r.args = {"log", std::move(report)};
  r.status = 1;
  r.console_ends = kUseDifferent;
  r.report_written = false;
  return r;
}

Row CountryFileRow(std::string name, Setup make) {
  Row r;
  r.name = std::move(name);
  r.make = Then(Files({{"log", CqwwLog()}}), std::move(make));
  r.args = kLogReport;
  r.status = 0;
  r.console_ends = std::string(kDone);
  r.report_written = true;
  r.report_has = {std::string(kRateSummary), "Net QSOs=3"};
  return r;
}

Row CantReadCountryRow(std::string name, Setup make) {
  Row r;
  r.name = std::move(name);
  r.make = Then(Files({{"log", CqwwLog()}}), std::move(make));
  r.args = kLogReport;
  r.status = 1;
  r.console_ends = CantRead("CTY.DAT") + std::string(kDone);
  r.report_written = true;
  r.report_ends = CantRead("CTY.DAT");
  r.report_lacks = {std::string(kRateSummary)};
  return r;
}

Row NoCountryRow(std::string name, Setup make) {
  Row r = CountryFileRow(std::move(name), std::move(make));
  r.console_has = {NoCountry("CTY.DAT")};
  r.console_lacks = {"not found"};
  r.report_has.push_back(NoCountry("CTY.DAT"));
  r.report_lacks = {std::string(kContinentSummary),
                    std::string(kCountrySummary), "unknown country prefix"};
  return r;
}

// 2,632 rounds of the same 1,000 calls on 20 m CW, 76 bytes a line: 200 MB,
// all but the first round dupes.
constexpr int kLargeLogRounds = 2632;
constexpr int kLargeLogCalls = 1000;

void MakeLargeLog(const fs::path& dir) {
  std::string round;
  char call[16];
  for (int i = 0; i < kLargeLogCalls; ++i) {
    std::snprintf(call, sizeof call, "K%04d", i);
    round += QsoLine(call);
  }
  std::ofstream out(dir / "log", std::ios::binary);
  out << kCqwwHeader;
  for (int k = 0; k < kLargeLogRounds; ++k)
    out << round;
  out << "END-OF-LOG:\n";
  out.close();
  ASSERT_GE(fs::file_size(dir / "log"), 200'000'000u);
}

// A country file of one country, main prefix Q, with `entries` entries
// Q000000 upward.
std::string CountryOfEntries(int entries) {
  std::string cty =
      "Big Land:                 14:  28:  EU:   51.00:   -10.00:    -1.0:  "
      "Q:\n    ";
  char entry[16];
  for (int i = 0; i < entries; ++i) {
    std::snprintf(entry, sizeof entry, "Q%06d%c", i,
                  i + 1 < entries ? ',' : ';');
    cty += entry;
  }
  return cty + "\n";
}

std::string Decimal(long long n) { return std::to_string(n); }

std::vector<Row> Rows() {
  using namespace std::string_view_literals;
  std::vector<Row> rows;
  const std::string log = CqwwLog();
  const Setup log_only = Files({{"log", log}});
  const Setup log_and_cty =
      Files({{"log", log}, {"CTY.DAT", std::string(kSmallCty)}});

  // ---- the log ----
  {
    Row r;
    r.name = "LogIsADirectory";
    r.make = [](const fs::path& dir) { fs::create_directory(dir / "log"); };
    r.args = kLogReport;
    r.status = 1;
    r.console_ends = "\nError: Can't find log.\n";
    r.report_written = false;
    rows.push_back(r);
    r.name = "LogIsUnreadable";
    r.make = [log](const fs::path& dir) {
      WriteFile(dir / "log", log);
      fs::permissions(dir / "log", fs::perms::none);
    };
    r.needs_no_rights = true;
    rows.push_back(r);
  }
  rows.push_back(
      NoQsoRow("LogIsEmpty", Files({{"log", ""}}), kLogReport, "log"));
  rows.back().report_ends = std::string(kBanner) + NoQso("log");
  rows.push_back(NoQsoRow("LogIsDevNull", Files({}), {"/dev/null", "report"},
                          "/dev/null"));
  rows.push_back(
      NoQsoRow("HeaderOnlyLog",
               Files({{"log", std::string(kCqwwHeader) + "END-OF-LOG:\n"}}),
               kLogReport, "log"));
  rows.back().report_has = {"\nCONTEST: CQ-WW-CW\n"};
  {
    // Bytes of no format: their lines make no tag the program knows, and
    // they do not start like a byte-order mark.
    std::string bytes = PseudoRandomBytes(8192, 9);
    bytes[0] = 'x';
    rows.push_back(NoQsoRow("LogOfBinaryBytes", Files({{"log", bytes}}),
                            kLogReport, "log"));
  }
  rows.push_back(NoQsoRow("LogOfNulBytes",
                          Files({{"log", std::string(8192, '\0')}}), kLogReport,
                          "log"));
  rows.push_back(NoQsoRow("LogWithCrOnlyLineEnds",
                          Files({{"log", CrOnlyLog()}}), kLogReport, "log"));
  {
    Row r = NoQsoRow("LogIsUtf16LittleEndian",
                     Files({{"log", Utf16(log, true)}}), kLogReport, "log");
    r.console_ends = Utf16Text("log") + std::string(kDone);
    r.report_ends = std::string(kBanner) + Utf16Text("log");
    rows.push_back(r);
    r.name = "LogIsUtf16BigEndian";
    r.make = Files({{"log", Utf16(log, false)}});
    rows.push_back(r);
  }
  {
    Row r = FullReportRow(
        "LogWithUtf8BomBeforeFirstLineContest",
        Files({{"log",
                "\xEF\xBB\xBF" + Replace(log, "START-OF-LOG: 3.0\n", "")}}),
        {"\nCONTEST: CQ-WW-CW\n", "Net QSOs=3"});
    r.console_lacks = {"does not support"};
    rows.push_back(r);
  }
  // A zero byte ends the text of its line: the header value keeps N5XJ, the
  // QSO: lines keep what stands before it.
  rows.push_back(
      FullReportRow("LogWithNulBytesInLines",
                    Files({{"log", Replace(Replace(log, "CALLSIGN: N5XJ\n",
                                                   "CALLSIGN: N5XJ\0JUNK\n"sv),
                                           " 05\n", " 05\0 JUNK JUNK\n"sv)}}),
                    {"\nCALLSIGN: N5XJ\nCATEGORY-OPERATOR:", "Net QSOs=3"}));
  // Bytes that are no UTF-8 are kept and echoed as they are.
  rows.push_back(FullReportRow(
      "LogOfInvalidUtf8",
      Files({{"log",
              Replace(Replace(log, "CALLSIGN: N5XJ", "CALLSIGN: N5\xC3(XJ"),
                      "K1ABC", "K1\xE9\x80Z")}}),
      {"\nCALLSIGN: N5\xC3(XJ\n", "Net QSOs=3"}));
  for (int n : {10'000, 1'000'000}) {
    const std::string soapbox = "SOAPBOX: " + std::string(n, 'x') + "\n";
    rows.push_back(FullReportRow(
        "SoapboxLineOf" + Decimal(n) + "Characters",
        Files({{"log", std::string(kCqwwHeader) + soapbox +
                           std::string(kCqwwQsos) + "END-OF-LOG:\n"}}),
        {"Net QSOs=3"}));
    Row r;
    r.name = "QsoLineOf" + Decimal(n) + "Characters";
    std::string long_qso = QsoLine("W1AW");
    long_qso.back() = ' ';
    long_qso += std::string(n, 'x') + "\n";
    r.make = Files({{"log", std::string(kCqwwHeader) + std::string(kCqwwQsos) +
                                long_qso + "END-OF-LOG:\n"}});
    r.args = kLogReport;
    r.status = 2;
    r.console_has = {
        "\nProbable Cabrillo File format error ...\nThe following QSO: "
        "record is longer than 253 characters.\n"};
    r.console_ends = std::string(kDone);
    r.report_written = true;
    r.report_lacks = {std::string(kRateSummary)};
    rows.push_back(r);
  }
  rows.push_back(FullReportRow(
      "LogOf200MegabytesIsReadToItsEnd", MakeLargeLog,
      {"\nGross QSOs=" + Decimal(kLargeLogRounds * kLargeLogCalls) +
           "        Dupes=" + Decimal((kLargeLogRounds - 1) * kLargeLogCalls) +
           "        Net QSOs=" + Decimal(kLargeLogCalls) + "\n",
       "\nUnique callsigns worked = " + Decimal(kLargeLogCalls) + "\n"}));

  // ---- the dupe sheet's capacity ----
  {
    Row r = FullReportRow(
        "FullDupeSheetTakesARepeatAndADupe",
        Files({{"log", ManyCallsLog(kMaxQsos, QsoLine("C000000") +
                                                  QsoLine("C000000", 7025))}}),
        {"\nGross QSOs=" + Decimal(kMaxQsos + 2) +
             "        Dupes=1        Net QSOs=" + Decimal(kMaxQsos + 1) + "\n",
         "\nUnique callsigns worked = " + Decimal(kMaxQsos) + "\n"});
    r.console_lacks = {"capacity for this PC has been exceeded"};
    rows.push_back(r);
  }
  {
    Row r;
    r.name = "FullDupeSheetStopsAtANewCall";
    r.make = Files({{"log", ManyCallsLog(kMaxQsos, QsoLine("N5NEW"))}});
    r.args = kLogReport;
    r.status = 2;
    r.console_has = {"\nSorry, QSO capacity for this PC has been exceeded.\n"};
    r.console_ends = std::string(kDone);
    r.report_written = true;
    r.report_lacks = {std::string(kRateSummary)};
    rows.push_back(r);
  }

  // ---- the report ----
  {
    Row r;
    r.name = "ReportIsADirectory";
    r.make = Then(log_only, [](const fs::path& dir) {
      fs::create_directory(dir / "report");
    });
    r.args = kLogReport;
    r.status = 1;
    r.console_ends = "\nError: Can't open report.\n";
    r.report_written = false;
    rows.push_back(r);
    r.name = "ReportInAMissingFolder";
    r.make = log_only;
    r.args = {"log", "missing/report"};
    r.console_ends = "\nError: Can't open missing/report.\n";
    rows.push_back(r);
    r.name = "ReportOnAFullDevice";
    r.args = {"log", "/dev/full"};
    r.console_ends = "\nError: Can't write /dev/full.\n" + std::string(kDone);
    rows.push_back(r);
  }
  rows.push_back(RefusedReportRow("ReportIsTheLogByHardLink",
                                  Then(log_only,
                                       [](const fs::path& dir) {
                                         fs::create_hard_link(dir / "log",
                                                              dir / "other");
                                       }),
                                  "other"));
  rows.push_back(RefusedReportRow("ReportIsTheLogBySymbolicLink",
                                  Then(log_only,
                                       [](const fs::path& dir) {
                                         fs::create_symlink("log",
                                                            dir / "other");
                                       }),
                                  "other"));
  rows.push_back(RefusedReportRow(
      "ReportIsTheLogThroughSubDotDot",
      Then(log_only,
           [](const fs::path& dir) { fs::create_directory(dir / "sub"); }),
      "sub/../log"));
  rows.push_back(RefusedReportRow("ReportIsCtyDat", log_and_cty, "CTY.DAT"));
  rows.push_back(RefusedReportRow(
      "ReportIsLowerCaseCtyDat",
      Files({{"log", log}, {"cty.dat", std::string(kSmallCty)}}), "cty.dat"));
  rows.push_back(RefusedReportRow(
      "ReportIsCtyDatByHardLink",
      Then(log_and_cty,
           [](const fs::path& dir) {
             fs::create_hard_link(dir / "CTY.DAT", dir / "countries");
           }),
      "countries"));
  rows.push_back(RefusedReportRow("ReportIsCtyDatThroughDotSlash", log_and_cty,
                                  "./CTY.DAT"));
  rows.push_back(RefusedReportRow("NewReportNamedCtyDat", log_only, "CTY.DAT"));
  rows.push_back(
      RefusedReportRow("NewReportNamedLowerCaseCtyDat", log_only, "cty.dat"));
  rows.push_back(RefusedReportRow(
      "NewReportNamedCtyDatBesideLowerCaseCtyDat",
      Files({{"log", log}, {"cty.dat", std::string(kSmallCty)}}), "CTY.DAT"));
  {
    // Only the working directory's CTY.DAT is read as the country file.
    Row r = FullReportRow(
        "NewReportNamedCtyDatInAnotherFolder",
        Then(log_and_cty,
             [](const fs::path& dir) { fs::create_directory(dir / "sub"); }),
        {"Net QSOs=3"});
    r.args = {"log", "sub/CTY.DAT"};
    rows.push_back(r);
  }

  // ---- the country file ----
  constexpr std::string_view kRow20m1of3 =
      "      0      0      0      1      0      0      1   33.3\n";
  constexpr std::string_view kRow20m2of3 =
      "      0      0      0      2      0      0      2   66.7\n";
  rows.push_back(NoCountryRow("CountryFileIsEmpty", Files({{"CTY.DAT", ""}})));
  // The file read is CTY.DAT; the note names it, so the good cty.dat beside it
  // does not go unseen.
  rows.push_back(NoCountryRow(
      "EmptyCountryFileBesideAGoodLowerCaseOne",
      Files({{"CTY.DAT", ""}, {"cty.dat", std::string(kSmallCty)}})));
  rows.push_back(CantReadCountryRow(
      "CountryFileIsADirectory",
      [](const fs::path& dir) { fs::create_directory(dir / "CTY.DAT"); }));
  // Countries, but not one entry to find a call by.
  rows.push_back(NoCountryRow(
      "CountryFileOfCountriesWithoutEntries",
      Files({{"CTY.DAT",
              "Nowhere:                  01:  01:  NA:    0.00:     0.00:   "
              "  0.0:  X1:\n    ;\n"}})));
  // Bytes of no format, without the colons that would make a country header.
  rows.push_back(NoCountryRow(
      "CountryFileOfBinaryBytes",
      Files({{"CTY.DAT", Replace(PseudoRandomBytes(8192, 5), ":", "x")}})));
  {
    // The cut falls inside the entry DL: DA is complete, DL is lost.
    Row r = CountryFileRow(
        "CountryFileCutOffMidCountry",
        Files({{"CTY.DAT", std::string(kSmallCty.substr(
                               0, kSmallCty.find("DA,DL") + 4))}}));
    r.report_has.push_back("\nK          " + std::string(kRow20m1of3));
    r.report_has.push_back("\nDL         " + std::string(kRow20m1of3));
    r.report_has.push_back("\n???        " + std::string(kRow20m1of3));
    r.report_has.push_back("\n--> DL1ABC has an unknown country prefix.");
    rows.push_back(r);
  }
  {
    Row r = CountryFileRow(
        "CountryWithNoEntries",
        Files(
            {{"CTY.DAT",
              "Nowhere:                  01:  01:  NA:    0.00:     0.00:   "
              "  0.0:  X1:\n    ;\n" +
                  std::string(kSmallCty.substr(0, kSmallCty.find("Fed.")))}}));
    r.report_has.push_back("\nK          " + std::string(kRow20m1of3));
    r.report_has.push_back("\n???        " + std::string(kRow20m2of3));
    r.report_lacks = {"\nX1 "};
    rows.push_back(r);
  }
  {
    Row r = CountryFileRow(
        "CountryFileWithUtf8Bom",
        Files({{"CTY.DAT", "\xEF\xBB\xBF" + std::string(kSmallCty)}}));
    r.report_has.push_back("\nK          " + std::string(kRow20m1of3));
    r.report_has.push_back("\nDL         " + std::string(kRow20m2of3));
    rows.push_back(r);
  }
  {
    // 500 countries fill what was the name table, 1,000 go beyond it: each
    // country keeps its row, and the five calls of no country (on 160 to
    // 15 m) count in the ??? row.
    struct Many {
      int countries;
      const char* unknown_pct;
      const char* last_row;  // the last country's
    };
    const Many many[] = {
        {500, "1.0",
         "\nQ499       "
         "      0      1      0      0      0      0      1    0.2\n"},
        {1000, "0.5",
         "\nQ999       "
         "      0      0      0      1      0      0      1    0.1\n"},
    };
    for (const Many& m : many) {
      Row r =
          CountryFileRow("CountryFileOf" + Decimal(m.countries) + "Countries",
                         Files({{"log", LogOverCountries(m.countries)},
                                {"CTY.DAT", ManyCountries(m.countries)}}));
      r.report_has = {"Net QSOs=" + Decimal(m.countries + 5),
                      "\n???        "
                      "      1      1      1      1      1      0      5    " +
                          std::string(m.unknown_pct) + "\n",
                      m.last_row};
      r.check = [](const std::string& report) {
        ExpectRowsAddUp(report, kCountrySummary);
        ExpectRowsAddUp(report, kContinentSummary);
      };
      rows.push_back(r);
    }
  }
  {
    Row r = CountryFileRow("CountryFileOfRealCountriesTablesAddUp",
                           [](const fs::path& dir) {
                             WriteFile(dir / "log", LogOfRealCalls(3000));
                             fs::copy_file(SystemCtyDat(), dir / "CTY.DAT");
                           });
    r.report_has = {"Net QSOs=3000"};
    r.check = [](const std::string& report) {
      ExpectRowsAddUp(report, kCountrySummary);
      ExpectRowsAddUp(report, kContinentSummary);
    };
    r.needs_hamradio_files = true;
    rows.push_back(r);
  }
  {
    // Q000001AA is found by its entry; K1ABC has no country in this file.
    Row r = CountryFileRow(
        "CountryFileOf200000Entries",
        Files({{"log", std::string(kCqwwHeader) + QsoLine("Q000001AA") +
                           QsoLine("K1ABC") + "END-OF-LOG:\n"},
               {"CTY.DAT", CountryOfEntries(200'000)}}));
    r.console_has = {
        "\n--> WARNING, CTY.DAT contains 200000 prefixes (max = " +
        Decimal(kCtyRecords) +
        ").\n--> Some valid prefixes may be flagged as unknown.\n"};
    r.report_has = {
        "Net QSOs=2",
        "\nQ          "
        "      0      0      0      1      0      0      1   50.0\n",
        "\n???        "
        "      0      0      0      1      0      0      1   50.0\n"};
    rows.push_back(r);
  }
  return rows;
}

// The regular files of `dir` and their bytes (a size for very large ones).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (!e.is_regular_file() || e.is_symlink()) continue;
    const std::string name = e.path().filename().string();
    if (name == ".stdin" || name == ".stdout") continue;
    if (e.file_size() > (16u << 20)) {
      files[name] = "size " + Decimal(static_cast<long long>(e.file_size()));
    } else if (::access(e.path().c_str(), R_OK) == 0) {
      files[name] = ReadFile(e.path());
    } else {
      files[name] = "unreadable";
    }
  }
  return files;
}

std::string Tail(const std::string& text) {
  return text.size() <= 2000 ? text : "..." + text.substr(text.size() - 2000);
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() &&
         text.substr(text.size() - end.size()) == end;
}

class HostileFiles : public ::testing::TestWithParam<Row> {};

TEST_P(HostileFiles, GetTheirStatusMessageAndReport) {
  const Row& c = GetParam();
  if (c.needs_no_rights && ::geteuid() == 0) {
    GTEST_SKIP() << "running as root, who reads a file without read rights";
  }
  if (c.needs_hamradio_files &&
      (!fs::exists(SystemCtyDat()) || !fs::exists(SystemMasterScp()))) {
    GTEST_SKIP() << "no country file or MASTER.SCP of hamradio-files";
  }
  TempDir dir;
  c.make(dir.path());
  const fs::path report = dir.path() / c.args[1];  // an absolute name stays
  std::error_code ec;
  const bool report_was_there = fs::exists(fs::symlink_status(report, ec));
  const std::map<std::string, std::string> before = Snapshot(dir.path());

  const ProcessResult r = RunQuorvel(dir.path(), c.args, "");

  EXPECT_EQ(c.status, r.status) << Tail(r.console);
  // Nothing goes to standard error, a sanitizer's report included.
  EXPECT_EQ("", r.errors);
  for (const std::string& s : c.console_has)
    EXPECT_NE(std::string::npos, r.console.find(s)) << s << Tail(r.console);
  if (!c.console_ends.empty()) {
    EXPECT_TRUE(EndsWith(r.console, c.console_ends)) << Tail(r.console);
  }
  for (const std::string& s : c.console_lacks)
    EXPECT_EQ(std::string::npos, r.console.find(s)) << s << Tail(r.console);

  std::string text;
  if (c.report_written) {
    ASSERT_TRUE(fs::is_regular_file(report));
    text = ReadFile(report);
    EXPECT_EQ(0u, text.find(kBanner)) << Tail(text);
    for (const std::string& s : c.report_has)
      EXPECT_NE(std::string::npos, text.find(s)) << s << Tail(text);
    if (!c.report_ends.empty()) {
      EXPECT_TRUE(EndsWith(text, c.report_ends)) << Tail(text);
    }
    for (const std::string& s : c.report_lacks)
      EXPECT_EQ(std::string::npos, text.find(s)) << s << Tail(text);
  } else if (!report_was_there) {
    EXPECT_FALSE(fs::exists(fs::symlink_status(report, ec)));
  }

  // Every file there before the run is as it was, the written report aside.
  const std::map<std::string, std::string> after = Snapshot(dir.path());
  for (const auto& [name, bytes] : before) {
    if (c.report_written && fs::equivalent(dir.path() / name, report, ec))
      continue;
    const auto it = after.find(name);
    ASSERT_NE(after.end(), it) << name << " is gone";
    EXPECT_TRUE(it->second == bytes) << name << " was changed";
  }
  if (c.check) c.check(text);
}

INSTANTIATE_TEST_SUITE_P(Rows, HostileFiles, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           return row.param.name;
                         });

// ---- read errors, injected by strace ----
//
// strace makes the N-th read() of the run fail with EIO. N comes from a dry
// run under strace that lists every open and read: the first read of the file
// is its first block, the second read begins at the block size (st_blksize,
// which stdio reads in), and the files are laid out so that this offset falls
// at a line start or inside a line. Address-space randomisation is turned off
// for both runs, so that the runtime's own reads come out the same each time.
//
// Past the first contact the log's blocks are read on a thread of their own,
// and strace counts the reads of each thread apart: a read that thread makes
// is numbered among its own reads, and is one whose number the main thread's
// reads never reach (else the main thread's read of that number would fail
// too).

// The log at one of its first two reads, the log at a read of its reading
// thread, the country file.
enum class Target { kLog, kLogReadAhead, kCountryFile };
enum class At { kFirstRead, kMidLine, kLineEnd };

struct ReadErrorRow {
  std::string name;
  Target target;
  At at;
  int status;
  std::string console_ends;
  bool report_written;
  std::string report_ends;
};

void PrintTo(const ReadErrorRow& row, std::ostream* os) { *os << row.name; }

std::vector<ReadErrorRow> ReadErrorRows() {
  const std::string done(kDone);
  return {
      {"LogAtItsFirstRead", Target::kLog, At::kFirstRead, 1,
       "\nError: Can't find log.\n", false, ""},
      {"LogMidLine", Target::kLog, At::kMidLine, 1, CantRead("log") + done,
       true, CantRead("log")},
      {"LogAtALineEnd", Target::kLog, At::kLineEnd, 1, CantRead("log") + done,
       true, CantRead("log")},
      {"LogReadAheadMidLine", Target::kLogReadAhead, At::kMidLine, 1,
       CantRead("log") + done, true, CantRead("log")},
      {"LogReadAheadAtALineEnd", Target::kLogReadAhead, At::kLineEnd, 1,
       CantRead("log") + done, true, CantRead("log")},
      {"CountryFileAtItsFirstRead", Target::kCountryFile, At::kFirstRead, 1,
       CantRead("CTY.DAT") + done, true, CantRead("CTY.DAT")},
      {"CountryFileMidLine", Target::kCountryFile, At::kMidLine, 1,
       CantRead("CTY.DAT") + done, true, CantRead("CTY.DAT")},
      {"CountryFileAtALineEnd", Target::kCountryFile, At::kLineEnd, 1,
       CantRead("CTY.DAT") + done, true, CantRead("CTY.DAT")},
  };
}

std::optional<fs::path> FindStrace() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string d; std::getline(dirs, d, ':');) {
    const fs::path p = fs::path(d) / "strace";
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

// Runs strace with `strace_args` over `quorvel log report` in `dir`, without
// address-space randomisation; the console is returned.
ProcessResult RunUnderStrace(const fs::path& strace, const fs::path& dir,
                             const std::vector<std::string>& strace_args) {
  const fs::path out_path = dir / ".stdout";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::personality(ADDR_NO_RANDOMIZE);
    // A sanitizer build's leak check cannot run under ptrace.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        (asan != nullptr ? std::string(asan) + ":" : "") + "detect_leaks=0";
    ::setenv("ASAN_OPTIONS", options.c_str(), 1);
    if (::chdir(dir.c_str()) != 0) std::_Exit(127);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out =
        ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) std::_Exit(127);
    ::dup2(in, 0);
    ::dup2(out, 1);
    std::vector<std::string> words = {strace.string()};
    words.insert(words.end(), strace_args.begin(), strace_args.end());
    words.insert(words.end(), {QUORVEL_EXE, "log", "report"});
    std::vector<char*> argv;
    for (std::string& w : words)
      argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(strace.c_str(), argv.data());
    std::_Exit(127);
  }
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  ProcessResult r{WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1,
                  ReadFile(out_path), ""};
  fs::remove(out_path);
  return r;
}

// One read() of a traced run: its place among all reads (from 1) and among
// those of its thread, the thread, the file it read (by the open that gave
// its descriptor) and the byte count it asked for.
struct Read {
  int n;
  int n_in_thread;
  long thread;
  std::string file;
  long count;
  bool injected;
};

std::vector<Read> ParseTrace(const std::string& text) {
  static const std::regex kOpen(
      R"re(openat\(AT_FDCWD, "([^"]*)", [^)]*\)\s+= (\d+))re");
  static const std::regex kClose(R"re(close\((\d+)\))re");
  static const std::regex kThread(R"re(^(\d+) )re");
  static const std::regex kRead(R"re(read\((\d+), .*, (\d+)\)\s+= (-?\d+))re");
  std::map<int, std::string> open_files;
  std::map<long, int> reads_of_thread;
  std::vector<Read> reads;
  std::istringstream in(text);
  std::smatch m;
  // A call that another thread's call interrupts is printed in two lines, its
  // start ending in "<unfinished ...>" and its end after "<... NAME resumed>":
  // they are joined into the one line it would have had.
  std::map<long, std::string> unfinished;
  const std::string kUnfinished = " <unfinished ...>";
  static const std::regex kResumed(R"re(^(\d+)\s+<\.\.\. \w+ resumed>)re");
  for (std::string line; std::getline(in, line);) {
    std::smatch t0;
    const long tid =
        std::regex_search(line, t0, kThread) ? std::stol(t0[1].str()) : 0;
    if (line.size() >= kUnfinished.size() &&
        line.compare(line.size() - kUnfinished.size(), kUnfinished.size(),
                     kUnfinished) == 0) {
      unfinished[tid] = line.substr(0, line.size() - kUnfinished.size());
      continue;
    }
    if (std::regex_search(line, m, kResumed)) {
      line = unfinished[tid] +
             line.substr(static_cast<std::size_t>(m.position(0) + m.length(0)));
      unfinished.erase(tid);
    }
    if (std::regex_search(line, m, kOpen)) {
      open_files[std::stoi(m[2].str())] = m[1].str();
    } else if (std::regex_search(line, m, kRead)) {
      std::smatch t;
      const long thread =
          std::regex_search(line, t, kThread) ? std::stol(t[1].str()) : 0;
      reads.push_back({static_cast<int>(reads.size()) + 1,
                       ++reads_of_thread[thread], thread,
                       open_files[std::stoi(m[1].str())], std::stol(m[2].str()),
                       line.find("(INJECTED)") != std::string::npos});
    } else if (std::regex_search(line, m, kClose)) {
      open_files.erase(std::stoi(m[1].str()));
    }
  }
  return reads;
}

// The k-th read (from 1) of `file`, if the run made one.
std::optional<Read> KthRead(const std::vector<Read>& reads,
                            const std::string& file, int k) {
  for (const Read& r : reads) {
    if (r.file == file && --k == 0) return r;
  }
  return std::nullopt;
}

// A line of `len` bytes with no tag: the program passes it over.
std::string Filler(std::size_t len) { return std::string(len - 1, 'x') + "\n"; }

// A log of good contacts whose byte `block` is the start of a QSO: line
// (kLineEnd) or lies inside the received call of one (kMidLine): 3,000 of
// them, or as many more as reach twice that byte (past 10,000 the calls come
// again, as dupes).
std::string LogFor(long block, At at) {
  char call[16];
  std::snprintf(call, sizeof call, "K%04d", 0);
  const std::size_t len = QsoLine(call).size();
  const std::size_t into = at == At::kMidLine ? 57 : 0;  // inside the call
  const std::size_t head = kCqwwHeader.size();
  std::size_t pad = (static_cast<std::size_t>(block) - head - into) % len;
  if (pad < 2) pad += len;
  std::string log = std::string(kCqwwHeader) + Filler(pad);
  const long lines = std::max<long>(3000, 2 * block / static_cast<long>(len));
  for (long i = 0; i < lines; ++i) {
    std::snprintf(call, sizeof call, "K%04ld", i % 10000);
    log += QsoLine(call);
  }
  return log + "END-OF-LOG:\n";
}

// A country file of 300 countries whose byte `block` is the start of a
// country's header line (kLineEnd) or lies inside an entry list (kMidLine).
std::string CountryFileFor(long block, At at) {
  char country[160];
  std::string rest;
  std::size_t one = 0;
  for (int i = 0; i < 300; ++i) {
    std::snprintf(country, sizeof country,
                  "Country %04d:  14:  28:  EU:   51.00:   -10.00:    -1.0:  "
                  "P%03d:\n    P%03d,Q%03d;\n",
                  i, i, i, i);
    rest += country;
    one = std::strlen(country);
  }
  const std::string first_tail =
      ":  05:  08:  NA:   37.53:    91.67:     5.0:  K:\n    AA,K,N,W;\n";
  const std::size_t into = at == At::kMidLine ? one - 6 : 0;  // in the list
  std::size_t pad =
      (static_cast<std::size_t>(block) - first_tail.size() - into) % one;
  if (pad < 8) pad += one;
  return "United " + std::string(pad - 7, 's') + first_tail + rest;
}

void WriteReadErrorFiles(const fs::path& dir, Target target, At at,
                         long block) {
  if (target != Target::kCountryFile) {
    WriteFile(dir / "log", LogFor(block, at));
  } else {
    WriteFile(dir / "log", CqwwLog());
    WriteFile(dir / "CTY.DAT", CountryFileFor(block, at));
  }
}

// The read that `row` makes fail, among the dry run's reads `t`: the first or
// second read of `file`, or the first read of the log by its reading thread
// whose number there the main thread's reads do not reach.
std::optional<Read> WantedRead(const std::vector<Read>& t,
                               const ReadErrorRow& row,
                               const std::string& file) {
  if (row.target != Target::kLogReadAhead) {
    return KthRead(t, file, row.at == At::kFirstRead ? 1 : 2);
  }
  if (t.empty()) return std::nullopt;
  const long main_thread = t.front().thread;
  int main_reads = 0;
  for (const Read& r : t)
    main_reads += r.thread == main_thread ? 1 : 0;
  for (const Read& r : t) {
    if (r.file == file && r.thread != main_thread && r.n_in_thread > main_reads)
      return r;
  }
  return std::nullopt;
}

// The byte of its file where `read` begins: the reads of that file before it
// were full, so it is the sum of the counts they asked for.
long StartOf(const std::vector<Read>& t, const Read& read) {
  long place = 0;
  for (const Read& r : t) {
    if (r.n == read.n) break;
    if (r.file == read.file) place += r.count;
  }
  return place;
}

// The place (from 1) of `read` among the reads of its file.
int PlaceAmongReadsOfItsFile(const std::vector<Read>& t, const Read& read) {
  int k = 0;
  for (const Read& r : t) {
    if (r.file == read.file) ++k;
    if (r.n == read.n) break;
  }
  return k;
}

class ReadErrors : public ::testing::TestWithParam<ReadErrorRow> {};

TEST_P(ReadErrors, AreReportedAsSuch) {
  const ReadErrorRow& c = GetParam();
  const std::optional<fs::path> strace = FindStrace();
  if (!strace)
    GTEST_SKIP() << "strace is not installed (apt-get install strace)";

  TempDir dir;
  const std::string file = c.target == Target::kCountryFile ? "CTY.DAT" : "log";
  const fs::path trace_path = dir.path() / ".trace";
  const std::vector<std::string> listing = {"-f",
                                            "-s",
                                            "0",
                                            "-o",
                                            trace_path.string(),
                                            "-e",
                                            "trace=openat,read,close"};

  // Lay the files out for the place of the read that the dry run shows, then
  // find N.
  long block = c.target == Target::kLogReadAhead ? 4 * 65536 : 4096;
  std::optional<Read> wanted;
  std::vector<Read> dry_reads;
  for (int attempt = 0; attempt < 4; ++attempt) {
    WriteReadErrorFiles(dir.path(), c.target, c.at, block);
    const ProcessResult dry = RunUnderStrace(*strace, dir.path(), listing);
    dry_reads = ParseTrace(ReadFile(trace_path));
    const std::optional<Read> first = KthRead(dry_reads, file, 1);
    if (!first) {
      GTEST_SKIP() << "strace cannot trace here (status " << dry.status
                   << "): " << Tail(ReadFile(trace_path));
    }
    wanted = WantedRead(dry_reads, c, file);
    if (!wanted) {
      block *= 4;  // the log ended before the read meant
      continue;
    }
    // The second read of a file begins where its first, of the block size,
    // ended.
    const long place = c.target == Target::kLogReadAhead
                           ? StartOf(dry_reads, *wanted)
                           : first->count;
    if (place == block) break;
    block = place;
    wanted.reset();
  }
  ASSERT_TRUE(wanted.has_value()) << "no read of " << file << " as meant";
  fs::remove(dir.path() / "report");
  if (c.at != At::kFirstRead) {
    // The failing read starts at byte `block`: after a line feed, or not.
    const std::string bytes = ReadFile(dir.path() / file);
    ASSERT_GT(bytes.size(), static_cast<std::size_t>(2 * block));
    const bool line_start = bytes[static_cast<std::size_t>(block) - 1] == '\n';
    ASSERT_EQ(c.at == At::kLineEnd, line_start);
  }

  const ProcessResult r = RunUnderStrace(
      *strace, dir.path(),
      {"-f", "-s", "0", "-o", trace_path.string(), "-e",
       "trace=openat,read,close", "-e",
       "inject=read:error=EIO:when=" + std::to_string(wanted->n_in_thread)});
  // The read that failed is the one meant.
  const std::vector<Read> t = ParseTrace(ReadFile(trace_path));
  const std::optional<Read> failed =
      KthRead(t, file, PlaceAmongReadsOfItsFile(dry_reads, *wanted));
  ASSERT_TRUE(failed.has_value());
  ASSERT_TRUE(failed->injected) << "read " << wanted->n << " missed " << file;

  EXPECT_EQ(c.status, r.status) << Tail(r.console);
  EXPECT_TRUE(EndsWith(r.console, c.console_ends)) << Tail(r.console);
  const fs::path report = dir.path() / "report";
  if (c.report_written) {
    ASSERT_TRUE(fs::is_regular_file(report));
    const std::string text = ReadFile(report);
    EXPECT_EQ(0u, text.find(kBanner)) << Tail(text);
    EXPECT_TRUE(EndsWith(text, c.report_ends)) << Tail(text);
    EXPECT_EQ(std::string::npos, text.find(kRateSummary)) << Tail(text);
  } else {
    EXPECT_FALSE(fs::exists(report));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadErrors, ::testing::ValuesIn(ReadErrorRows()),
                         [](const ::testing::TestParamInfo<ReadErrorRow>& row) {
                           return row.param.name;
                         });

}  // namespace
}  // namespace quorvel::testing
