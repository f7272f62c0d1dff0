#include "country/country_snapshot.h"

#include <cstddef>
#include <cstdio>

#include "country/country_file.h"

namespace quorvel {
namespace {

// Loads the country file into a state of its own; null unless the load was
// clean: it went on and wrote nothing to the console or the report (a note
// written there belongs to every run's own outputs).
RunStatePtr LoadClean() {
  RunStatePtr rs = NewRunState();
  if (!rs) return rs;
  std::FILE* scratch = std::tmpfile();
  if (scratch == nullptr) return nullptr;
  rs->console = scratch;
  rs->outfile = scratch;
  const Flow f = loadCountryFile(*rs);
  const bool clean = f == Flow::kNextLine && rs->ctydatfound == 1 &&
                     rs->stopkind == StopKind::kNone &&
                     std::ftell(scratch) == 0 && std::ferror(scratch) == 0;
  std::fclose(scratch);
  rs->console = nullptr;
  rs->outfile = nullptr;
  if (!clean) return nullptr;
  return rs;
}

}  // namespace

const RunState* CountrySnapshot::Loaded() {
  std::call_once(once_, [this] { loaded_ = LoadClean(); });
  return loaded_.get();
}

void CopyCountrySection(const RunState& from, RunState& to) {
  // The records past the loaded ones are zero in both: a run pays only for
  // the part of the table the file fills.
  for (std::size_t r = 0;
       r < static_cast<std::size_t>(from.numberofctydatcalls); ++r) {
    to.ctytable[r] = from.ctytable[r];
    to.ctyfacts[r] = from.ctyfacts[r];
  }
  // The indexes are filed a bucket at a time as lookups need them: after the
  // load they hold nothing yet, and start alike in the copy, under the same
  // key, without writing their megabyte of slots.
  if (from.ctyfiledrecords == 0) {
    to.ctyexact.Start(0, from.ctyexact.key());
    to.ctypartial.Start(0, from.ctypartial.key());
  } else {
    to.ctyexact = from.ctyexact;  // the hash key goes with its slots
    to.ctypartial = from.ctypartial;
    // The filter of the filed texts, and their hashes, which a refiling takes
    // back.
    for (std::size_t w = 0; w < from.ctybitsused; ++w)
      to.ctytextbits[w] = from.ctytextbits[w];
    to.ctybitsfirst = from.ctybitsfirst;
    to.ctybitswords = from.ctybitswords;
    to.ctybitsused = from.ctybitsused;
    for (std::size_t i = 0; i < static_cast<std::size_t>(from.ctyhashcount);
         ++i) {
      to.ctyhash[i] = from.ctyhash[i];
    }
    to.ctyhashfirst = from.ctyhashfirst;
    to.ctyhashcount = from.ctyhashcount;
  }
  to.ctypartiallengths = from.ctypartiallengths;
  to.ctybucketfirst = from.ctybucketfirst;
  to.ctybucketsize = from.ctybucketsize;
  to.ctybucketplain = from.ctybucketplain;
  to.ctyplaincount = from.ctyplaincount;
  to.ctybucketfiled = from.ctybucketfiled;
  to.ctywholefirst = from.ctywholefirst;
  to.ctywholecount = from.ctywholecount;
  to.ctyfiledrecords = from.ctyfiledrecords;
  to.ctyindexroom = from.ctyindexroom;
  to.ctypartialfiled = from.ctypartialfiled;
  to.ctypartialroom = from.ctypartialroom;
  to.ctywholecallsfiled = from.ctywholecallsfiled;
  to.ctypfx = from.ctypfx;
  to.numberofctydatcalls = from.numberofctydatcalls;
  to.numberofctyprefixes = from.numberofctyprefixes;
  to.ctydatfound = from.ctydatfound;
  // Before the first contact nothing else has entered a name.
  to.Names = from.Names;
  to.nameindex = from.nameindex;
}

Flow TakeCountryFile(RunState& rs) {
  const RunState* loaded =
      rs.sharedcountry != nullptr ? rs.sharedcountry->Loaded() : nullptr;
  if (loaded == nullptr) return loadCountryFile(rs);
  CopyCountrySection(*loaded, rs);
  return Flow::kNextLine;
}

}  // namespace quorvel
