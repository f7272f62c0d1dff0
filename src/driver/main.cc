#include <cstdio>

#include "core/run_state.h"
#include "driver/command_line.h"
#include "driver/companions.h"
#include "driver/program_driver.h"

int main(int argc, char** argv) {
  // The options come first: --help, --version and a wrong option answer
  // before anything is opened or written (not even the banner).
  const quorvel::CommandLine cl = quorvel::ReadCommandLine(argc, argv, stderr);
  switch (cl.action) {
    case quorvel::CommandAction::kUsageError:
      return static_cast<int>(quorvel::ExitStatus::kUsageError);
    case quorvel::CommandAction::kHelp:
      quorvel::WriteUsage(stdout);
      return static_cast<int>(quorvel::ExitStatus::kAnswered);
    case quorvel::CommandAction::kVersion:
      quorvel::WriteVersion(stdout);
      return static_cast<int>(quorvel::ExitStatus::kAnswered);
    case quorvel::CommandAction::kRun:
      break;
  }

  // The only run state; too big for the stack.
  const quorvel::RunStatePtr rs = quorvel::NewRunState();
  if (!rs) {
    std::printf("\nError: Not enough memory.\n");
    return static_cast<int>(quorvel::ExitStatus::kFileError);
  }
  rs->console = stdout;
  if (!quorvel::TakeCompanionOptions(*rs, cl)) {
    return static_cast<int>(quorvel::ExitStatus::kFileError);
  }
  // The names after the options reach the run as a command line of their own:
  // the argument before the first name stands in for the program's name, which
  // the run does not read.
  const int skipped = cl.first_name - 1;
  return static_cast<int>(
      quorvel::RunProgram(*rs, argc - skipped, argv + skipped));
}
