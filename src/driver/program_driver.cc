#include "driver/program_driver.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "cabrillo/header_tags.h"
#include "cabrillo/rst_tallies.h"
#include "core/block_reader.h"
#include "core/byte_order_mark.h"
#include "core/run_stop.h"
#include "core/version.h"
#include "country/call_resolution.h"
#include "country/country_file.h"
#include "driver/companions.h"
#include "driver/qso_record.h"
#include "report/report_sections.h"
#include "stats/dupe_sheet.h"
#include "stats/time_tallies.h"

#ifndef QUORVEL_HOME_PAGE
#define QUORVEL_HOME_PAGE "https://quorvel.example.org/"
#endif

namespace quorvel {
namespace {

constexpr const char* kHomePage = QUORVEL_HOME_PAGE;
constexpr std::string_view cabendoflog = "END-OF-LOG:";

using FileName = FixedText<kFileNameCap>;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Opens the report for writing from its start, as fopen's "w" does, but an
// old regular file is written over in place and cut to the new report's
// length when it is closed (CutReportToItsEnd): cutting a file to nothing
// when it is opened frees its blocks, which costs a run more than writing
// over them.
std::FILE* OpenReport(const char* name) {
#if defined(_WIN32)
  return std::fopen(name, "w");
#else
  const int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  if (file == nullptr) close(fd);
  return file;
#endif
}

// Cuts a report opened by OpenReport to what was written; false when a
// regular file could not be cut. Nothing to do for any other file, which
// fopen's "w" would not have cut either.
bool CutReportToItsEnd(std::FILE* file) {
#if defined(_WIN32)
  static_cast<void>(file);
  return true;
#else
  // After a failed write too the file holds what was written, as it would
  // after "w"; ferror tells of the failure.
  const bool flushed = std::fflush(file) == 0;
  const int fd = fileno(file);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return true;
  const off_t end = ftello(file);
  if (end < 0) return !flushed;
  return end >= st.st_size || ftruncate(fd, end) == 0 || !flushed;
#endif
}

// The text of the line being read into cabrecord. A zero byte ends it; past
// kRecordTextCap characters the rest is dropped, and cabrecordcut tells
// whether the dropped part held more than blanks.
struct LineText {
  RunState& rs;
  bool ended = false;  // a zero byte was met

  void Keep(std::string_view bytes) {
    if (ended) return;
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string_view::npos) {
      bytes = bytes.substr(0, zero);
      ended = true;
    }
    const std::size_t room =
        static_cast<std::size_t>(kRecordTextCap) - rs.cabrecord.size();
    static_cast<void>(rs.cabrecord.append(bytes.substr(0, room)));
    if (bytes.size() <= room || rs.cabrecordcut) return;
    for (char c : bytes.substr(room)) {
      if (!IsBlank(c)) {
        rs.cabrecordcut = true;
        return;
      }
    }
  }
};

// Reads one console line into `name` without its line end (LF or CR LF). End of
// input gives an empty name. False when the line is longer than a name can be.
bool ReadConsoleLine(RunState& rs, FileName& name) {
  name.clear();
  bool fits = true;
  int c;
  while ((c = std::getc(rs.consolein)) != EOF && c != '\n') {
    if (!name.push_back(static_cast<char>(c))) fits = false;
  }
  if (fits && name.size() > 0 && name[name.size() - 1] == '\r') name.pop_back();
  return fits;
}

bool TakeArgument(const char* arg, FileName& name) { return name.assign(arg); }

// The same file under two names: equal names, or one file by its identity
// (./log, a hard link, a symbolic link).
bool SameFile(const FileName& a, const FileName& b) {
  if (a == b) return true;
  std::error_code ec;
  return std::filesystem::equivalent(a.c_str(), b.c_str(), ec);
}

// The log is read in binary mode, so that every byte reads as it is on every
// system: a Windows text stream would end the log at its first 0x1A byte (as
// in an X- line of a hand-edited log).
bool OpenLog(RunState& rs, bool fits) {
  rs.incabfile = fits ? std::fopen(rs.cabfilename.c_str(), "rb") : nullptr;
  // A directory opens but does not read; the first read tells.
  if (rs.incabfile != nullptr && !ProbeFirstRead(rs.incabfile)) {
    std::fclose(rs.incabfile);
    rs.incabfile = nullptr;
  }
  if (rs.incabfile == nullptr) {
    std::fprintf(rs.console, "\nError: Can't find %s.\n",
                 rs.cabfilename.c_str());
    return false;
  }
  std::fprintf(rs.console, "The input Cabrillo filename is: %s.\n",
               rs.cabfilename.c_str());
  return true;
}

// A report over the log, or over the country file (which would be lost before
// it is read), is refused.
bool RefusedReport(const RunState& rs) {
  return SameFile(rs.outfilename, rs.cabfilename) ||
         WouldBeTheCountryFile(rs.outfilename.c_str());
}

// Obtains the report's name; false when a command line names the log itself or
// the country file.
bool GetOutFileName(RunState& rs, int argc, char** argv, bool& fits) {
  if (argc == 3) {
    fits = TakeArgument(argv[2], rs.outfilename);
    if (fits && RefusedReport(rs)) {
      std::fprintf(rs.console, "\nUse a different output Filename.\n");
      return false;
    }
    return true;
  }
  for (;;) {
    std::fprintf(rs.console,
                 "\nEnter the Filename to use for your Report File: ");
    std::fflush(rs.console);
    fits = ReadConsoleLine(rs, rs.outfilename);
    if (!fits || !RefusedReport(rs)) return true;
    std::fprintf(rs.console, "\nUse a different output Filename.");
  }
}

// A log saved as UTF-16 begins with its byte-order mark, FF FE or FE FF; every
// other byte of its text is zero, which would end each line's text.
bool IsUtf16(std::string_view line) {
  return line.substr(0, 2) == "\xFF\xFE" || line.substr(0, 2) == "\xFE\xFF";
}

void ExtractTag(RunState& rs) {
  const std::string_view line = rs.cabrecord.view();
  // Most lines are contacts, whose first colon ends their four-byte tag.
  if (line.substr(0, cabqso.size()) == cabqso) {
    if (!(rs.thiscabheader == cabqso)) {
      static_cast<void>(rs.thiscabheader.assign(cabqso));
    }
    return;
  }
  rs.thiscabheader.clear();
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos ||
      colon >= static_cast<std::size_t>(kTagCap))
    return;
  static_cast<void>(rs.thiscabheader.assign(line.substr(0, colon + 1)));
}

// The longest line copied into cabrecord at a fixed length: most lines of a
// log are shorter.
constexpr std::size_t kShortLine = 96;

// Takes the next line at once when the block holds all of it, its line end
// included, and its text has no zero byte and fits in cabrecord: the lines of
// nearly every log. False, with nothing taken, for any other line, which
// ReadLineByTheRules reads.
[[gnu::always_inline]] inline bool TakeWholeLine(RunState& rs) {
  BlockReader& in = rs.logblock;
  const std::string_view left = in.Left();
  const std::size_t stop = FindLineStop(left.data(), left.size());
  if (stop == left.size() || left[stop] != '\n') return false;
  std::size_t text = stop;
  if (text > 0 && left[text - 1] == '\r') --text;
  if (text > static_cast<std::size_t>(kRecordTextCap)) return false;
  // A short line is copied at a fixed length where the bytes read hold it.
  static_cast<void>(rs.cabrecord.assignShortWithin<kShortLine>(
      left.substr(0, text), left.size()));
  static_cast<void>(rs.cabrecord.push_back('\n'));
  in.pos += static_cast<std::uint32_t>(stop + 1);
  return true;
}

// Reads the next line a block at a time by every rule of a line: the line
// in two blocks or more, a zero byte, a text past kRecordTextCap, a last line
// without its line end, a read error. Kept apart from the common line, whose
// reading it would slow.
[[gnu::noinline]] bool ReadLineByTheRules(RunState& rs) {
  BlockReader& in = rs.logblock;
  rs.cabrecord.clear();
  LineText text{rs};
  bool any = false;
  // A CR that ended the bytes of a block: part of the line end if a LF comes
  // next, else a character of the line.
  bool pending_cr = false;
  for (;;) {
    if (in.pos == in.end && !FillBlock(in, rs.incabfile)) {
      // A read error ends the reading at once (a later read would carry on
      // past the lost bytes): the part of a line read before it is not a line.
      if (std::ferror(rs.incabfile) != 0) return false;
      if (pending_cr) text.Keep("\r");
      // A last line without a line end is read as if it had one.
      if (!any) return false;
      break;
    }
    any = true;
    const std::string_view left = in.Left();
    const std::size_t lf = left.find('\n');
    std::string_view part = left.substr(0, lf);
    in.pos += static_cast<std::uint32_t>(
        lf == std::string_view::npos ? part.size() : part.size() + 1);
    if (pending_cr && !part.empty()) text.Keep("\r");
    pending_cr = false;
    if (!part.empty() && part.back() == '\r') {
      part.remove_suffix(1);
      pending_cr = lf == std::string_view::npos;
    }
    text.Keep(part);
    if (lf != std::string_view::npos) break;
  }
  static_cast<void>(rs.cabrecord.push_back('\n'));
  return true;
}

// Getcabrecord, inlined into the line loop.
[[gnu::always_inline]] inline bool NextLine(RunState& rs) {
  rs.cabrecordcut = false;
  BlockReader& in = rs.logblock;
  if (rs.cablinenumber == 0 && in.end == 0 && !in.ended) {
    SkipUtf8ByteOrderMark(in, rs.incabfile);
  }
  if (!TakeWholeLine(rs) && !ReadLineByTheRules(rs)) return false;
  ++rs.cablinenumber;
  return true;
}

// A contact's call guessed a line ahead, for hints: its hash in the dupe
// index, taken with the index's key, and its bytes.
struct CallHint {
  bool guessed = false;
  bool hashed = false;  // the dupe index had its key when the hash was taken
  std::uint64_t hash = 0;
  FixedText<kCallCap> call;
};

// A line costs more than the core can look ahead, so the memory is asked a
// line early for what the dupe sheet and the country step will wait on: the
// call guessed from the next line's bytes has its dupe index slot asked for
// now, and at its own line the record the slot leads to or, for a new call,
// what its country lookup reads first. Hints change nothing a result depends
// on; a wrong guess costs only its instructions. The dupe sheet takes the
// guess's hash for a call guessed right, which it compares first.
void HintCalls(RunState& rs, CallHint& hint) {
  rs.dupehinted = hint.guessed && hint.hashed;
  if (hint.guessed) {
    // The tallies' thread takes its memory on a core of its own.
    if (HintDupeRecord(rs, hint.hash) && !TallyStepsQueued(rs)) {
      HintNewCallCountry(rs, hint.call[0], hint.call[1]);
    }
    rs.dupehintcall = hint.call;
    rs.dupehinthash = hint.hash;
  }
  const std::string_view next =
      GuessNextCall(rs.lineprefix, rs.logblock.Left());
  hint.guessed = !next.empty();
  if (!hint.guessed) return;
  hint.hashed = rs.dupeindex.started();
  hint.hash = HintDupeSlot(rs, next);
  static_cast<void>(hint.call.assign(next));
}

// The line loop; ends at END-OF-LOG:, at the end of the file, or on a stop. A
// read error stops the run: what was read is no whole log.
Flow ReadLog(RunState& rs) {
  CallHint hint;
  while (NextLine(rs)) {
    if (rs.cablinenumber == 1 && IsUtf16(rs.cabrecord.view())) {
      return StopRun(
          rs, StopKind::kWholeLog,
          "\n%s is UTF-16 text: save it as plain text and run again.\n",
          rs.cabfilename.c_str());
    }
    ExtractTag(rs);
    const std::string_view tag = rs.thiscabheader.view();
    // A contact's tag is neither END-OF-LOG: nor a header tag: it is tried
    // first.
    if (tag == cabqso) {
      HintCalls(rs, hint);
      if (Flow f = QSOrecord(rs); f != Flow::kNextLine) return f;
      // Past the first contact nothing but the line loop reads (the country
      // file was read at it): the log's next blocks may be read ahead, and
      // the next contacts' tallies taken on a thread of their own (the reader
      // first: the system places the threads in the order they come).
      if (rs.qsorecords == 1) {
        StartReadAhead(rs.logblock, rs.incabfile);
        StartTallySteps(rs);
      }
      continue;
    }
    if (tag.empty()) continue;
    // A header line may write to the report and change the contest: the
    // tallies are the loop's own again from here.
    StopTallySteps(rs);
    if (tag == cabendoflog) return Flow::kEndOfLog;
    if (readHeaderTag(rs, static_cast<int>(tag.size()))) {
      rs.contest = ContestKeyOf(rs.contestname.view());
    }
  }
  StopTallySteps(rs);
  if (std::ferror(rs.incabfile) != 0) {
    return StopRun(rs, StopKind::kReadError, "\nError: Can't read %s.\n",
                   rs.cabfilename.c_str());
  }
  return Flow::kEndOfLog;
}

void Endofcabfile(RunState& rs) {
  std::fprintf(rs.console, "\nProcessing QSO number %u",
               static_cast<unsigned>(rs.qsorecords));
  setHourWindow(rs);
  writeReportSections(rs);
}

// Closes both files; false when the report could not be written in full.
bool CloseFiles(RunState& rs) {
  std::fclose(rs.incabfile);
  rs.incabfile = nullptr;
  const bool cut = CutReportToItsEnd(rs.outfile);
  const bool write_failed = std::ferror(rs.outfile) != 0 || !cut;
  const bool close_failed = std::fclose(rs.outfile) != 0;
  rs.outfile = nullptr;
  if (write_failed || close_failed) {
    std::fprintf(rs.console, "\nError: Can't write %s.\n",
                 rs.outfilename.c_str());
    return false;
  }
  return true;
}

// Obtains both names and opens the log and the report; false, with the
// message given and no file left open, when that fails.
bool OpenFiles(RunState& rs, int argc, char** argv) {
  bool fits = true;
  if (argc == 3) {
    fits = TakeArgument(argv[1], rs.cabfilename);
  } else {
    std::fprintf(rs.console, "Enter the Filename of your Cabrillo File: ");
    std::fflush(rs.console);
    fits = ReadConsoleLine(rs, rs.cabfilename);
  }
  if (!OpenLog(rs, fits)) return false;

  if (!GetOutFileName(rs, argc, argv, fits) || !CompanionNamesAreSafe(rs)) {
    std::fclose(rs.incabfile);
    return false;
  }
  rs.outfile = fits ? OpenReport(rs.outfilename.c_str()) : nullptr;
  if (rs.outfile == nullptr) {
    std::fprintf(rs.console, "\nError: Can't open %s.\n",
                 rs.outfilename.c_str());
    std::fclose(rs.incabfile);
    return false;
  }
  return true;
}

}  // namespace

bool Getcabrecord(RunState& rs) { return NextLine(rs); }

ExitStatus RunProgram(RunState& rs, int argc, char** argv) {
  if (rs.console == nullptr) rs.console = stdout;
  if (rs.consolein == nullptr) rs.consolein = stdin;
  buildHourTable(rs);

  std::fprintf(
      rs.console,
      "Quorvel           (Version %s)           by Vostrel & Kemmary\n",
      version);
  std::fprintf(rs.console, "%s\n\n", kHomePage);
  if (!OpenFiles(rs, argc, argv)) return ExitStatus::kFileError;

  SetupDupesheet(rs);
  std::fprintf(
      rs.outfile,
      "Quorvel           (Version %s)           by Vostrel & Kemmary\n",
      version);
  std::fprintf(rs.outfile, "%s\n", kHomePage);

  Flow end = ReadLog(rs);
  // The log is read no further, whichever way the loop ended, and the
  // tallies queued are taken.
  StopReadAhead(rs.logblock);
  StopTallySteps(rs);
  if (end == Flow::kEndOfLog && rs.qsorecords == 0) {
    // Nothing to count is no report: an empty or binary file, CR-only line
    // ends (one long line) or a header alone would pass for an empty log.
    end =
        StopRun(rs, StopKind::kWholeLog, "\nNo QSO: record was found in %s.\n",
                rs.cabfilename.c_str());
  }
  if (end == Flow::kEndOfLog) Endofcabfile(rs);

  const bool written = CloseFiles(rs);
  const bool companions_written = WriteCompanions(rs);
  std::fprintf(rs.console, "\n\nDone\n");
  if (!written || !companions_written || rs.stopkind == StopKind::kReadError) {
    return ExitStatus::kFileError;
  }
  return end == Flow::kStopRun ? ExitStatus::kStoppedEarly
                               : ExitStatus::kReportWritten;
}

}  // namespace quorvel
