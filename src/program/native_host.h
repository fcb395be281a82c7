#pragma once
// Where the native program runs: the view the command line asks for (or the one that can be
// opened), wrapped in the scripted-key layer, with the transcript, the dumps and the screenshot
// the options ask for.

#include <unistd.h>

#include <memory>
#include <optional>

#include "console/console.h"
#include "program/command_line.h"
#include "program/key_script.h"
#include "program/output.h"
#include "program/program.h"
#include "program/scripted.h"
#include "program/transcript.h"

namespace qv {

// Writes the outcome's report on standard error, as every native end does; its status.
int Report(const ProgramOutcome& outcome);
// The refusal for an output that could not be written, with the reason `output` kept.
ProgramOutcome CannotWrite(const std::string& what, const Output& output);

class NativeHost final : public Program::Host {
 public:
  explicit NativeHost(const Options& options) : options_(options) {}

  bool Check(ProgramOutcome& refused) override;
  Console* Open(Program& program, ProgramOutcome& refused) override;
  int Leave(const Console& console, const ProgramOutcome& outcome) override;
  int End(const ProgramOutcome& outcome) override { return Report(outcome); }

 private:
  const Options& options_;
  std::optional<KeyScript> script_;  // checked whole before anything runs
  Output standardOutput_{STDOUT_FILENO, false};
  // The transcript in a file of its own, or (for "-") the dumps' way to standard output.
  std::optional<Output> transcriptFile_;
  std::optional<StreamDumpSink> transcriptSink_;
  std::optional<StreamDumpSink> dumps_;
  std::unique_ptr<ScriptedView> view_;
  std::optional<Console> console_;
  // What the view writes the lines it is told to; gone before the view.
  std::optional<Transcript> transcript_;
};

}  // namespace qv
