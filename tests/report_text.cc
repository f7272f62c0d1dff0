/*
 * Turns the text of a report back into figures by looking for section titles and reading rows at
 * fixed distances below them. ReadReportText splits the text once and hands the same lines to the
 * section readers, which fill separate fields of one ReportText, so their order does not matter. A
 * missing title leaves its field at the default or nullopt. Number words go through std::stol,
 * which throws on a word that is no number. A change in the report's layout needs the same change
 * in the offsets, counts or patterns here.
 */
#include "report_text.h"

#include <regex>
#include <sstream>

namespace quorvel::testing {

// An empty line stays as an empty string, which the fixed offsets rely on; a line end at the very
// end adds no further line. A CR before the LF would stay in the line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> Tokens(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string t; in >> t;)
    out.push_back(t);
  return out;
}

namespace {

// Joins the first n words with one blank each, so runs of blanks inside a label shrink to one. n
// must not exceed tokens.size().
std::string Join(const std::vector<std::string>& tokens, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i)
    out += (i == 0 ? "" : " ") + tokens[i];
  return out;
}

bool StartsWith(const std::string& s, const std::string& p) {
  return s.compare(0, p.size(), p) == 0;
}

// A row of `counts` whole numbers after its label, with or without a
// percentage after them.
ReportRow Row(const std::string& line, std::size_t counts, bool pct) {
  const std::vector<std::string> t = Tokens(line);
  const std::size_t numeric = counts + (pct ? 1 : 0);
  ReportRow row;
  // Labels may hold blanks, so the numbers are counted from the right. "North America 1 0 2 0 0 0
  // 3 50.0" with counts 7 and pct has 10 words, 8 of them numeric, which leaves 2 for the label.
  // With too few words the label is empty and reading starts at the first word.
  const std::size_t label = t.size() >= numeric ? t.size() - numeric : 0;
  row.label = Join(t, label);
  for (std::size_t i = label; i < label + counts && i < t.size(); ++i)
    row.numbers.push_back(std::stol(t[i]));
  return row;
}

// The index of the first line holding `title`, or lines.size().
std::size_t Find(const std::vector<std::string>& lines,
                 const std::string& title, std::size_t from = 0) {
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (lines[i].find(title) != std::string::npos) return i;
  }
  // Callers compare with this value to see that a title is missing.
  return lines.size();
}

// Rows from `first` up to the next rule of dashes; a "Total" row after the
// rule when `total_counts` is not 0.
ReportTable Table(const std::vector<std::string>& lines, std::size_t first,
                  std::size_t counts, bool pct, std::size_t total_counts) {
  ReportTable table;
  std::size_t i = first;
  for (; i < lines.size() && !StartsWith(lines[i], "---"); ++i)
    table.rows.push_back(Row(lines[i], counts, pct));
  // Here i is the rule itself, so the Total row is the line after it. It is read without a
  // percentage and must end with its counts; its label is dropped.
  if (total_counts != 0 && i + 1 < lines.size())
    table.total = Row(lines[i + 1], total_counts, false).numbers;
  return table;
}

std::optional<ReportTable> BandTable(const std::vector<std::string>& lines,
                                     const std::string& title, bool total) {
  const std::size_t at = Find(lines, title);
  if (at == lines.size()) return std::nullopt;
  // The title, the heading and a rule come before the rows.
  return Table(lines, at + 3, 7, true, total ? 7 : 0);
}

// The n numbers of each of the `count` lines after `at`, taking `field`.
std::vector<long> Column(const std::vector<std::string>& lines, std::size_t at,
                         std::size_t count, std::size_t field) {
  std::vector<long> out;
  for (std::size_t i = at; i < at + count && i < lines.size(); ++i) {
    const std::vector<std::string> t = Tokens(lines[i]);
    // -1 holds the place of a line with too few words, so that an index in the result still
    // matches its line. If the text ends early, the result is shorter than count.
    out.push_back(field < t.size() ? std::stol(t[field]) : -1);
  }
  return out;
}

std::optional<std::vector<std::string>> Stations(
    const std::vector<std::string>& lines, const std::string& heading) {
  const std::size_t at = Find(lines, heading);
  if (at == lines.size()) return std::nullopt;
  std::vector<std::string> calls;
  // The calls start two lines below the heading and end at the first empty line. A heading without
  // calls gives an empty list, unlike a missing heading, which gives nullopt.
  for (std::size_t i = at + 2; i < lines.size() && !lines[i].empty(); ++i) {
    for (const std::string& call : Tokens(lines[i]))
      calls.push_back(call);
  }
  return calls;
}

void ReadRates(const std::vector<std::string>& lines, ReportText& r) {
  const std::regex best(
      "The best (60|30|10) minute rate was (\\d+)/hour from (\\d{4}) to "
      "(\\d{4})");
  const std::regex minute("^ ?(\\d+) QSOs/minute +(\\d+) times\\.$");
  const std::regex changes(
      "^There were (\\d+) bandchanges and (\\d+) \\(.*\\) probable 2nd radio "
      "QSOs\\.$");
  std::smatch m;
  for (const std::string& line : lines) {
    // The rate may stand anywhere in its line, while the other two patterns must match the whole
    // line. "The best 60 minute rate was 120/hour from 0100 to 0200" gives best["60"] = {120,
    // "0100", "0200"}; the times stay text, which keeps their leading zeros.
    if (std::regex_search(line, m, best)) {
      r.best[m[1]] = {std::stol(m[2]), m[3], m[4]};
    } else if (std::regex_match(line, m, minute)) {
      r.histogram.emplace_back(std::stol(m[1]), std::stol(m[2]));
    } else if (std::regex_match(line, m, changes)) {
      r.band_changes = std::make_pair(std::stol(m[1]), std::stol(m[2]));
    }
  }
}

void ReadSummaries(const std::vector<std::string>& lines, ReportText& r) {
  // The lazy group ends at the first two blanks followed by the asterisks, so an id may itself
  // hold single blanks.
  const std::regex id("^\\*\\*  (.*?)  \\*\\*\\*\\*\\*\\* Q S O");
  std::smatch m;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (std::regex_search(lines[i], m, id)) {
      // The title, an empty line, the heading and a rule.
      r.transmitters.emplace_back(m[1], Table(lines, i + 4, 7, true, 7));
    }
  }
  // The dashes belong to the search text: they tell the overall table from those matched above,
  // whose titles have asterisks before the same words.
  const std::size_t at = Find(lines, "-------------- Q S O   R a t e");
  // Rows carry 8 counts, the last being the running total, but the Total row has only 7. The rows
  // start one line nearer the title than in the tables above, which have an empty line after it.
  if (at != lines.size()) r.hours = Table(lines, at + 3, 8, true, 7);
  const std::regex counts(
      "^Gross QSOs=(-?\\d+) +Dupes=(-?\\d+) +Net QSOs=(-?\\d+)$");
  const std::regex unique("^Unique callsigns worked = (\\d+)$");
  for (const std::string& line : lines) {
    if (std::regex_match(line, m, counts)) {
      // Only the line of gross, dupe and net counts sets this flag; without it those three figures
      // stay 0.
      r.has_statistics = true;
      r.gross = std::stol(m[1]);
      r.dupes = std::stol(m[2]);
      r.net = std::stol(m[3]);
    } else if (std::regex_match(line, m, unique)) {
      r.unique_calls = std::stol(m[1]);
    }
  }
}

void ReadContestTables(const std::vector<std::string>& lines, ReportText& r) {
  std::size_t at = Find(lines, "Sweepstakes Checks");
  if (at != lines.size()) r.sweepstakes_checks = Column(lines, at + 3, 100, 1);
  at = Find(lines, "Sweepstakes Precedents");
  if (at != lines.size())
    r.sweepstakes_precedents = Column(lines, at + 3, 6, 1);
  at = Find(lines, "U.S. Call Areas Worked");
  if (at != lines.size()) r.call_areas = Column(lines, at + 3, 10, 1);
  at = Find(lines, "Multi-band QSOs");
  // The count is the third word of these rows, not the second as in the columns above, and they
  // start two lines below the title.
  if (at != lines.size()) r.multi_band = Column(lines, at + 2, 6, 2);
  r.three_band_stations =
      Stations(lines, "The following stations were worked on 3 bands:");
  r.six_band_stations =
      Stations(lines, "The following stations were worked on 6 bands:");
  at = Find(lines, "S i n g l e   B a n d   Q S O s");
  if (at != lines.size()) r.single_band = Row(lines[at + 3], 6, false).numbers;
}

}  // namespace

ReportText ReadReportText(const std::string& report) {
  const std::vector<std::string> lines = SplitLines(report);
  ReportText r;
  ReadSummaries(lines, r);
  ReadRates(lines, r);
  const std::size_t letters = Find(lines, "Number of letters in callsigns");
  // Without the title, letters is lines.size() and the loop does not run. Otherwise the first line
  // that has not exactly two words ends the table.
  for (std::size_t i = letters + 3; i < lines.size(); ++i) {
    const std::vector<std::string> t = Tokens(lines[i]);
    if (t.size() != 2) break;
    r.call_lengths.emplace_back(std::stol(t[0]), std::stol(t[1]));
  }
  r.continents = BandTable(lines, "C o n t i n e n t   S u m m a r y", true);
  r.countries = BandTable(lines, "C o u n t r y   S u m m a r y", true);
  r.multipliers = BandTable(lines, "M u l t i p l i e r   S u m m a r y", true);
  // This table is read without a Total row, so its total stays empty.
  r.names = BandTable(lines, "E x c h a n g e       S u m m a r y", false);
  ReadContestTables(lines, r);
  return r;
}

}  // namespace quorvel::testing
