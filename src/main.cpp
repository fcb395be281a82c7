// The native program: the command line, then the run it asks for (program/native_host.h).

#include <unistd.h>

#include <csignal>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "program/command_line.h"
#include "program/native_host.h"
#include "program/output.h"
#include "program/program.h"

int main(int argc, char** argv) {
  // A file-size limit makes a write fail (EFBIG) instead of ending the program: the output is
  // reported like any other that cannot be written, the temporary removed, the terminal given
  // back.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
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
