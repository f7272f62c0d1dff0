#include "core/text_index.h"

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>

#if defined(_WIN32)
#include <windows.h>
// windows.h first: bcrypt.h needs its types.
#include <bcrypt.h>
#elif defined(__linux__)
#include <sys/random.h>
#include <sys/types.h>
#endif

namespace quorvel {
namespace {

// A place in the program's data, for the fallback key.
constexpr char kDataPlace = 0;

// Fills `key` from the system's source of random bits; false when it fails.
bool SystemRandomKey(HashKey& key) {
#if defined(_WIN32)
  return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&key),
                                        sizeof key,
                                        BCRYPT_USE_SYSTEM_PREFERRED_RNG));
#elif defined(__linux__)
  auto* bytes = reinterpret_cast<unsigned char*>(&key);
  std::size_t got = 0;
  while (got < sizeof key) {
    // At most 256 bytes never come back short but for a signal.
    const ssize_t n = getrandom(bytes + got, sizeof key - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
#else
  // Other systems: the random device as a file.
  std::FILE* f = std::fopen("/dev/urandom", "rb");
  if (f == nullptr) return false;
  const bool read = std::fread(&key, sizeof key, 1, f) == 1;
  std::fclose(f);
  return read;
#endif
}

}  // namespace

ShortHashWords ShortHashWordsOf(const HashKey& key) {
  ShortHashWords w;
  for (std::size_t i = 0; i < w.a.size(); ++i) {
    const char number = static_cast<char>(i);
    w.a[i] = SipHash<2, 4>(key, std::string_view(&number, 1));
  }
  return w;
}

HashKey RandomHashKey() {
  HashKey key{};
  if (SystemRandomKey(key)) return key;
  // No random bits to be had: the clocks' readings and the addresses of this
  // process's stack, code and data (placed at random by most systems), mixed
  // by the hash itself under a key made of them.
  const HashKey seed = {
      static_cast<std::uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count()),
      static_cast<std::uint64_t>(
          std::chrono::steady_clock::now().time_since_epoch().count())};
  const std::uintptr_t places[] = {
      reinterpret_cast<std::uintptr_t>(&key),
      reinterpret_cast<std::uintptr_t>(&RandomHashKey),
      reinterpret_cast<std::uintptr_t>(&kDataPlace)};
  const std::string_view bytes(reinterpret_cast<const char*>(places),
                               sizeof places);
  key.k0 = SipHash<2, 4>(seed, bytes);
  key.k1 = SipHash<2, 4>({seed.k1, key.k0}, bytes);
  return key;
}

}  // namespace quorvel
