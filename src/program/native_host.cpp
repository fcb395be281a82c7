// The native program's run: the key script, the choice of view, and what is left to write once
// the display is given back (dumps, the report again on standard error, the screenshot).

#include "program/native_host.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "common/png_writer.h"
#include "common/printable.h"
#include "common/system.h"
#include "console/screen/screen_text.h"
#include "program/same_file.h"
#include "views/views.h"

namespace qv {
namespace {

// The key script of the options, checked whole; nothing, with the one-line reason in `error`,
// when it cannot be read or is not valid. Files, pipes and devices alike are read through a
// window, never held whole.
std::optional<KeyScript> LoadScript(const Options& options, std::string& error) {
  const std::string file = options.keysFile.value_or("-");
  const std::string source = options.keys  ? "--keys"
                             : file == "-" ? "standard input"
                                           : Printable(file);
  ScriptError scriptError;
  const auto invalid = [&] { error = "key script (" + source + "), " + scriptError.Message(); };
  if (options.keys) {
    std::optional<KeyScript> script = KeyScript::Parse(*options.keys, scriptError);
    if (!script) invalid();
    return script;
  }
  // Standard input is read through a copy of its descriptor, which the script may close.
  const int fd = file == "-" ? DuplicateStandardInput() : OpenToRead(file);
  ScriptReadError readError;
  if (fd < 0) {
    readError = {ScriptReadError::Kind::Read, errno};
    error = readError.Message(source);
    return std::nullopt;
  }
  std::optional<KeyScript> script = KeyScript::ParseFile(fd, scriptError, readError);
  if (!script && readError.kind != ScriptReadError::Kind::None) error = readError.Message(source);
  if (!script && readError.kind == ScriptReadError::Kind::None) invalid();
  return script;
}

// A view and whether it owns standard output (the terminal view does, until it is given back).
struct OpenedView {
  std::unique_ptr<View> view;
  bool ownsStandardOutput = false;
};

// The view the options ask for; none, with the one-line reason, when there is none. A window
// whose display goes away ends the run through `program`.
OpenedView OpenChosenView(const Options& options, Program& program, std::string& why) {
  const DisplayLostHandler lost = [&program](const std::string& what) {
    program.EndOnDisplayLoss(what);
  };
  std::string whyNot;
  switch (options.display) {
    case ViewChoice::Headless:
      return {MakeHeadlessView()};
    case ViewChoice::Window:
      if (auto view = MakeWindowView(options.scale, lost, whyNot)) return {std::move(view)};
      why = whyNot + "; use --display=terminal or --display=headless";
      return {};
    case ViewChoice::Terminal:
      if (auto view = MakeTerminalView(whyNot)) return {std::move(view), true};
      why = "no terminal view: " + whyNot + "; use --display=headless";
      return {};
    case ViewChoice::Lines:
      if (auto view = MakeLinesView(whyNot)) return {std::move(view), true};
      why = "no line view: " + whyNot + "; use --display=terminal or --display=headless";
      return {};
    case ViewChoice::Auto:
      break;
  }
  std::string windowWhyNot;
  if (WindowViewBuilt() && StartedOnDesktop()) {
    if (auto view = MakeWindowView(options.scale, lost, windowWhyNot)) return {std::move(view)};
  }
  if (auto view = MakeTerminalView(whyNot)) return {std::move(view), true};
  if (!windowWhyNot.empty()) {
    why = "no display: " + windowWhyNot + ", and " + whyNot + "; use --display=headless";
  } else if (isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // In a terminal that the view cannot use: "run in a terminal" would be no help.
    why = "no display: the terminal view cannot start (" + whyNot + "); use --display=headless";
  } else if (!WindowViewBuilt()) {
    why = "no display: run in a terminal, or use --display=headless (this build has no window)";
  } else {
    why = "no display: set DISPLAY or run in a terminal, or use --display=headless";
  }
  return {};
}

// The files the run reads and writes, each named as the options name it. Standard input counts
// when the key script is read from it, standard output when the run writes text there (a
// dump, the transcript); only a regular file or a name with nothing there yet has an identity.
std::vector<RunFile> FilesOfTheRun(const Options& options, bool wantScript) {
  std::vector<RunFile> files;
  const std::string keysFile = options.keysFile.value_or("-");
  if (wantScript && !options.keys) {
    files.push_back(keysFile == "-"
                        ? RunFile{"standard input", IdentityOfDescriptor(STDIN_FILENO)}
                        : RunFile{"--keys-file=" + Printable(keysFile), IdentityOfPath(keysFile)});
  }
  if (options.transcript && *options.transcript != "-") {
    files.push_back(
        {"--transcript=" + Printable(*options.transcript), IdentityOfPath(*options.transcript)});
  }
  if (options.screenshot) {
    files.push_back(
        {"--screenshot=" + Printable(*options.screenshot), IdentityOfPath(*options.screenshot)});
  }
  if (wantScript || options.dumpText || options.transcript == "-") {
    files.push_back({"standard output", IdentityOfDescriptor(STDOUT_FILENO)});
  }
  return files;
}

}  // namespace

int Report(const ProgramOutcome& outcome) {
  std::cerr << outcome.report << '\n';
  return outcome.status;
}

ProgramOutcome CannotWrite(const std::string& what, const Output& output) {
  return Refusal("cannot write " + what + ": " + output.Reason());
}

bool NativeHost::Check(ProgramOutcome& refused) {
  std::string error;
  const bool wantScript =
      options_.keys || options_.keysFile || options_.display == ViewChoice::Headless;
  // Before anything is read or written: no file may be two of the run's inputs and outputs.
  if (std::optional<std::string> shared = SharedFile(FilesOfTheRun(options_, wantScript))) {
    refused = Refusal(*shared + "; give each its own");
    return false;
  }
  if (wantScript) {
    script_ = LoadScript(options_, error);
    if (!script_) {
      refused = Refusal(error);
      return false;
    }
  }
  if (options_.screenshot && !CanWriteFileAt(*options_.screenshot, error)) {
    refused = Refusal(error);
    return false;
  }
  return true;
}

Console* NativeHost::Open(Program& program, ProgramOutcome& refused) {
  std::string why;
  OpenedView opened = OpenChosenView(options_, program, why);
  if (!opened.view) {
    refused = Refusal(why);
    return nullptr;
  }
  // The transcript file is made before anything runs (and only once nothing else is refused),
  // so that a name that cannot be written is refused at once.
  if (options_.transcript && *options_.transcript != "-") {
    if (const std::string whyNot = WhyNotAFile(*options_.transcript); !whyNot.empty()) {
      refused =
          Refusal("cannot write the transcript " + Printable(*options_.transcript) + ": " + whyNot);
      return nullptr;
    }
    const int fd = OpenToWrite(*options_.transcript);
    if (fd < 0) {
      refused = Refusal("cannot write the transcript " + Printable(*options_.transcript) + ": " +
                        std::strerror(errno));
      return nullptr;
    }
    transcriptSink_.emplace(transcriptFile_.emplace(fd, true).stream());
  }
  // So from the start, unless the terminal view owns standard output: it takes SIGPIPE itself,
  // to give the terminal back first.
  if (!opened.ownsStandardOutput) IgnoreBrokenPipes();
  dumps_.emplace(standardOutput_.stream(), opened.ownsStandardOutput);
  view_ = std::make_unique<ScriptedView>(std::move(opened.view), std::move(script_), *dumps_);
  Console& console = console_.emplace(*view_);
  // The transcript on standard output goes the way of the dumps, in the order it is made.
  if (options_.transcript) {
    view_->SetTranscript(&transcript_.emplace(transcriptSink_ ? *transcriptSink_ : *dumps_,
                                              !opened.ownsStandardOutput));
  }
  return &console;
}

int NativeHost::Leave(const Console& console, const ProgramOutcome& outcome) {
  // A reader that leaves early (| head) makes writing fail with EPIPE, which is reported below
  // like any output that cannot be written, after the screenshot.
  IgnoreBrokenPipes();
  view_->DumpsAtEnd(console.screen());
  dumps_->Release();
  if (transcript_) transcript_->Flush();
  if (!outcome.report.empty()) std::cerr << outcome.report << '\n';
  if (options_.dumpText) standardOutput_.stream() << ScreenText(console.screen()) << std::flush;
  int status = outcome.status;
  if (options_.screenshot) {
    std::string error;
    if (!WritePng(console.screen(), *options_.screenshot, error)) status = End(Refusal(error));
  }
  // A dump or transcript that could not be written (a full disk) must not pass for success.
  if (transcriptFile_ && !transcriptFile_->Close()) {
    status =
        End(CannotWrite("the transcript " + Printable(*options_.transcript), *transcriptFile_));
  }
  if (!standardOutput_.Flush()) {
    status = End(CannotWrite(options_.transcript == "-" && !options_.dumpText
                                 ? "the transcript to standard output"
                                 : "the text dump to standard output",
                             standardOutput_));
  }
  return status;
}

}  // namespace qv
