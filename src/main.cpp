// The native program: the command line, then the run it asks for (program/native_host.h).

#include <unistd.h>

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/system.h"
#include "program/command_line.h"
#include "program/native_host.h"
#include "program/output.h"
#include "program/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = qv::StartNativeProgram(argc, argv);
  std::string error;
  const std::optional<qv::Options> options = qv::ParseCommandLine(args, error);
  if (!options) return qv::Report(qv::Refusal(error));
  if (options->help || options->version) {
    qv::Output out(STDOUT_FILENO, false);
    out.stream() << (options->help ? qv::HelpText() : qv::VersionText());
    return out.Flush() ? 0 : qv::Report(qv::CannotWrite("to standard output", out));
  }
  try {
    qv::NativeHost host(*options);
    qv::Program program(host);
    return program.Run();
  } catch (const std::exception& e) {
    // Out of memory outside the screens; the display has been given back on the way out.
    return qv::Report(qv::Failure(e));
  }
}
