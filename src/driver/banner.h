// The program's banner, the first lines of the console and of every report,
// for the runs that write their own: a batch's console and a comparison.
#ifndef QUORVEL_DRIVER_BANNER_H_
#define QUORVEL_DRIVER_BANNER_H_

#include <cstdio>

#include "core/version.h"

#ifndef QUORVEL_HOME_PAGE
#define QUORVEL_HOME_PAGE "https://quorvel.example.org/"
#endif

namespace quorvel {

inline constexpr const char* kBannerHomePage = QUORVEL_HOME_PAGE;

// The banner line and the home page on a line of its own; the console's
// banner is followed by an empty line, the report's is not.
inline void WriteBanner(std::FILE* out, bool console) {
  std::fprintf(
      out, "Quorvel           (Version %s)           by Vostrel & Kemmary\n",
      version);
  if (console) {
    std::fprintf(out, "%s\n\n", kBannerHomePage);
  } else {
    std::fprintf(out, "%s\n", kBannerHomePage);
  }
}

}  // namespace quorvel

#endif  // QUORVEL_DRIVER_BANNER_H_
