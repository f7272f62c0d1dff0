// Whole runs of the built program on small logs, compared byte for byte with
// console output, report and exit status worked out by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace quorvel::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(QUORVEL_DATA) / "golden";

std::vector<std::string> CaseNames() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(kGoldenDir, ec)) {
    if (e.is_directory()) names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, ConsoleReportAndStatusAreExact) {
  const fs::path src = kGoldenDir / GetParam();
  TempDir tmp;
  fs::copy(src, tmp.path(), fs::copy_options::recursive);
  if (fs::exists(src / "use-system-cty")) {
    if (!fs::exists(SystemCtyDat()))
      GTEST_SKIP() << "hamradio-files is not installed";
    fs::copy_file(SystemCtyDat(), tmp.path() / "CTY.DAT");
  }
  const std::vector<std::string> args =
      fs::exists(src / "args") ? Lines(ReadFile(src / "args"))
                               : std::vector<std::string>{"log", "report"};
  const std::string input = ReadFile(src / "stdin");
  const int expected_status =
      fs::exists(src / "status") ? std::stoi(ReadFile(src / "status")) : 0;

  const ProcessResult r = RunQuorvel(tmp.path(), args, input);

  EXPECT_EQ(expected_status, r.status);
  EXPECT_EQ(ReadFile(src / "console.expected"), r.console);
  if (fs::exists(src / "report.expected")) {
    EXPECT_EQ(ReadFile(src / "report.expected"),
              ReadFile(tmp.path() / "report"));
  } else {
    EXPECT_FALSE(fs::exists(tmp.path() / "report"));
  }
  EXPECT_EQ(ReadFile(src / "log"), ReadFile(tmp.path() / "log"))
      << "the log was changed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Golden, ::testing::ValuesIn(CaseNames()),
    [](const ::testing::TestParamInfo<std::string>& param) {
      return param.param;
    });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Golden);

}  // namespace
}  // namespace quorvel::testing
