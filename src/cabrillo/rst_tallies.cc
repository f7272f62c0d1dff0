#include "cabrillo/rst_tallies.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__linux__)
#include <sched.h>
#endif

#include "core/block_reader.h"
#include "core/char_class.h"
#include "core/huge_pages.h"
#include "country/call_resolution.h"
#include "stats/keyed_tallies.h"
#include "stats/time_tallies.h"

namespace quorvel {
namespace {

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return true;
}

}  // namespace

void CountRstMultiplier(RunState& rs, RstMultiplier source,
                        std::string_view exch, std::size_t band,
                        bool country_step_ran, bool dx_entrant,
                        FixedText<7>& stprov) {
  switch (source) {
    case RstMultiplier::kNone:
      return;
    case RstMultiplier::kCqZone:
    case RstMultiplier::kTopBandLocation:
    case RstMultiplier::kIaruExchange:
      countMultiplierOnBand(rs, exch, band);
      return;
    case RstMultiplier::kDxStateOrCountry:
      if (dx_entrant) {
        countMultiplierOnBand(rs, exch, band);
      } else {
        // Without the country file no country was found and the key is empty.
        countMultiplierOnBand(rs,
                              country_step_ran
                                  ? CurrentCountry(rs).ctyprefix.view()
                                  : std::string_view(),
                              band);
      }
      return;
    case RstMultiplier::kStateOrProvince:
      static_cast<void>(stprov.assign(AllDigits(exch) ? "-DX-" : exch));
      countMultiplierOnBand(rs, stprov.view(), band);
      return;
  }
}

namespace {

// Steps in the ring, 64 bytes each: 2 MiB. The thread takes the tallies of a
// call worked before in some 100 ns and the line loop reads a contact in some
// 150, but a new call costs the thread more (its lookup, the country index
// filed, fresh pages): at the start of a log, where most calls are new, the
// thread falls thousands of contacts behind and catches up as the calls
// repeat. The ring holds some 5 ms of the line loop's contacts, so that the
// line loop seldom waits for it.
constexpr std::uint32_t kRingSteps = 32768;
static_assert((kRingSteps & (kRingSteps - 1)) == 0, "a power of two");

// The shortest log whose tallies a thread takes: some 3,000 contacts, which
// the line loop reads in about half a millisecond, about what the thread and
// its ring cost a shorter log. A log of unknown length (a pipe) keeps them in
// the loop.
constexpr std::int64_t kThreadFromLogBytes = 256 * 1024;

// Lines kept for the notes handed over; a line loop with as many notes
// waiting waits for the thread.
constexpr std::uint32_t kNoteLines = 64;

// The line loop hands the thread its steps this many at a time, each
// hand-over one ordered store: it never wakes the thread.
constexpr std::uint32_t kHandOver = 64;

// A thread without steps sleeps this long, then looks again; it is woken
// sooner only when the line loop waits for it.
constexpr std::chrono::microseconds kNap{50};

// Turns of the line loop's wait loop before it yields: a few microseconds.
constexpr int kSpins = 64;

// The thread asks the memory for the step this many ahead of the one it
// takes.
constexpr std::uint32_t kStepsAhead = 8;

// Turns of the thread's wait loop before it naps: a few microseconds. A nap
// costs the line loop nothing: the ring takes its steps meanwhile.
constexpr int kThreadSpins = 256;

// Steps are streamed into the ring with SSE2; ThreadSanitizer does not see
// such stores, so under it they are plain ones, which it checks.
#if defined(__SANITIZE_THREAD__)
#define QUORVEL_STREAM_STEPS 0
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define QUORVEL_STREAM_STEPS 0
#endif
#endif
#if !defined(QUORVEL_STREAM_STEPS)
#if defined(__SSE2__)
#define QUORVEL_STREAM_STEPS 1
#else
#define QUORVEL_STREAM_STEPS 0
#endif
#endif

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// The processor the line loop runs on now, or -1 where the system does not
// tell.
int LineLoopCpu() {
#if defined(__linux__)
  return sched_getcpu();
#else
  return -1;
#endif
}

// Keeps the calling thread off processor `cpu` (the line loop's) when the
// process may run on others: a thread that shares the line loop's processor
// takes its time instead of adding to it, and the system may leave the two
// there together for many milliseconds.
void KeepOffCpu(int cpu) {
#if defined(__linux__)
  if (cpu < 0) return;
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return;
  if (!CPU_ISSET(cpu, &allowed) || CPU_COUNT(&allowed) < 2) return;
  CPU_CLR(cpu, &allowed);
  static_cast<void>(sched_setaffinity(0, sizeof allowed, &allowed));
#else
  static_cast<void>(cpu);
#endif
}

// Processors the process may run on, or 0 where the system does not tell.
int UsableCpus() {
#if defined(__linux__)
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
  return CPU_COUNT(&allowed);
#else
  return static_cast<int>(std::thread::hardware_concurrency());
#endif
}

// Counts wrap around: `a` comes before `b` when fewer than half the counts lie
// between them.
bool Before(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) < 0;
}

// The bytes of a trivially copyable value, in storage that is not written
// when it is made: a ring of steps is only written as steps are queued.
template <typename T>
class Bytes {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  void Put(const T& value) { std::memcpy(bytes_, &value, sizeof(T)); }
  T Get() const {
    T value;
    std::memcpy(&value, bytes_, sizeof(T));
    return value;
  }

 private:
  alignas(T) unsigned char bytes_[sizeof(T)];
};

// The tallies a thread takes.
enum class Share : std::uint8_t {
  kAll,      // every one: the one thread
  kCountry,  // the country step, with its notes and the queued ones
  kOthers,   // the hour totals, the mode and the multiplier
};

enum class Kind : std::uint8_t {
  kGood,  // a good contact's tallies
  kDupe,  // a dupe's mode, learnt as a transmitter
  kNote,  // the next note
  kLast,  // no step follows: the thread ends
};

// A step of the ring: one line of 64 bytes, in four parts of 16 that the
// line loop builds in registers (see TallySteps::QueueContact).
struct alignas(64) Step {
  // The received call in the first part, with the bytes that follow it in the
  // run state: never read.
  Bytes<FixedText<kCallCap>> call;
  std::array<unsigned char, 16 - sizeof(FixedText<kCallCap>)> past_call;
  Bytes<FixedText<6>> exch;    // received exchange
  Bytes<FixedText<2>> txmode;  // mode as written
  std::uint32_t record;        // dupe record of the call; 0: none
  std::uint32_t time;          // minute of day
  std::int32_t nfreq;          // frequency in kHz
  std::uint8_t band;
  std::uint8_t source;  // the contest's multiplier, an RstMultiplier
  Kind kind;
};
static_assert(sizeof(Step) == 64 && std::is_trivially_copyable_v<Step>);
static_assert(offsetof(Step, exch) == 16 && offsetof(Step, txmode) == 24 &&
              offsetof(Step, record) == 28 && offsetof(Step, time) == 32 &&
              offsetof(Step, nfreq) == 36 && offsetof(Step, band) == 40 &&
              offsetof(Step, source) == 41 && offsetof(Step, kind) == 42);
static_assert(sizeof(FixedText<6>) == 8 && sizeof(FixedText<2>) == 4 &&
              sizeof(Kind) == 1);
// The call's part is read from the run state whole: its last bytes lie in the
// fields after the call, inside the state.
static_assert(offsetof(RunState, rxcall) + 16 <= sizeof(RunState));

constexpr std::size_t kRingBytes = sizeof(Step) * kRingSteps;

#if defined(__linux__)
// The ring in one huge page where the system gives one: its first write is
// one fault where small pages would take one each. The program does not zero
// it: each step is written before it is handed over.
static_assert(kRingBytes == kHugePage);

Step* NewRing() {
  return static_cast<Step*>(MapHugePages(kRingBytes, kRingBytes));
}

void FreeRing(Step* ring) { UnmapHugePages(ring, kRingBytes); }
#else
Step* NewRing() { return new (std::nothrow) Step[kRingSteps]; }
void FreeRing(Step* ring) { delete[] ring; }
#endif

void WriteMissingExchange(std::FILE* report, const char* line) {
  std::fprintf(report, "\n-->Exchange missing from the following line:\n%s",
               line);
}

}  // namespace

class TallySteps {
 public:
  TallySteps(RunState& rs, Step* ring, bool split)
      : rs_(rs),
        singleop_(rs.singleop != 0),
        mixed_(rs.categoryismixed),
        dx_entrant_(rs.arrlsectionisdx != 0),
        split_(split),
        ring_(ring) {}
  TallySteps(const TallySteps&) = delete;
  TallySteps& operator=(const TallySteps&) = delete;

  ~TallySteps() { FreeRing(ring_); }

  // Starts the thread, or the two; false when the system gives none (a
  // second thread that does not start leaves the first all the tallies).
  bool Start() {
    const int loop_cpu = LineLoopCpu();
    try {
      if (split_) {
        others_ = std::thread([this, loop_cpu] {
          KeepOffCpu(loop_cpu);
          TakeSteps(Share::kOthers, others_taken_);
        });
      }
    } catch (const std::system_error&) {
      split_ = false;
    }
    try {
      thread_ = std::thread([this, loop_cpu] {
        KeepOffCpu(loop_cpu);
        WriteCountryStepPages(rs_);
        TakeSteps(split_ ? Share::kCountry : Share::kAll, taken_);
      });
    } catch (const std::system_error&) {
      if (split_) {
        // The other thread ends at the last step.
        Stop();
      }
      return false;
    }
    return true;
  }

  // The threads that take the tallies, once started.
  int Threads() const { return split_ ? 2 : 1; }

  // Queues the tallies of the current contact, as the dupe sheet judged it.
  void QueueContact(bool good, RstMultiplier source) {
    const auto record = static_cast<std::uint32_t>(ContactDupeRecord(rs_));
    const auto band = static_cast<std::uint8_t>(rs_.band);
    const auto multiplier = static_cast<std::uint8_t>(source);
    const Kind kind = good ? Kind::kGood : Kind::kDupe;
    Step& slot = NextSlot();
#if QUORVEL_STREAM_STEPS
    // Each part is put together in a register from the run state's fields and
    // streamed: a step built in memory and read back in parts of 16 bytes
    // would wait at each part for the narrower stores that made it.
    std::uint64_t exch;
    std::uint32_t txmode;
    std::memcpy(&exch, &rs_.rxexch, sizeof exch);
    std::memcpy(&txmode, &rs_.txmode, sizeof txmode);
    const std::uint64_t mode_record = txmode | std::uint64_t{record} << 32;
    const std::uint64_t time_freq =
        rs_.thistxtimeint | std::uint64_t{static_cast<std::uint32_t>(rs_.nfreq)}
                                << 32;
    const std::uint64_t tail = band | std::uint64_t{multiplier} << 8 |
                               std::uint64_t{static_cast<std::uint8_t>(kind)}
                                   << 16;
    const __m128i parts[4] = {
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&rs_.rxcall)),
        _mm_set_epi64x(static_cast<long long>(mode_record),
                       static_cast<long long>(exch)),
        _mm_set_epi64x(static_cast<long long>(tail),
                       static_cast<long long>(time_freq)),
        _mm_setzero_si128()};
    auto* to = reinterpret_cast<__m128i*>(&slot);
    _mm_stream_si128(to, parts[0]);
    _mm_stream_si128(to + 1, parts[1]);
    _mm_stream_si128(to + 2, parts[2]);
    _mm_stream_si128(to + 3, parts[3]);
#else
    Step step{};
    step.call.Put(rs_.rxcall);
    step.exch.Put(rs_.rxexch);
    step.txmode.Put(rs_.txmode);
    step.record = record;
    step.time = rs_.thistxtimeint;
    step.nfreq = rs_.nfreq;
    step.band = band;
    step.source = multiplier;
    step.kind = kind;
    slot = step;
#endif
    StepMade();
  }

  // Queues the note on the current line.
  void QueueNote() {
    if (notes_made_ - notes_free_from_ == kNoteLines) {
      HandOver();
      notes_free_from_ = WaitFor(notes_taken_, notes_made_ - kNoteLines + 1);
    }
    notes_[notes_made_ % kNoteLines].Put(rs_.cabrecord);
    ++notes_made_;
    Step step{};
    step.kind = Kind::kNote;
    Queue(step);
  }

  // Queues the last step, after which the threads end, and joins them.
  void Stop() {
    Step step{};
    step.kind = Kind::kLast;
    Queue(step);
    HandOver();
    Wake();
    if (thread_.joinable()) thread_.join();
    if (others_.joinable()) others_.join();
  }

 private:
  // Writes a step into its slot past the caches: the slot's line was the
  // thread's last, and a store into it would wait for the thread's core to
  // give it up, holding up every store the line loop makes after it.
  static void Write(Step& slot, const Step& step) {
#if QUORVEL_STREAM_STEPS
    const auto* from = reinterpret_cast<const __m128i*>(&step);
    auto* to = reinterpret_cast<__m128i*>(&slot);
    _mm_stream_si128(to, _mm_loadu_si128(from));
    _mm_stream_si128(to + 1, _mm_loadu_si128(from + 1));
    _mm_stream_si128(to + 2, _mm_loadu_si128(from + 2));
    _mm_stream_si128(to + 3, _mm_loadu_si128(from + 3));
#else
    slot = step;
#endif
  }

  // The ring's next slot, once the thread has taken the step that was in it.
  Step& NextSlot() {
    if (made_ - free_from_ == kRingSteps) {
      HandOver();
      free_from_ = WaitForTaken(made_ - kRingSteps + 1);
    }
    return ring_[made_ % kRingSteps];
  }

  // Counts the step written into the next slot, and hands the steps over
  // every kHandOver.
  void StepMade() {
    ++made_;
    if (made_ % kHandOver == 0) HandOver();
  }

  // Writes the step into the ring's next slot.
  void Queue(const Step& step) {
    Write(NextSlot(), step);
    StepMade();
  }

  // Makes the steps queued since the last hand-over the thread's to take.
  void HandOver() {
#if QUORVEL_STREAM_STEPS
    _mm_sfence();  // the streamed steps are seen before the count
#endif
    queued_.store(made_, std::memory_order_release);
  }

  // Wakes the threads that sleep.
  void Wake() {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    steps_queued_.notify_all();
  }

  // The line loop: waits until every thread has taken the steps up to `n`;
  // the count the slower then holds.
  std::uint32_t WaitForTaken(std::uint32_t n) {
    const std::uint32_t country = WaitFor(taken_, n);
    if (!split_) return country;
    const std::uint32_t others = WaitFor(others_taken_, n);
    return Before(country, others) ? country : others;
  }

  // The line loop: waits until `done` has reached `n`; the count it then
  // holds.
  std::uint32_t WaitFor(const std::atomic<std::uint32_t>& done,
                        std::uint32_t n) {
    std::uint32_t now = done.load(std::memory_order_acquire);
    if (!Before(now, n)) return now;
    Wake();
    for (int spin = 0; Before(now, n); ++spin) {
      if (spin < kSpins) {
        Pause();
      } else {
        std::this_thread::yield();
      }
      now = done.load(std::memory_order_acquire);
    }
    return now;
  }

  // The thread: waits until steps past `taken` are handed over; the count
  // handed over.
  std::uint32_t WaitForQueued(std::uint32_t taken) {
    std::uint32_t queued = queued_.load(std::memory_order_acquire);
    for (int spin = 0; queued == taken && spin < kThreadSpins; ++spin) {
      Pause();
      queued = queued_.load(std::memory_order_acquire);
    }
    if (queued != taken) return queued;
    std::unique_lock<std::mutex> lock(mutex_);
    while (queued == taken) {
      steps_queued_.wait_for(lock, kNap, [&] {
        return queued_.load(std::memory_order_acquire) != taken;
      });
      queued = queued_.load(std::memory_order_acquire);
    }
    return queued;
  }

  // A good contact's tallies in the line loop's order: the hour totals (which
  // the dupe sheet takes in the loop), the country step (the thread runs only
  // with a country file that held a country), the mode as a transmitter, the
  // multiplier.
  void TakeGood(const Step& step, Share share) {
    const std::size_t band = step.band;
    if (share != Share::kCountry) {
      UpdateHourTotals(rs_, step.time, step.nfreq, band, singleop_);
    }
    if (share != Share::kOthers) {
      const FixedText<kCallCap> call = step.call.Get();
      CountContactCountry(rs_, {call.view(), band, step.record});
    }
    if (share == Share::kCountry) return;
    if (mixed_) {
      const FixedText<2> mode = step.txmode.Get();
      noteTransmitter(rs_, mode.view());
      countTransmitterQso(rs_, mode.view(), band);
    }
    CountRstMultiplier(rs_, static_cast<RstMultiplier>(step.source),
                       step.exch.Get().view(), band, true, dx_entrant_,
                       stprov_);
  }

  void TakeNote(std::uint32_t n) {
    const FixedText<kRecordCap> line = notes_[n % kNoteLines].Get();
    WriteMissingExchange(rs_.outfile, line.c_str());
    notes_taken_.store(n + 1, std::memory_order_release);
  }

  // A thread: its share of every step in the order queued, up to the last;
  // `taken` counts the steps it took.
  void TakeSteps(Share share, std::atomic<std::uint32_t>& taken_count) {
    std::uint32_t taken = 0;
    std::uint32_t notes = 0;
    for (;;) {
      const std::uint32_t queued = WaitForQueued(taken);
      for (; taken != queued; ++taken) {
        // The steps come past the caches: the memory is asked for one some
        // steps ahead, among those handed over.
        if (Before(taken + kStepsAhead, queued)) {
          __builtin_prefetch(&ring_[(taken + kStepsAhead) % kRingSteps]);
        }
        const Step& step = ring_[taken % kRingSteps];
        switch (step.kind) {
          case Kind::kGood:
            TakeGood(step, share);
            break;
          case Kind::kDupe:
            if (mixed_ && share != Share::kCountry) {
              noteTransmitter(rs_, step.txmode.Get().view());
            }
            break;
          case Kind::kNote:
            if (share != Share::kOthers) TakeNote(notes++);
            break;
          case Kind::kLast:
            return;
        }
        // A line loop waiting for room in the ring goes on before the thread
        // has taken all it was handed.
        if ((taken + 1) % kHandOver == 0) {
          taken_count.store(taken + 1, std::memory_order_release);
        }
      }
      taken_count.store(taken, std::memory_order_release);
    }
  }

  RunState& rs_;  // read by both: on a line of its own
  // The thread's own: what it would otherwise read or write beside the line
  // loop's fields. The log's facts cannot change while it runs: a header line
  // ends it.
  alignas(64) FixedText<7> stprov_;  // stprov
  const bool singleop_;              // singleop
  const bool mixed_;                 // categoryismixed
  const bool dx_entrant_;            // arrlsectionisdx
  // Two threads take the tallies: the country step and the notes, and the
  // rest. Set at the start: the second thread may not start.
  bool split_;
  // The line loop's own.
  alignas(64) std::uint32_t made_ = 0;  // steps queued
  std::uint32_t free_from_ = 0;  // steps the thread was last seen to have taken
  std::uint32_t notes_made_ = 0;       // notes queued
  std::uint32_t notes_free_from_ = 0;  // notes last seen taken
  // Shared, each on a cache line of its own.
  alignas(64) std::atomic<std::uint32_t> queued_{0};  // steps handed over
  alignas(64) std::atomic<std::uint32_t> taken_{0};   // steps taken
  std::atomic<std::uint32_t> notes_taken_{0};         // notes written
  // Steps the second thread took, where two take the tallies.
  alignas(64) std::atomic<std::uint32_t> others_taken_{0};
  alignas(64) std::mutex mutex_;          // for steps_queued_ alone
  std::condition_variable steps_queued_;  // the line loop waits for the thread
  // Written only as steps are queued.
  Step* ring_ = nullptr;
  std::array<Bytes<FixedText<kRecordCap>>, kNoteLines> notes_;
  std::thread others_;  // the second thread, where two take the tallies
  std::thread thread_;  // last: started once the rest is made
};

namespace {

bool MayStartTallySteps(const RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  return rs.tallysteps == nullptr && !rs.tallystepsinloop &&
         profile.layout == QsoLayout::kRstExchange && profile.country_file &&
         rs.multi2 == 0 && rs.stopkind == StopKind::kNone &&
         (rs.tallystepsanylog ||
          RegularFileSize(rs.incabfile) >= kThreadFromLogBytes) &&
         UsableCpus() >= 2;
}

// Whether two threads take the tallies: where the multiplier needs no
// country (the one thread takes both where it does), with processors for
// the line loop, the log's reader and both threads.
bool SplitTallies(const RunState& rs) {
  const RstMultiplier source = ProfileOf(rs.contest).rst_multiplier;
  const bool country_free =
      source != RstMultiplier::kDxStateOrCountry || rs.arrlsectionisdx != 0;
  if (!country_free || rs.tallythreadsasked == 1) return false;
  return rs.tallythreadsasked == 2 || UsableCpus() >= 4;
}

}  // namespace

bool StartTallySteps(RunState& rs) {
  if (!MayStartTallySteps(rs) || rs.ctydatfound == 0) return false;
  Step* const ring = NewRing();
  if (ring == nullptr) return false;
  auto* steps = new (std::nothrow) TallySteps(rs, ring, SplitTallies(rs));
  if (steps == nullptr) {
    FreeRing(ring);
    return false;
  }
  if (!steps->Start()) {
    delete steps;
    return false;
  }
  rs.tallysteps = steps;
  rs.tallythreads = steps->Threads();
  return true;
}

void QueueTallies(RunState& rs, RstMultiplier source) {
  const bool good = rs.notadupe != 0;
  // A dupe has nothing to tally but, for a mixed-mode entry, its mode.
  if (!good && !rs.categoryismixed) return;
  rs.tallysteps->QueueContact(good, source);
  ++rs.tallystepsqueued;
}

void NoteMissingExchange(RunState& rs) {
  if (rs.tallysteps == nullptr) {
    WriteMissingExchange(rs.outfile, rs.cabrecord.c_str());
    return;
  }
  rs.tallysteps->QueueNote();
}

void StopTallySteps(RunState& rs) {
  if (rs.tallysteps == nullptr) return;
  rs.tallysteps->Stop();
  delete rs.tallysteps;
  rs.tallysteps = nullptr;
}

}  // namespace quorvel
