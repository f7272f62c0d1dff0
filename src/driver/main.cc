#include <cstdio>

#include "core/run_state.h"
#include "driver/program_driver.h"

int main(int argc, char** argv) {
  // The only run state; too big for the stack.
  const quorvel::RunStatePtr rs = quorvel::NewRunState();
  if (!rs) {
    std::printf("\nError: Not enough memory.\n");
    return static_cast<int>(quorvel::ExitStatus::kFileError);
  }
  return static_cast<int>(quorvel::RunProgram(*rs, argc, argv));
}
