#include "country/country_snapshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "country/country_file.h"
#include "test_util.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::TestRun;

std::string Header(const char* name, const char* cont, const char* prefix) {
  return std::string(name) + ":   15:  28:  " + cont +
         ":   41.90:   -12.43:    -1.0:  " + prefix + ":\n";
}

// Seven entries of two countries.
std::string SmallFile() {
  return Header("Sov Mil Order of Malta", "EU", "1A") + "    1A,=1A0KM;\n" +
         Header("United States", "NA", "K") +
         "    AA,K(4)[7],N,\n    W,=W1AW/4;\n";
}

// A state that loaded the file itself and one that took the copy: every byte
// of the two is the same, whatever fields the load sets.
TEST(CountrySnapshot, TheCopyIsTheStateTheLoadLeaves) {
  std::string real;
  if (fs::exists(testing::SystemCtyDat()))
    real = testing::ReadFile(testing::SystemCtyDat());
  const std::string small = SmallFile();
  for (const std::string* text :
       {&small, static_cast<const std::string*>(&real)}) {
    if (text->empty()) continue;
    SCOPED_TRACE(text->size());
    TempDir dir;
    testing::WriteFile(dir.path() / "CTY.DAT", *text);
    testing::ScopedCwd cwd(dir.path());
    TestRun loaded;
    ASSERT_EQ(Flow::kNextLine, loadCountryFile(*loaded.rs));
    ASSERT_EQ(1, loaded.rs->ctydatfound);
    TestRun copied;
    CopyCountrySection(*loaded.rs, *copied.rs);
    // The two differ only in their console and report files.
    std::FILE* const files[] = {copied.rs->console, copied.rs->outfile};
    copied.rs->console = loaded.rs->console;
    copied.rs->outfile = loaded.rs->outfile;
    const bool same =
        std::memcmp(loaded.rs.get(), copied.rs.get(), sizeof(RunState)) == 0;
    copied.rs->console = files[0];
    copied.rs->outfile = files[1];
    EXPECT_TRUE(same);
  }
}

// A load that writes a note or stops is not shared: each run makes its own,
// with the note in its own console and report.
TEST(CountrySnapshot, OnlyACleanLoadIsShared) {
  std::string over_capacity = Header("United States", "NA", "K");
  for (int i = 0; i <= kCtyRecords; ++i)
    over_capacity += "=K" + std::to_string(i) + ",";
  over_capacity += "W;\n";
  struct Case {
    const char* what;
    const std::string* text;  // CTY.DAT; null: no file
    bool directory;           // CTY.DAT is a folder
    bool shared;
    const char* note;  // the run's own console text
  };
  const std::string none = Header("Nowhere", "EU", "X") + ";\n";
  const std::string small = SmallFile();
  const Case cases[] = {
      {"clean", &small, false, true, ""},
      {"no file", nullptr, false, false,
       "\n==> CTY.DAT not found.  Country Stats will not be produced.\n"},
      {"no country", &none, false, false,
       "\n==> CTY.DAT holds no country.  Country Stats will not be "
       "produced.\n"},
      {"over capacity", &over_capacity, false, false,
       "\n--> WARNING, CTY.DAT contains 100002 prefixes (max = 100000).\n--> "
       "Some valid prefixes may be flagged as unknown.\n"},
      {"unreadable", nullptr, true, false, "\nError: Can't read CTY.DAT.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.text != nullptr) testing::WriteFile(dir.path() / "CTY.DAT", *c.text);
    if (c.directory) fs::create_directory(dir.path() / "CTY.DAT");
    testing::ScopedCwd cwd(dir.path());
    CountrySnapshot snapshot;
    EXPECT_EQ(c.shared, snapshot.Loaded() != nullptr);

    TestRun run;
    run.rs->sharedcountry = &snapshot;
    const Flow f = TakeCountryFile(*run.rs);
    EXPECT_EQ(c.directory ? Flow::kStopRun : Flow::kNextLine, f);
    EXPECT_EQ(c.note, run.console());
    if (!c.directory) {
      // The report has the note too, save the console-only warning.
      const bool report_note = c.text != &small && c.text != &over_capacity;
      EXPECT_EQ(report_note ? c.note : "", run.report());
    }
    EXPECT_EQ(c.shared || c.text == &over_capacity ? 1 : 0,
              run.rs->ctydatfound);
  }
}

// The file is read at the first call only: a later change to it is not seen
// by the runs that take the table after.
TEST(CountrySnapshot, TheFileIsReadOnce) {
  TempDir dir;
  testing::WriteFile(dir.path() / "CTY.DAT", SmallFile());
  testing::ScopedCwd cwd(dir.path());
  CountrySnapshot snapshot;
  const RunState* first = snapshot.Loaded();
  ASSERT_NE(nullptr, first);
  fs::remove(dir.path() / "CTY.DAT");
  EXPECT_EQ(first, snapshot.Loaded());

  TestRun run;
  run.rs->sharedcountry = &snapshot;
  EXPECT_EQ(Flow::kNextLine, TakeCountryFile(*run.rs));
  EXPECT_EQ("", run.console());
  EXPECT_EQ(7, run.rs->numberofctydatcalls);
  EXPECT_EQ(2, run.rs->numberofctyprefixes);
  EXPECT_EQ("K", run.rs->Names[2].view());
  EXPECT_EQ("=W1AW/4", run.rs->ctytable[6].ctycallsign.view());
}

}  // namespace
}  // namespace quorvel
