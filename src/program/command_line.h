#pragma once
// The command line:
//   quadrivox [--display=auto|window|terminal|lines|headless] [--keys=SCRIPT | --keys-file=FILE]
//             [--dump-text] [--screenshot=FILE.png] [--transcript=FILE] [--scale=N]
//             [--help] [--version]

#include <optional>
#include <string>
#include <vector>

namespace qv {

enum class ViewChoice { Auto, Window, Terminal, Lines, Headless };

struct Options {
  ViewChoice display = ViewChoice::Auto;
  std::optional<std::string> keys;      // --keys: the script itself
  std::optional<std::string> keysFile;  // --keys-file: where to read it ("-": standard input)
  bool dumpText = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> transcript;  // "-": standard output
  int scale = 0;                          // 0: the largest that fits
  bool help = false;
  bool version = false;
};

// Parses the arguments after the program name. Nothing, with a one-line reason in `error`, for
// an unknown option, a bad value, a missing value or a stray argument. Options with a value
// take it as --name=VALUE or as the next argument; "--" ends the options.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The --help and --version texts.
std::string HelpText();
std::string VersionText();

}  // namespace qv
