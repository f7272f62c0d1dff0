// An index over the texts of a table's records: it finds a record faster and
// gives what a scan of the table in record order gives.
#ifndef QUORVEL_CORE_TEXT_INDEX_H_
#define QUORVEL_CORE_TEXT_INDEX_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorvel {

// A fixed open-addressing index from a text to a record number (1 upward) of a
// table that owns the texts. It only finds faster what a scan of the table in
// record order would find: `AddFirst` keeps the record already filed under a
// text, so a lookup returns the first record holding it. kSlots is a power of
// two, at least twice the number of records, so a probe run always meets an
// empty slot.
template <std::size_t kSlots>
class TextIndex {
  static_assert((kSlots & (kSlots - 1)) == 0, "kSlots must be a power of two");

 public:
  // The record filed under `key`, or 0. `key_of(record)` gives a record's text.
  template <class KeyOf>
  std::int32_t Find(std::string_view key, const KeyOf& key_of) const {
    for (std::size_t i = Hash(key) & kMask;; i = (i + 1) & kMask) {
      const std::int32_t r = slots_[i];
      if (r == 0) return 0;
      if (key_of(r) == key) return r;
    }
  }

  // Files `record` under `key` unless an earlier record holds the same text.
  template <class KeyOf>
  void AddFirst(std::string_view key, std::int32_t record,
                const KeyOf& key_of) {
    for (std::size_t i = Hash(key) & kMask;; i = (i + 1) & kMask) {
      const std::int32_t r = slots_[i];
      if (r == 0) {
        slots_[i] = record;
        return;
      }
      if (key_of(r) == key) return;
    }
  }

 private:
  static constexpr std::size_t kMask = kSlots - 1;

  // FNV-1a: short call-sign texts spread well and cost a few cycles.
  static std::size_t Hash(std::string_view key) {
    std::uint32_t h = 2166136261u;
    for (char c : key) {
      h ^= static_cast<unsigned char>(c);
      h *= 16777619u;
    }
    return h;
  }

  std::array<std::int32_t, kSlots> slots_{};
};

}  // namespace quorvel

#endif  // QUORVEL_CORE_TEXT_INDEX_H_
