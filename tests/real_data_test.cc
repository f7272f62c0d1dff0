// Real logs from loggers and web forms: every one is read to its end or to a
// reported stop, and its CR LF and LF forms give the same results.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> RealLogs() {
  std::vector<fs::path> logs;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(QUORVEL_REALDATA, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file() && it->path().filename() != "SOURCES.md") {
      logs.push_back(it->path());
    }
  }
  std::sort(logs.begin(), logs.end());
  return logs;
}

std::string WithoutCarriageReturnsBeforeLineFeeds(const std::string& bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
      continue;
    out += bytes[i];
  }
  return out;
}

struct LogRun {
  ProcessResult result;
  std::string report;
};

LogRun RunOn(const std::string& log) {
  TempDir dir;
  WriteFile(dir.path() / "log", log);
  if (fs::exists(SystemCtyDat()))
    fs::copy_file(SystemCtyDat(), dir.path() / "CTY.DAT");
  LogRun r{RunQuorvel(dir.path(), {"log", "report"}, ""), ""};
  r.report = ReadFile(dir.path() / "report");
  return r;
}

TEST(RealData, EveryLogIsReadToItsEndOrAReportedStop) {
  const std::vector<fs::path> logs = RealLogs();
  if (logs.empty()) GTEST_SKIP() << "no real logs on this machine";
  const std::string banner =
      "Quorvel           (Version 10g)           by Vostrel & Kemmary\n";
  for (const fs::path& path : logs) {
    SCOPED_TRACE(path.string());
    const std::string bytes = ReadFile(path);
    const LogRun r = RunOn(bytes);
    EXPECT_TRUE(r.result.status == 0 || r.result.status == 2)
        << r.result.status;
    const std::string done = "\n\nDone\n";
    ASSERT_GE(r.result.console.size(), done.size());
    EXPECT_EQ(done,
              r.result.console.substr(r.result.console.size() - done.size()));
    EXPECT_EQ(0u, r.report.find(banner));
    if (r.result.status == 0) {
      EXPECT_NE(std::string::npos,
                r.report.find("Q S O   R a t e   S u m m a r y"));
    }
    const LogRun lf = RunOn(WithoutCarriageReturnsBeforeLineFeeds(bytes));
    EXPECT_EQ(r.result.status, lf.result.status);
    EXPECT_EQ(r.result.console, lf.result.console);
    EXPECT_EQ(r.report, lf.report);
  }
}

}  // namespace
}  // namespace quorvel::testing
