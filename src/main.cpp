// The program: command line, choice of display, the run, and what is left to write once the
// display is given back (dumps, the report again on standard error, the screenshot).

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "calculators/groups.h"
#include "common/png_writer.h"
#include "common/printable.h"
#include "console/console.h"
#include "console/numbers/extended.h"
#include "console/screen/screen_text.h"
#include "program/command_line.h"
#include "program/key_script.h"
#include "program/scripted.h"
#include "shell/shell.h"
#include "views/views.h"

namespace qv {
namespace {

constexpr int kUsageError = 2;
constexpr int kFloatingPointNotLoaded = 255;

// A refusal (before anything runs) or an output that could not be written: one line on
// standard error, status 2.
int Refuse(const std::string& message) {
  std::cerr << "quadrivox: " << message << '\n';
  return kUsageError;
}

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
  const int fd = file == "-" ? fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                             : open(file.c_str(), O_RDONLY | O_CLOEXEC);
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

bool HasDesktop() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// A display and whether it owns standard output (the terminal view does, until it is given
// back).
struct Display {
  std::unique_ptr<View> device;
  bool ownsStandardOutput = false;
};

// The display the options ask for; no device, with the one-line reason, when there is none.
Display OpenView(const Options& options, std::string& why) {
  std::string whyNot;
  switch (options.display) {
    case ViewChoice::Headless:
      return {MakeHeadlessView()};
    case ViewChoice::Window:
      if (auto device = MakeWindowView(options.scale, whyNot)) return {std::move(device)};
      why = whyNot + "; use --display=terminal or --display=headless";
      return {};
    case ViewChoice::Terminal:
      if (auto device = MakeTerminalView(whyNot)) return {std::move(device), true};
      why = "no terminal view: " + whyNot + "; use --display=headless";
      return {};
    case ViewChoice::Auto:
      break;
  }
  std::string windowWhyNot;
  if (WindowViewBuilt() && HasDesktop()) {
    if (auto device = MakeWindowView(options.scale, windowWhyNot)) return {std::move(device)};
  }
  if (auto device = MakeTerminalView(whyNot)) return {std::move(device), true};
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

// Where the transcript goes: a file of its own, or (for "-") the dumps' way to standard output.
struct TranscriptOutput {
  std::ofstream file;
  std::optional<StreamDumpSink> toFile;
  Transcript* transcript = nullptr;  // when asked for (made once the console is there)
};

// What the run leaves once the display is given back: the dumps, the rest of the transcript,
// the report again, the screenshot. The status to exit with.
int Finish(const Options& options, const Console& console, ScriptedView& device,
           StreamDumpSink& dumps, TranscriptOutput& transcript, const ProgramOutcome& outcome) {
  // A reader that leaves early (| head) makes writing fail with EPIPE, which is reported below
  // like any output that cannot be written, after the screenshot.
  std::signal(SIGPIPE, SIG_IGN);
  device.DumpsAtEnd(console.screen());
  dumps.Release();
  if (transcript.transcript != nullptr) transcript.transcript->Flush();
  if (!outcome.report.empty()) std::cerr << outcome.report << '\n';
  if (options.dumpText) std::cout << ScreenText(console.screen()) << std::flush;
  int status = outcome.status;
  if (options.screenshot) {
    std::string error;
    if (!WritePng(console.screen(), *options.screenshot, error)) status = Refuse(error);
  }
  // A dump or transcript that could not be written (a full disk) must not pass for success.
  if (transcript.file.is_open() && !transcript.file.flush()) {
    status = Refuse("cannot write the transcript " + Printable(*options.transcript));
  }
  if (!std::cout.flush()) {
    status = Refuse(options.transcript == "-" && !options.dumpText
                        ? "cannot write the transcript to standard output"
                        : "cannot write the text dump to standard output");
  }
  return status;
}

// The run in progress, for ending it where the display goes away under it.
struct RunInProgress {
  const Options* options = nullptr;
  const Console* console = nullptr;
  ScriptedView* device = nullptr;
  StreamDumpSink* dumps = nullptr;
  TranscriptOutput* transcript = nullptr;
};
RunInProgress running;

// The display is gone, and the code that found out cannot be returned into: the run ends here,
// leaving what it would leave had the window been closed, with status 2.
void DisplayLost(const std::string& what) {
  std::cerr << "quadrivox: " << what << '\n';
  if (running.console != nullptr) {
    Finish(*running.options, *running.console, *running.device, *running.dumps, *running.transcript,
           {});
  }
  std::exit(kUsageError);
}

int Run(const Options& options) {
  // The script is checked whole before anything runs.
  std::optional<KeyScript> script;
  const bool wantScript =
      options.keys || options.keysFile || options.display == ViewChoice::Headless;
  if (wantScript) {
    std::string error;
    script = LoadScript(options, error);
    if (!script) return Refuse(error);
  }
  if (options.screenshot) {
    std::string error;
    if (!CanWriteFileAt(*options.screenshot, error)) return Refuse(error);
  }

  if (!fp::Initialise()) {
    std::cerr << "run-time error R6002\n- floating point not loaded\n";
    return kFloatingPointNotLoaded;
  }

  std::string why;
  Display display = OpenView(options, why);
  if (!display.device) return Refuse(why);
  // The transcript file is made before anything runs (and only once nothing else is refused),
  // so that a name that cannot be written is refused at once.
  TranscriptOutput transcript;
  if (options.transcript && *options.transcript != "-") {
    transcript.file.open(*options.transcript, std::ios::binary | std::ios::trunc);
    if (!transcript.file) {
      return Refuse("cannot write the transcript " + Printable(*options.transcript) + ": " +
                    std::strerror(errno));
    }
    transcript.toFile.emplace(transcript.file);
  }
  // So from the start, unless the terminal view owns standard output: it takes SIGPIPE itself,
  // to give the terminal back first.
  if (!display.ownsStandardOutput) std::signal(SIGPIPE, SIG_IGN);
  StreamDumpSink dumps(std::cout, display.ownsStandardOutput);
  ScriptedView device(std::move(display.device), std::move(script), dumps);

  Console console(device);
  // The transcript on standard output goes the way of the dumps, in the order it is made.
  // Made after the console, so gone before it: it hooks into the console's screen.
  std::optional<Transcript> rows;
  if (options.transcript) {
    transcript.transcript =
        &rows.emplace(console.screen(), transcript.toFile ? *transcript.toFile : dumps);
    device.SetTranscript(transcript.transcript);
  }
  running = {&options, &console, &device, &dumps, &transcript};
  SetDisplayLostHandler(DisplayLost);
  ProgramOutcome outcome;
  try {
    outcome = RunProgram(console, AllCalculatorGroups());
  } catch (...) {
    console.RestoreDisplay();
    throw;
  }
  console.RestoreDisplay();
  running = {};
  return Finish(options, console, device, dumps, transcript, outcome);
}

}  // namespace
}  // namespace qv

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<qv::Options> options = qv::ParseCommandLine(args, error);
  if (!options) return qv::Refuse(error);
  if (options->help || options->version) {
    std::cout << (options->help ? qv::HelpText() : qv::VersionText());
    return std::cout.flush() ? 0 : qv::Refuse("cannot write to standard output");
  }
  try {
    return qv::Run(*options);
  } catch (const std::bad_alloc&) {
    // The display has been given back on the way out.
    std::cerr << "Out of memory\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "quadrivox: " << e.what() << '\n';
    return 1;
  }
}
