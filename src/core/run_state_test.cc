#include "core/run_state.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quorvel {
namespace {

// The storage comes zeroed; the fields with another start value get it. A new
// initialiser other than zero that NewRunState does not know fails here.
TEST(RunState, NewRunStateEqualsAValueInitialisedOne) {
  const RunStatePtr made = NewRunState();
  ASSERT_NE(nullptr, made);
  const auto initialised = std::make_unique<RunState>();
  EXPECT_EQ(0, std::memcmp(made.get(), initialised.get(), sizeof(RunState)));
  EXPECT_EQ(2, made->cabversion);
  EXPECT_EQ(1, made->hoursub);
  EXPECT_EQ(1, made->nlswitch);
}

}  // namespace
}  // namespace quorvel
