// The native program: the command line, then the run it asks for (program/native_host.h).

#include <exception>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "program/command_line.h"
#include "program/native_host.h"
#include "program/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  const std::optional<qv::Options> options = qv::ParseCommandLine(args, error);
  if (!options) return qv::Report(qv::Refusal(error));
  if (options->help || options->version) {
    std::cout << (options->help ? qv::HelpText() : qv::VersionText());
    return std::cout.flush() ? 0 : qv::Report(qv::Refusal("cannot write to standard output"));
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
