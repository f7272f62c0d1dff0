#include <cstdio>

#include "core/run_state.h"
#include "driver/batch_run.h"
#include "driver/command_line.h"
#include "driver/companions.h"
#include "driver/compare_run.h"
#include "driver/program_driver.h"

int main(int argc, char** argv) {
  // The options come first: --help, --version and a wrong option answer
  // before anything is opened or written (not even the banner).
  const quorvel::CommandLine cl = quorvel::ReadCommandLine(argc, argv, stderr);
  switch (cl.action) {
    case quorvel::CommandAction::kUsageError:
      return static_cast<int>(quorvel::ExitStatus::kUsageError);
    case quorvel::CommandAction::kHelp:
    case quorvel::CommandAction::kVersion:
      return static_cast<int>(quorvel::WriteAnswer(cl.action, stdout, stderr)
                                  ? quorvel::ExitStatus::kAnswered
                                  : quorvel::ExitStatus::kFileError);
    case quorvel::CommandAction::kRun:
      break;
  }
  if (cl.Given(quorvel::OptionId::kCompare)) {
    return static_cast<int>(
        quorvel::RunCompare(quorvel::CompareRequestOf(cl, argc, argv), stdout));
  }
  if (cl.Given(quorvel::OptionId::kBatch)) {
    return static_cast<int>(
        quorvel::RunBatch(quorvel::BatchRequestOf(cl, argc, argv), stdout,
                          quorvel::IsTerminal(stdout)));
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
