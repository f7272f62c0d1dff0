#include "country/country_file.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "test_util.h"

namespace quorvel {
namespace {

using testing::TempDir;
using testing::TestRun;

// Loads `text` as CTY.DAT (or under `name`) from a fresh working directory.
void Load(TestRun& t, const std::string& text, const char* name = "CTY.DAT") {
  TempDir dir;
  testing::WriteFile(dir.path() / name, text);
  testing::ScopedCwd cwd(dir.path());
  EXPECT_EQ(Flow::kNextLine, loadCountryFile(*t.rs));
}

std::string Record(const RunState& rs, int i) {
  const countryprefix& r = rs.ctytable[static_cast<std::size_t>(i)];
  return std::string(r.ctycallsign.view()) + "|" +
         std::string(r.ctyprefix.view()) + "|" + std::string(r.cont.view());
}

// Every loaded record's ctyfacts word says what the record says: its country's
// row, its continent's row and whether its main prefix is "K".
void ExpectFactsOfTheRecords(const RunState& rs) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(rs.numberofctydatcalls);
       ++i) {
    const countryprefix& r = rs.ctytable[i];
    const std::uint32_t facts =
        static_cast<std::uint32_t>(r.ctycountry) |
        std::uint32_t{r.contslot} << kFactContShift |
        (r.ctyprefix == std::string_view("K") ? kFactDomestic : 0u);
    ASSERT_EQ(facts, rs.ctyfacts[i]) << i << " " << r.ctycallsign.view();
  }
}

std::string Header(const char* name, const char* cont, const char* prefix) {
  return std::string(name) + ":   15:  28:  " + cont +
         ":   41.90:   -12.43:    -1.0:  " + prefix + ":\n";
}

TEST(CountryFile, EntriesCarryTheirCountrysMainPrefixAndContinent) {
  TestRun t;
  Load(t, Header("Sov Mil Order of Malta", "EU", "1A") + "    1A,=1A0KM;\n" +
              Header("United States", "NA", "K") +
              "    AA,K(4)[7],N,\n    W,=W1AW/4(5);\n");
  EXPECT_EQ(1, t.rs->ctydatfound);
  EXPECT_EQ(7, t.rs->numberofctydatcalls);
  EXPECT_EQ(2, t.rs->numberofctyprefixes);
  const char* const expected[] = {"1A|1A|EU",    "=1A0KM|1A|EU", "AA|K|NA",
                                  "K|K|NA",      "N|K|NA",       "W|K|NA",
                                  "=W1AW/4|K|NA"};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(expected[i], Record(*t.rs, i));
  EXPECT_EQ("1A", t.rs->Names[1].view());
  EXPECT_EQ("K", t.rs->Names[2].view());
  EXPECT_TRUE(t.rs->Names[3].empty());
  EXPECT_EQ("", t.console());
  EXPECT_EQ("", t.report());
}

TEST(CountryFile, BlanksAndLineEndsInsideTheListAreSkipped) {
  TestRun t;
  Load(t, Header("Turkey", "EU", "*TA1") + "  T A1 ,\r\n  =TA1 /X\r\n  ;\r\n" +
              Header("Fiji", " OC", "3D2") + "3D2;");
  EXPECT_EQ("TA1|*TA1|EU", Record(*t.rs, 0));
  EXPECT_EQ("=TA1/X|*TA1|EU", Record(*t.rs, 1));
  EXPECT_EQ("3D2|3D2|OC", Record(*t.rs, 2));
  EXPECT_EQ("*TA1", t.rs->Names[1].view());
  EXPECT_EQ(3, t.rs->numberofctydatcalls);
}

TEST(CountryFile, LowerCaseNameIsTheFallback) {
  TestRun t;
  Load(t, Header("Fiji", "OC", "3D2") + "3D2;\n", "cty.dat");
  EXPECT_EQ(1, t.rs->ctydatfound);
  EXPECT_EQ(1, t.rs->numberofctydatcalls);
}

TEST(CountryFile, MissingFileLeavesANoteAndNoCountryData) {
  TestRun t;
  TempDir dir;
  testing::ScopedCwd cwd(dir.path());
  EXPECT_EQ(Flow::kNextLine, loadCountryFile(*t.rs));
  EXPECT_EQ(0, t.rs->ctydatfound);
  const char* note =
      "\n==> CTY.DAT not found.  Country Stats will not be produced.\n";
  EXPECT_EQ(note, t.console());
  EXPECT_EQ(note, t.report());
}

// A file that opens but gives no country is named in the note; the run goes
// on as without a file.
TEST(CountryFile, AFileOfNoCountryLeavesANoteNamingIt) {
  struct Case {
    const char* what;
    std::string text;
    const char* name;
  };
  const Case cases[] = {
      {"empty", "", "CTY.DAT"},
      {"empty, lower-case name", "", "cty.dat"},
      {"a UTF-8 mark alone", "\xEF\xBB\xBF", "CTY.DAT"},
      {"no colons", "K,N,W;\nDL,DA;\n", "CTY.DAT"},
      {"cut off in the first header",
       "United States:  05:  08:  NA:", "CTY.DAT"},
      {"cut off before the first main prefix ends",
       Header("United States", "NA", "KX").substr(0, 62), "CTY.DAT"},
      {"a main prefix too long for a key",
       Header("Nowhere", "EU", "ABCDEFGHIJKL") + "X;\n", "CTY.DAT"},
      {"countries without entries",
       Header("Nowhere", "EU", "X1") + "    ;\n" + Header("Empty", "AS", "X2") +
           ";\n",
       "CTY.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun t;
    Load(t, c.text, c.name);
    EXPECT_EQ(0, t.rs->ctydatfound);
    EXPECT_EQ(0, t.rs->numberofctyprefixes);
    EXPECT_TRUE(t.rs->Names[1].empty());  // as without a file
    const std::string note = std::string("\n==> ") + c.name +
                             " holds no country.  Country Stats will not be "
                             "produced.\n";
    EXPECT_EQ(note, t.console());
    EXPECT_EQ(note, t.report());
  }
}

TEST(CountryFile, AUtf8MarkAtTheStartIsSkipped) {
  TestRun t;
  // The mark would otherwise begin the first country's name, which no step
  // reads: the first header's colon right after it shows it is gone.
  Load(t, "\xEF\xBB\xBF:15:28:EU:0:0:0:DL:\n    DL;\n");
  EXPECT_EQ(1, t.rs->ctydatfound);
  EXPECT_EQ("DL|DL|EU", Record(*t.rs, 0));
}

TEST(CountryFile, OddListsEndWithoutInventingEntries) {
  struct Case {
    const char* what;
    std::string text;
    int entries;
    int countries;
    const char* last;  // the last stored record
  };
  const Case cases[] = {
      {"empty entry list",
       Header("A", "EU", "1A") + ";\n" + Header("B", "AS", "9M0") + "9M0;\n", 1,
       2, "9M0|9M0|AS"},
      {"empty entries between commas",
       Header("A", "EU", "1A") + "1A,,=1A0X,(5),;\n", 2, 1, "=1A0X|1A|EU"},
      {"file cut inside an entry", Header("A", "EU", "1A") + "1A,1B,1C", 2, 1,
       "1B|1A|EU"},
      {"file cut inside a tail", Header("A", "EU", "1A") + "1A,1B(5", 1, 1,
       "1A|1A|EU"},
      {"file cut inside a header",
       Header("A", "EU", "1A") + "1A;\nB:  1:  2:  AS:", 1, 1, "1A|1A|EU"},
      {"file cut before the main prefix's colon",
       Header("A", "EU", "1A") + "1A;\n" + "B:  1:  2:  AS:  1:  2:  3:  9M", 1,
       1, "1A|1A|EU"},
      {"main prefix wider than a name key",
       Header("A", "EU", "ABCDEFGHIJKL") + "1A;\n" + Header("B", "AS", "9M0") +
           "9M0;\n",
       1, 1, "9M0|9M0|AS"},
      {"short continent field", "A: 1: 2: X: 4: 5: 6: 1A:\n  1A;\n", 1, 1,
       "1A|1A|X:"},
      {"a zero byte ends the entry's, prefix's and continent's text",
       std::string("A: 1: 2: E\0U: 4: 5: 6: DL\0Q:\n  1A,DL\0X;\n", 40), 2, 1,
       "DL|DL|E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestRun t;
    Load(t, c.text);
    EXPECT_EQ(c.entries, t.rs->numberofctydatcalls);
    EXPECT_EQ(c.countries, t.rs->numberofctyprefixes);
    EXPECT_EQ(c.last, Record(*t.rs, t.rs->numberofctydatcalls - 1));
  }
}

TEST(CountryFile, AnEntryLongerThanTheRecordIsKeptAsMatchingNothing) {
  struct Case {
    std::string entry;
    bool overlong;
  };
  const std::string fits(kCtyCallCap, 'X');
  const Case cases[] = {
      {fits, false},
      {fits + "(5)[8]", false},
      {std::string("=") + fits, true},
      {fits + "Y(5)", true},
      {fits + std::string(1, '\0') + "Y", false},
      {std::string(kCtyCallCap + 3, 'X'), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    TestRun t;
    Load(t, Header("A", "EU", "1A") + c.entry + ",1A;\n");
    ASSERT_EQ(2, t.rs->numberofctydatcalls);
    EXPECT_EQ(c.overlong, t.rs->ctytable[0].overlong);
    EXPECT_EQ(c.entry.substr(0, kCtyCallCap),
              t.rs->ctytable[0].ctycallsign.view());
    EXPECT_EQ("1A|1A|EU", Record(*t.rs, 1));
  }
}

// A file of exactly the table's size fills it; more entries overwrite the last
// record in turn and are reported.
// Each entry names the row of its country in the country tally: the record of
// the country's first entry, for every country, however many the file holds.
TEST(CountryFile, EveryEntryNamesItsCountrysRow) {
  TestRun many;
  std::string text;
  for (int i = 0; i < 1000; ++i) {
    const std::string p = "Q" + std::to_string(i);
    text += Header("Land", "EU", p.c_str()) + p + "A," + p + "B;\n";
  }
  Load(many, text);
  ASSERT_EQ(2000, many.rs->numberofctydatcalls);
  for (int r = 1; r <= 2000; ++r) {
    EXPECT_EQ(r - (r - 1) % 2, many.rs->ctytable[r - 1].ctycountry) << r;
  }
  ExpectFactsOfTheRecords(*many.rs);

  // Past the table's end the last record takes each further entry, and with
  // it the row of the entry's country when that country starts there.
  TestRun over;
  text = Header("Big", "EU", "A");
  for (int i = 0; i + 1 < kCtyRecords; ++i)
    text += "A" + std::to_string(i) + ",";
  text += "A;\n" + Header("Next", "EU", "B") + "B1,B2;\n" +
          Header("Last", "AS", "C") + "C1;\n";
  Load(over, text);
  ASSERT_EQ(kCtyRecords, over.rs->numberofctydatcalls);
  EXPECT_EQ(1, over.rs->ctytable[kCtyRecords - 2].ctycountry);
  EXPECT_EQ("C1|C|AS", Record(*over.rs, kCtyRecords - 1));
  EXPECT_EQ(kCtyRecords, over.rs->ctytable[kCtyRecords - 1].ctycountry);
  ExpectFactsOfTheRecords(*over.rs);
}

// The file is read in blocks; wherever the edge of one falls (in a header, a
// main prefix, an entry, a dropped tail, between CR and LF), the same records
// come out. A first country padded with blanks, which its list skips, moves
// the edge over every byte of the next two.
TEST(CountryFile, TheEdgeOfABlockChangesNothingThatIsRead) {
  const std::string tricky = Header("Tricky", "NA", "T1") +
                             "    T1A(4)[7],\r\n =T1ABC ,T 2(1) ," +
                             "T3[9],T4" + std::string(1, '\0') + "X;\r\n" +
                             Header("Next", " SA", "N1") + "N1;\n";
  const std::string pad_head = Header("Padding", "EU", "PD") + "    PD";
  const std::size_t before = kReadBlockBytes - pad_head.size() - 4;
  for (std::size_t shift = 0; shift < tricky.size() + 4; ++shift) {
    SCOPED_TRACE(shift);
    TestRun t;
    Load(t, pad_head + std::string(before - shift, ' ') + ";\n" + tricky);
    ASSERT_EQ(7, t.rs->numberofctydatcalls);
    const char* const expected[] = {"PD|PD|EU", "T1A|T1|NA", "=T1ABC|T1|NA",
                                    "T2|T1|NA", "T3|T1|NA",  "T4|T1|NA",
                                    "N1|N1|SA"};
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(expected[i], Record(*t.rs, i));
    EXPECT_EQ("N1", t.rs->Names[3].view());
    ExpectFactsOfTheRecords(*t.rs);
  }
}

TEST(CountryFile, TableCapacity) {
  const auto file = [](int entries) {
    std::string text = Header("Many", "EU", "ZZ");
    for (int i = 0; i < entries; ++i) {
      text += "E" + std::to_string(i) + (i + 1 < entries ? "," : ";\n");
    }
    return text;
  };
  TestRun exact;
  Load(exact, file(kCtyRecords));
  EXPECT_EQ(kCtyRecords, exact.rs->numberofctydatcalls);
  EXPECT_EQ("", exact.console());
  EXPECT_EQ("E" + std::to_string(kCtyRecords - 1) + "|ZZ|EU",
            Record(*exact.rs, kCtyRecords - 1));

  TestRun over;
  Load(over, file(kCtyRecords + 3));
  EXPECT_EQ(kCtyRecords, over.rs->numberofctydatcalls);
  EXPECT_EQ(
      "\n--> WARNING, CTY.DAT contains 100003 prefixes (max = 100000).\n"
      "--> Some valid prefixes may be flagged as unknown.\n",
      over.console());
  EXPECT_EQ("E" + std::to_string(kCtyRecords + 2) + "|ZZ|EU",
            Record(*over.rs, kCtyRecords - 1));
  EXPECT_EQ("E" + std::to_string(kCtyRecords - 2) + "|ZZ|EU",
            Record(*over.rs, kCtyRecords - 2));
}

TEST(CountryFile, TheRealFileLoadsWhole) {
  if (!std::filesystem::exists(testing::SystemCtyDat())) {
    GTEST_SKIP() << "hamradio-files is not installed";
  }
  TestRun t;
  Load(t, testing::ReadFile(testing::SystemCtyDat()));
  EXPECT_EQ("", t.console());
  EXPECT_GT(t.rs->numberofctydatcalls, 27000);
  EXPECT_GT(t.rs->numberofctyprefixes, 300);
  for (int i = 0; i < t.rs->numberofctydatcalls; ++i) {
    ASSERT_FALSE(t.rs->ctytable[static_cast<std::size_t>(i)].overlong) << i;
  }
  ExpectFactsOfTheRecords(*t.rs);
}

}  // namespace
}  // namespace quorvel
