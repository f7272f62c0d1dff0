#include "driver/companions.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include "country/country_file.h"
#include "report/json_output.h"
#include "report/svg_chart.h"

namespace quorvel {
namespace {

namespace fs = std::filesystem;

// The names under which the run looks for the country file.
constexpr const char* kCountryFiles[] = {"CTY.DAT", "cty.dat"};

// The same file under two names: the same text, one existing file by its
// identity (./log, a hard or symbolic link), or one path once the existing
// part of each is resolved (a file that is still to be created).
bool SameFile(const char* a, const char* b) {
  if (std::string_view(a) == b) return true;
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  std::error_code ec_a;
  std::error_code ec_b;
  const fs::path pa = fs::weakly_canonical(fs::absolute(a, ec_a), ec_a);
  const fs::path pb = fs::weakly_canonical(fs::absolute(b, ec_b), ec_b);
  return !ec_a && !ec_b && pa == pb;
}

// Either country file that exists, or a file that would be read as the
// country file once written (the report's rule).
bool IsCountryFile(const char* name) {
  for (const char* cty : kCountryFiles) {
    std::error_code ec;
    if (fs::exists(cty, ec) && SameFile(name, cty)) return true;
  }
  return WouldBeTheCountryFile(name);
}

// Prints why `name`, given with `option`, may not be written; false when it
// may.
bool Clashes(const RunState& rs, const char* option, const char* name) {
  if (SameFile(name, rs.cabfilename.c_str())) {
    std::fprintf(rs.console, "\nquorvel: %s %s is the log\n", option, name);
  } else if (SameFile(name, rs.outfilename.c_str())) {
    std::fprintf(rs.console, "\nquorvel: %s %s is the report\n", option, name);
  } else if (IsCountryFile(name)) {
    std::fprintf(rs.console, "\nquorvel: %s %s is the country file\n", option,
                 name);
  } else {
    return false;
  }
  return true;
}

// Opens, writes and closes one companion; false, with the message, when any
// of it failed.
bool WriteCompanion(const RunState& rs, const char* name,
                    void (*write)(const RunState& rs, std::FILE* file)) {
  // The companions are data files: the same bytes on every system.
  std::FILE* file = std::fopen(name, "wb");
  bool written = file != nullptr;
  if (file != nullptr) {
    write(rs, file);
    written = std::ferror(file) == 0;
    written = std::fclose(file) == 0 && written;
  }
  if (!written) std::fprintf(rs.console, "\nError: Can't write %s.\n", name);
  return written;
}

}  // namespace

bool IsSameFile(const char* a, const char* b) { return SameFile(a, b); }

bool TakeCompanionOptions(RunState& rs, const CommandLine& cl) {
  const auto value = [&cl](OptionId id) {
    return cl.values[static_cast<std::size_t>(id)];
  };
  const std::pair<OptionId, FixedText<kFileNameCap>*> names[] = {
      {OptionId::kChart, &rs.chartfilename},
      {OptionId::kJson, &rs.jsonfilename}};
  for (const auto& [id, field] : names) {
    const char* name = value(id);
    if (name == nullptr) continue;
    if (!field->assign(name)) {
      field->clear();
      std::fprintf(rs.console, "\nError: Can't write %s.\n", name);
      return false;
    }
  }
  rs.breakminutes = cl.break_minutes;
  return true;
}

bool CompanionNamesAreSafe(const RunState& rs) {
  const char* chart = rs.chartfilename.c_str();
  const char* json = rs.jsonfilename.c_str();
  if (!rs.chartfilename.empty() && Clashes(rs, "--chart", chart)) return false;
  if (!rs.jsonfilename.empty() && Clashes(rs, "--json", json)) return false;
  if (!rs.chartfilename.empty() && !rs.jsonfilename.empty() &&
      SameFile(json, chart)) {
    std::fprintf(rs.console, "\nquorvel: --json %s is the --chart file\n",
                 json);
    return false;
  }
  return true;
}

bool WriteCompanions(const RunState& rs) {
  bool written = true;
  if (!rs.jsonfilename.empty()) {
    written =
        WriteCompanion(rs, rs.jsonfilename.c_str(), WriteStatsJson) && written;
  }
  if (!rs.chartfilename.empty()) {
    written =
        WriteCompanion(rs, rs.chartfilename.c_str(), WriteRateChart) && written;
  }
  return written;
}

}  // namespace quorvel
