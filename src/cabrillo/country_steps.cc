#include "cabrillo/country_steps.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/contest_table.h"
#include "country/call_resolution.h"
#include "stats/keyed_tallies.h"

namespace quorvel {

void CountStateOrCountry(RunState& rs, std::string_view exch, std::size_t band,
                         bool country_step_ran) {
  if (rs.arrlsectionisdx != 0) {
    countMultiplierOnBand(rs, exch, band);
    return;
  }
  // Without the country file no country was found and the key is empty.
  countMultiplierOnBand(
      rs,
      country_step_ran ? CurrentCountry(rs).ctyprefix.view()
                       : std::string_view(),
      band);
}

namespace {

// Steps in the ring, 32 bytes each. The thread takes a step in some 50 ns and
// the line loop makes one in some 150, so the ring is rarely more than a few
// hundred steps full; it holds some milliseconds of the line loop's steps, so
// that a thread held up for a while (new calls come in a run at the start of a
// log, and the system may give its core to another) does not hold up the line
// loop.
constexpr std::uint32_t kRingSteps = 32768;
static_assert((kRingSteps & (kRingSteps - 1)) == 0, "a power of two");

// Lines kept for the notes queued; a line loop with as many notes waiting
// waits for the thread.
constexpr std::uint32_t kNoteLines = 64;

// The line loop hands the thread its steps this many at a time, each
// hand-over one ordered store: it never wakes the thread.
constexpr std::uint32_t kHandOver = 16;

// A thread without steps sleeps this long, then looks again; it is woken
// sooner only when the line loop waits for it.
constexpr std::chrono::microseconds kNap{50};

// Turns of the line loop's wait loop before it yields: a few microseconds.
constexpr int kSpins = 64;

// Turns of the thread's wait loop before it naps: some tens of microseconds,
// longer than the line loop takes to hand over its next steps.
constexpr int kThreadSpins = 4096;

void Pause() {
#if defined(__SSE2__)
  _mm_pause();
#else
  std::this_thread::yield();
#endif
}

// Counts wrap around: `a` comes before `b` when fewer than half the counts lie
// between them.
bool Before(std::uint32_t a, std::uint32_t b) {
  return static_cast<std::int32_t>(a - b) < 0;
}

}  // namespace

class CountrySteps {
 public:
  explicit CountrySteps(RunState& rs) : rs_(rs) {}
  CountrySteps(const CountrySteps&) = delete;
  CountrySteps& operator=(const CountrySteps&) = delete;

  // Starts the thread; false when the system gives none.
  bool Start() {
    try {
      thread_ = std::thread([this] { TakeSteps(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Queues the current contact's country step.
  void QueueCountry(bool multiplier) {
    Step& step = NextStep();
    step.call = rs_.rxcall;
    step.exch = rs_.rxexch;
    const bool entered =
        rs_.dupeslot != 0 && rs_.dupeslotline == rs_.cablinenumber;
    step.record = entered ? static_cast<std::uint32_t>(rs_.dupeslot) : 0;
    step.band = static_cast<std::uint8_t>(rs_.band);
    step.kind = multiplier ? Kind::kCountryAndMultiplier : Kind::kCountry;
    Made();
  }

  // Queues a note on the current line.
  void QueueNote(const char* format) {
    if (notes_made_ - notes_free_from_ == kNoteLines) {
      notes_free_from_ = WaitForNotes(notes_made_ - kNoteLines + 1);
    }
    Note& note = notes_[notes_made_ % kNoteLines];
    note.format = format;
    static_cast<void>(note.line.assign(rs_.cabrecord.view()));
    ++notes_made_;
    NextStep().kind = Kind::kNote;
    Made();
  }

  // Queues the last step, after which the thread ends, and joins it.
  void Stop() {
    NextStep().kind = Kind::kLast;
    Made();
    HandOver();
    Wake();
    thread_.join();
  }

 private:
  enum class Kind : std::uint8_t {
    kCountry,               // CountContactCountry
    kCountryAndMultiplier,  // and CountStateOrCountry after it
    kNote,                  // the next note
    kLast,                  // no step follows: the thread ends
  };

  struct Step {
    FixedText<kCallCap> call;  // received call
    FixedText<6> exch;         // received exchange, for the multiplier
    std::uint32_t record;      // dupe record of the call; 0: none
    std::uint8_t band;
    Kind kind;
  };

  struct Note {
    const char* format;
    FixedText<kRecordCap> line;
  };

  // The ring's slot for the next step, once the thread has taken the step
  // that was in it.
  Step& NextStep() {
    if (made_ - free_from_ == kRingSteps) {
      HandOver();
      free_from_ = WaitForSteps(made_ - kRingSteps + 1);
    }
    return ring_[made_ % kRingSteps];
  }

  void Made() {
    ++made_;
    if (made_ % kHandOver == 0) HandOver();
  }

  // Makes the steps queued since the last hand-over the thread's to take.
  void HandOver() { queued_.store(made_, std::memory_order_release); }

  // Wakes the thread if it sleeps.
  void Wake() {
    { const std::lock_guard<std::mutex> lock(mutex_); }
    steps_queued_.notify_one();
  }

  // Waits until `done` has reached `n`; the count it then holds.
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

  std::uint32_t WaitForSteps(std::uint32_t n) { return WaitFor(taken_, n); }
  std::uint32_t WaitForNotes(std::uint32_t n) {
    return WaitFor(notes_taken_, n);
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

  void TakeNote(std::uint32_t n) {
    const Note& note = notes_[n % kNoteLines];
    std::fprintf(rs_.outfile, note.format, note.line.c_str());
    notes_taken_.store(n + 1, std::memory_order_release);
  }

  // The thread: every step in the order queued, up to the last.
  void TakeSteps() {
    std::uint32_t taken = 0;
    std::uint32_t notes = 0;
    for (;;) {
      const std::uint32_t queued = WaitForQueued(taken);
      for (; taken != queued; ++taken) {
        const Step& step = ring_[taken % kRingSteps];
        const std::size_t band = step.band;
        switch (step.kind) {
          case Kind::kCountry:
            CountContactCountry(rs_, {step.call.view(), band, step.record});
            break;
          case Kind::kCountryAndMultiplier:
            CountContactCountry(rs_, {step.call.view(), band, step.record});
            CountStateOrCountry(rs_, step.exch.view(), band, true);
            break;
          case Kind::kNote:
            TakeNote(notes++);
            break;
          case Kind::kLast:
            return;
        }
        // A line loop waiting for room in the ring goes on before the thread
        // has taken all it was handed.
        if ((taken + 1) % kHandOver == 0) {
          taken_.store(taken + 1, std::memory_order_release);
        }
      }
      taken_.store(taken, std::memory_order_release);
    }
  }

  RunState& rs_;  // read by both: on a line of its own
  // The line loop's own.
  alignas(64) std::uint32_t made_ = 0;  // steps queued
  std::uint32_t free_from_ = 0;  // steps the thread was last seen to have taken
  std::uint32_t notes_made_ = 0;       // notes queued
  std::uint32_t notes_free_from_ = 0;  // notes last seen taken
  // Shared, each on a cache line of its own.
  alignas(64) std::atomic<std::uint32_t> queued_{0};  // steps handed over
  alignas(64) std::atomic<std::uint32_t> taken_{0};   // steps taken
  std::atomic<std::uint32_t> notes_taken_{0};         // notes written
  alignas(64) std::mutex mutex_;  // for steps_queued_ alone
  std::condition_variable steps_queued_;  // the line loop waits for the thread
  // Not zeroed: each step and note is written before it is handed over.
  alignas(64) std::array<Step, kRingSteps> ring_;
  std::array<Note, kNoteLines> notes_;
  std::thread thread_;  // last: started once the rest is made
};

bool StartCountrySteps(RunState& rs) {
  const ContestProfile& profile = ProfileOf(rs.contest);
  if (rs.countrysteps != nullptr || profile.layout != QsoLayout::kRstExchange ||
      !profile.country_file || rs.ctydatfound == 0 ||
      rs.sharedcountry != nullptr || rs.stopkind != StopKind::kNone ||
      rs.countrystepsinloop || std::thread::hardware_concurrency() < 2) {
    return false;
  }
  auto* steps = new (std::nothrow) CountrySteps(rs);
  if (steps == nullptr) return false;
  if (!steps->Start()) {
    delete steps;
    return false;
  }
  rs.countrysteps = steps;
  return true;
}

void QueueCountryStep(RunState& rs, bool multiplier) {
  rs.countrysteps->QueueCountry(multiplier);
  ++rs.countrystepsqueued;
}

void NoteLineInReport(RunState& rs, const char* format) {
  if (rs.countrysteps == nullptr) {
    std::fprintf(rs.outfile, format, rs.cabrecord.c_str());
    return;
  }
  rs.countrysteps->QueueNote(format);
}

void StopCountrySteps(RunState& rs) {
  if (rs.countrysteps == nullptr) return;
  rs.countrysteps->Stop();
  delete rs.countrysteps;
  rs.countrysteps = nullptr;
}

}  // namespace quorvel
