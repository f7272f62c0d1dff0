// An index over the texts of a table's records: it finds a record faster and
// gives what a scan of the table in record order gives.
#ifndef QUORVEL_CORE_TEXT_INDEX_H_
#define QUORVEL_CORE_TEXT_INDEX_H_

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/short_text.h"

namespace quorvel {

// The secret of a keyed hash: 128 bits.
struct HashKey {
  std::uint64_t k0;
  std::uint64_t k1;
};

// A key no one outside the process can know, drawn from the system's source
// of random bits (getrandom on Linux, the system's preferred generator on
// Windows). Should that source fail, the key comes from the clocks and the
// addresses the system gave the process, mixed: never a fixed key.
HashKey RandomHashKey();

// The state of SipHash: four words, mixed by its round.
struct SipState {
  std::uint64_t v0{}, v1{}, v2{}, v3{};

  SipState() = default;
  explicit SipState(const HashKey& key)
      : v0(key.k0 ^ 0x736f6d6570736575u),
        v1(key.k1 ^ 0x646f72616e646f6du),
        v2(key.k0 ^ 0x6c7967656e657261u),
        v3(key.k1 ^ 0x7465646279746573u) {}

  static std::uint64_t Rotl(std::uint64_t x, int b) {
    return (x << b) | (x >> (64 - b));
  }
  void Round() {
    v0 += v1;
    v1 = Rotl(v1, 13);
    v1 ^= v0;
    v0 = Rotl(v0, 32);
    v2 += v3;
    v3 = Rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = Rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = Rotl(v1, 17);
    v1 ^= v2;
    v2 = Rotl(v2, 32);
  }
  template <int kRounds>
  void Compress(std::uint64_t m) {
    v3 ^= m;
    for (int i = 0; i < kRounds; ++i)
      Round();
    v0 ^= m;
  }

  // Bytes i to i + 3 of `text` as a word, least significant byte first.
  static std::uint64_t Word4(std::string_view text, std::size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint32_t word = 0;
      std::memcpy(&word, text.data() + i, sizeof word);
      return word;
    } else {
      return Byte(text, i) | Byte(text, i + 1) << 8 | Byte(text, i + 2) << 16 |
             Byte(text, i + 3) << 24;
    }
  }
  static std::uint64_t Byte(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  }
  // The bytes from `whole` to the end (fewer than eight), the length of the
  // text in the top byte. They are read as two pieces that may overlap, with no
  // loop over them.
  static std::uint64_t LastWord(std::string_view text, std::size_t whole) {
    const std::size_t left = text.size() - whole;
    std::uint64_t last = std::uint64_t{text.size() & 0xff} << 56;
    if (left >= 4) {
      last |= Word4(text, whole) | Word4(text, whole + left - 4)
                                       << (8 * (left - 4));
    } else if (left > 0) {
      last |= Byte(text, whole) |
              Byte(text, whole + left / 2) << (8 * (left / 2)) |
              Byte(text, whole + left - 1) << (8 * (left - 1));
    }
    return last;
  }
};

// SipHash with kC compression and kD finalisation rounds over `text`: words
// of eight bytes, least significant byte first, then the last word. Texts
// come from strangers' logs and files: without the key no one can choose texts
// whose hashes collide, so no input makes an index walk long probe runs.
//
// The hash starts from `s`, the state made from the key: an index keeps that
// state and starts each hash from a copy, compiled into the probe.
template <int kC, int kD>
[[gnu::always_inline]] inline std::uint64_t SipHashFrom(SipState s,
                                                        std::string_view text) {
  const std::size_t whole = text.size() & ~std::size_t{7};
  for (std::size_t at = 0; at < whole; at += 8) {
    s.Compress<kC>(SipState::Word4(text, at) | SipState::Word4(text, at + 4)
                                                   << 32);
  }
  s.Compress<kC>(SipState::LastWord(text, whole));
  s.v2 ^= 0xff;
  for (int i = 0; i < kD; ++i)
    s.Round();
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

template <int kC, int kD>
std::uint64_t SipHash(const HashKey& key, std::string_view text) {
  return SipHashFrom<kC, kD>(SipState(key), text);
}

// The texts of up to this many bytes take the short-text hash.
inline constexpr std::size_t kShortHashBytes = 16;

// The random words of the short-text hash, drawn from a hash key.
struct ShortHashWords {
  std::array<std::uint64_t, 7> a{};
};

// The words for `key`: SipHash-2-4 under the key of each word's number, so
// that they are as random as the key and the same for the same key.
ShortHashWords ShortHashWordsOf(const HashKey& key);

// The hash of a text of at most kShortHashBytes bytes: the pair-multiply-
// shift of Thorup's "High Speed Hashing for Integers and Strings", strongly
// universal. The text is read as the vector x of six 32-bit pieces: its
// length, then its bytes, least significant first, zero-padded to 16; the
// sum of (a[2i] + x[2i+1]) * (a[2i+1] + x[2i]) for i = 0 to 2, plus a[6],
// modulo 2^64, has in its top 32 bits a value that any two different texts
// share with probability 2^-32 over the random words, whatever the texts:
// texts no one can make share their slots without the key. The 32 bits are
// given in both halves of the hash, so that an index's slot (its low bits)
// and tag (the top bits above the record number) both come from them.
[[gnu::always_inline]] inline std::uint64_t ShortHash(const ShortHashWords& w,
                                                      std::string_view text) {
  const std::size_t n = text.size();
  std::uint64_t lo = 0;  // bytes 0 to 7
  std::uint64_t hi = 0;  // bytes 8 to 15
  if (n >= 8) {
    lo = SipState::Word4(text, 0) | SipState::Word4(text, 4) << 32;
    if (n > 8) {
      // Bytes n - 8 to n - 1, moved down past those lo holds.
      hi =
          (SipState::Word4(text, n - 8) | SipState::Word4(text, n - 4) << 32) >>
          (8 * (16 - n));
    }
  } else if (n > 0) {
    lo = SipState::LastWord(text, 0) & ~(std::uint64_t{0xff} << 56);
  }
  constexpr std::uint64_t kLow32 = 0xffffffffu;
  const std::array<std::uint64_t, 7>& a = w.a;
  const std::uint64_t sum = (a[0] + (lo & kLow32)) * (a[1] + n) +
                            (a[2] + (hi & kLow32)) * (a[3] + (lo >> 32)) +
                            a[4] * (a[5] + (hi >> 32)) + a[6];
  const std::uint64_t top = sum >> 32;
  return top << 32 | top;
}

// A fixed open-addressing index from a text to a record number (1 to
// kMaxRecords) of a table that owns the texts. It only finds faster what a scan
// of the table in record order would find: `AddFirst` keeps the record already
// filed under a text, so a lookup returns the first record holding it,
// whatever the key of its hash. Zeroed, it is empty and files nothing until it
// is started; a lookup in it finds nothing.
//
// kFill is the most records it takes: half its slots unless said otherwise,
// so that probe runs stay short. Fewer slots for as many records make the
// index smaller, and its runs longer.
template <std::size_t kSlots, std::size_t kFill = kSlots / 2>
class TextIndex {
  static_assert((kSlots & (kSlots - 1)) == 0, "kSlots must be a power of two");
  static_assert(kFill < kSlots, "a probe always meets an empty slot");

 public:
  // The most records the index takes.
  static constexpr std::size_t kMaxRecords = kFill;

  // Empties the index for up to `records` records (at most kMaxRecords) under
  // a new hash key. Only the slots those records need are used (twice as
  // many, up to all of them), so a small table leaves the rest of the index
  // untouched.
  void Start(std::size_t records, const HashKey& key) {
    StartZeroing(records, key, used_);
  }
  void Start(std::size_t records) { Start(records, RandomHashKey()); }

  // Start, writing every slot it will use, the new ones too, before any is
  // read. A fresh page of the system that is read first is mapped to the
  // shared zero page, and its first write then faults again and, while other
  // threads of the process run, makes the system flush their address
  // translations: for an index whose slots are not in pages written before,
  // the zeroing costs less than those faults.
  void StartWritten(std::size_t records, const HashKey& key) {
    StartZeroing(records, key, std::max(used_, SlotsFor(records)));
  }

  // The slots an index started for `records` records uses.
  static std::size_t SlotsFor(std::size_t records) {
    std::size_t used = kMinSlots < kSlots ? kMinSlots : kSlots;
    while (used < kSlots && used / 2 < records)
      used *= 2;
    return used;
  }

  // Whether the index was started; one that was not files and finds nothing.
  bool started() const { return used_ != 0; }

  // The key of its hash: two indexes started with one key give a text the
  // same hash, so a text filed in both is hashed once.
  const HashKey& key() const { return key_; }

  // Keyed: ShortHash for a text of up to 16 bytes (a call, a prefix, a
  // name), a few multiplications; SipHash-1-3 for a longer one. The slot
  // comes from the low bits, the tag from the top 32.
  std::uint64_t Hash(std::string_view text) const {
    if (text.size() > kShortHashBytes) return SipHashFrom<1, 3>(start_, text);
    return ShortHash(short_, text);
  }

  // Where a text stands in a started index: the record filed under it, or 0
  // and the empty slot that ends its probe run, where it would be filed.
  struct Place {
    std::int32_t record;
    std::size_t slot;
    std::uint64_t hash;
  };

  // The place of `text`, whose hash is `h`. `key_of(record)` gives a
  // record's text.
  template <class KeyOf>
  Place Locate(std::string_view text, std::uint64_t h,
               const KeyOf& key_of) const {
    const std::size_t mask = used_ - 1;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return {0, i, h};
      if (SameTag(slot, h) && SameText(key_of(RecordOf(slot)), text)) {
        return {RecordOf(slot), i, h};
      }
    }
  }

  // Hints, for a text to be looked up later: they only ask the memory for
  // what a lookup will read, and read nothing that changes a result.
  //
  // Asks for the slot that a text of hash `h` starts its probe run at.
  void PrefetchSlot(std::uint64_t h) const {
    if (used_ != 0) __builtin_prefetch(&slots_[h & (used_ - 1)]);
  }

  // The record of the first slot that carries the tag of `h` within the
  // first kHintSlots slots of its probe run (most likely the text's own), or
  // 0. Only slots are read.
  std::int32_t TaggedRecord(std::uint64_t h) const {
    if (used_ == 0) return 0;
    const std::size_t mask = used_ - 1;
    std::size_t i = h & mask;
    for (std::size_t n = 0; n < kHintSlots; ++n, i = (i + 1) & mask) {
      const std::uint32_t slot = slots_[i];
      if (slot == 0) return 0;
      if (SameTag(slot, h)) return RecordOf(slot);
    }
    return 0;
  }

  // Files `record` at the place where Locate found no record, with nothing
  // filed since.
  void FileAt(const Place& place, std::int32_t record) {
    slots_[place.slot] =
        (TagOf(place.hash) & ~kRecordMask) | static_cast<std::uint32_t>(record);
  }

  // The record filed under `text`, or 0.
  template <class KeyOf>
  std::int32_t Find(std::string_view text, const KeyOf& key_of) const {
    if (used_ == 0) return 0;
    return Locate(text, Hash(text), key_of).record;
  }

  // Files `record` under `text` unless an earlier record holds the same text.
  // An index not yet started starts here for kMaxRecords records.
  template <class KeyOf>
  void AddFirst(std::string_view text, std::int32_t record,
                const KeyOf& key_of) {
    if (used_ == 0) Start(kMaxRecords);
    AddFirst(text, Hash(text), record, key_of);
  }

  // The same for a started index, with the text's hash `h` known.
  template <class KeyOf>
  void AddFirst(std::string_view text, std::uint64_t h, std::int32_t record,
                const KeyOf& key_of) {
    const Place place = Locate(text, h, key_of);
    if (place.record == 0) FileAt(place, record);
  }

 private:
  // Zeroes the first `zeroed` slots and starts the index for `records`.
  void StartZeroing(std::size_t records, const HashKey& key,
                    std::size_t zeroed) {
    for (std::size_t i = 0; i < zeroed; ++i)
      slots_[i] = 0;
    used_ = SlotsFor(records);
    key_ = key;
    start_ = SipState(key);
    short_ = ShortHashWordsOf(key);
  }

  static constexpr std::size_t kMinSlots = 64;
  // The slots a hint walks at most: one line of memory.
  static constexpr std::size_t kHintSlots = 64 / sizeof(std::uint32_t);
  // A slot holds the record number in its low bits and, above them, the top
  // bits of the text's hash: a probe passes over most other texts without
  // reading their records. 0 is an empty slot (records start at 1).
  static constexpr int kRecordBits = std::countr_zero(kSlots);
  static_assert(kRecordBits <= 24, "leave bits of the hash in a slot");
  static constexpr std::uint32_t kRecordMask = (1u << kRecordBits) - 1;

  static std::uint32_t TagOf(std::uint64_t h) {
    return static_cast<std::uint32_t>(h >> 32);
  }
  static bool SameTag(std::uint32_t slot, std::uint64_t h) {
    return ((slot ^ TagOf(h)) & ~kRecordMask) == 0;
  }
  static std::int32_t RecordOf(std::uint32_t slot) {
    return static_cast<std::int32_t>(slot & kRecordMask);
  }

  HashKey key_{};
  SipState start_{};        // the hash's state made from key_
  ShortHashWords short_{};  // the short-text hash's words made from key_
  std::size_t used_{};      // slots in use, a power of two; 0 until started
  std::array<std::uint32_t, kSlots> slots_{};
};

}  // namespace quorvel

#endif  // QUORVEL_CORE_TEXT_INDEX_H_
