#include <cstdio>
#include <memory>
#include <new>

#include "core/run_state.h"
#include "driver/program_driver.h"

int main(int argc, char** argv) {
  // The only run state; too big for the stack.
  std::unique_ptr<quorvel::RunState> rs(new (std::nothrow) quorvel::RunState());
  if (!rs) {
    std::printf("\nError: Not enough memory.\n");
    return static_cast<int>(quorvel::ExitStatus::kFileError);
  }
  return static_cast<int>(quorvel::RunProgram(*rs, argc, argv));
}
