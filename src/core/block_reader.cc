#include "core/block_reader.h"

#include <sys/stat.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace quorvel {

// Blocks of the ring: one being taken by the line loop, the rest read ahead.
// A block takes the kernel some 20 microseconds to copy and the line loop
// some 200 to take, so a few are enough to keep the reads out of the loop's
// way; the ring's pages are only touched as the log fills them.
inline constexpr std::size_t kAheadBlocks = 8;

// The thread sleeps once the ring is full and is woken only once this many
// slots are free again, while the blocks still unread in the ring keep the
// line loop busy for a millisecond or so: each wake costs the line loop a
// call into the system, and the thread a few microseconds to start again.
inline constexpr std::size_t kRefillBlocks = 4;
static_assert(kRefillBlocks >= 1 && kRefillBlocks < kAheadBlocks);

class ReadAhead {
 public:
  explicit ReadAhead(std::FILE* file) : file_(file) {}
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  ~ReadAhead() { Stop(); }

  // Starts the thread; false when the system gives none.
  bool Start() {
    try {
      thread_ = std::thread([this] { ReadBlocks(); });
    } catch (const std::system_error&) {
      return false;
    }
    return true;
  }

  // Hands the block taken last back to the ring and waits for the next one:
  // its bytes and their count. After a short block, the thread has read its
  // last and is joined, so the file's state (ferror) is the line loop's to
  // read.
  std::pair<const char*, std::size_t> Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ++taken_;
    if (thread_sleeps_ && Limit() - filled_ >= kRefillBlocks) {
      slots_freed_.notify_one();
    }
    if (filled_ < taken_) {
      loop_waits_ = true;
      block_read_.wait(lock, [this] { return filled_ >= taken_; });
      loop_waits_ = false;
    }
    const Block& block = ring_[(taken_ - 1) % kAheadBlocks];
    lock.unlock();
    if (block.got < kReadBlockBytes) thread_.join();
    return {block.bytes.data(), block.got};
  }

  // Tells the thread to stop and joins it; a read under way ends first.
  void Stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    slots_freed_.notify_one();
    if (thread_.joinable()) thread_.join();
  }

 private:
  struct Block {
    std::array<char, kReadBlockBytes> bytes;
    std::size_t got;  // bytes read into it
  };

  // The blocks that may have been read into the ring: all its slots, less
  // the one the line loop takes from once it has taken one. The slot of
  // block n is free once the line loop has asked for block n - kAheadBlocks
  // + 1, which hands back the one before it.
  std::uint64_t Limit() const {
    return taken_ == 0 ? kAheadBlocks : taken_ + kAheadBlocks - 1;
  }

  // Waits, with the lock held, until block n may be read into the ring;
  // false at a stop.
  bool MayRead(std::unique_lock<std::mutex>& lock, std::uint64_t n) {
    if (n >= Limit() && !stop_) {
      thread_sleeps_ = true;
      slots_freed_.wait(
          lock, [this, n] { return stop_ || Limit() - n >= kRefillBlocks; });
      thread_sleeps_ = false;
    }
    return !stop_;
  }

  // The thread: each block as FillBlock reads it, into the ring's next slot
  // once the line loop has handed that slot back, up to the first short
  // block (the end of the file or a read error) or a stop.
  void ReadBlocks() {
    for (std::uint64_t n = 0;; ++n) {
      {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!MayRead(lock, n)) return;
      }
      Block& block = ring_[n % kAheadBlocks];
      block.got = std::fread(block.bytes.data(), 1, block.bytes.size(), file_);
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        filled_ = n + 1;
        if (loop_waits_) block_read_.notify_one();
      }
      if (block.got < kReadBlockBytes) return;
    }
  }

  std::FILE* const file_;
  // Not zeroed: each block is read into before it is taken.
  std::array<Block, kAheadBlocks> ring_;
  std::mutex mutex_;
  std::condition_variable slots_freed_;  // kRefillBlocks slots free, or stop_
  std::condition_variable block_read_;   // the block waited for was read
  std::uint64_t filled_ = 0;             // blocks read into the ring
  std::uint64_t taken_ = 0;              // blocks the line loop has asked for
  bool thread_sleeps_ = false;           // the thread waits for free slots
  bool loop_waits_ = false;              // the line loop waits for a block
  bool stop_ = false;
  std::thread thread_;  // last: started once the rest is made
};

namespace {

// A regular file: a read of it ends, with its bytes or an error, without
// waiting on anyone.
bool IsRegularFile(std::FILE* file) { return RegularFileSize(file) >= 0; }

bool TakeAheadBlock(BlockReader& reader) {
  const auto [bytes, got] = reader.ahead->Next();
  reader.shared = bytes;
  reader.end = static_cast<std::uint32_t>(got);
  if (got < kReadBlockBytes) reader.ended = true;
  return got > 0;
}

}  // namespace

std::int64_t RegularFileSize(std::FILE* file) {
#if defined(_WIN32)
  struct _stat64 st {};
  if (_fstat64(_fileno(file), &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
    return -1;
#else
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
#endif
  return static_cast<std::int64_t>(st.st_size);
}

bool FillBlock(BlockReader& reader, std::FILE* file) {
  reader.pos = 0;
  reader.end = 0;
  if (reader.ended) return false;
  if (reader.ahead != nullptr) return TakeAheadBlock(reader);
  reader.shared = nullptr;
  // fread keeps asking until the block is full, so a short count is the end
  // of the file or a read error; the bytes before either are good.
  const std::size_t got =
      std::fread(reader.bytes.data(), 1, reader.bytes.size(), file);
  reader.end = static_cast<std::uint32_t>(got);
  if (got < reader.bytes.size()) reader.ended = true;
  return got > 0;
}

bool StartReadAhead(BlockReader& reader, std::FILE* file) {
  if (reader.ahead != nullptr || reader.ended || !IsRegularFile(file)) {
    return false;
  }
  auto* ahead = new (std::nothrow) ReadAhead(file);
  if (ahead == nullptr) return false;
  if (!ahead->Start()) {
    delete ahead;
    return false;
  }
  reader.ahead = ahead;
  return true;
}

void StopReadAhead(BlockReader& reader) {
  if (reader.ahead == nullptr) return;
  delete reader.ahead;  // stops and joins the thread
  reader.ahead = nullptr;
  reader.shared = nullptr;
  reader.pos = 0;
  reader.end = 0;
  reader.ended = true;
}

bool ProbeFirstRead(std::FILE* file) {
  const int c = std::getc(file);
  if (std::ferror(file) != 0) return false;
  if (c != EOF) std::ungetc(c, file);
  return true;
}

}  // namespace quorvel
