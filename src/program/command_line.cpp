/*
 * Turns the program's arguments into an Options value, or into no value and a message in `error`
 * at the first argument it cannot accept. The scan goes once from left to right: one table says
 * whether a name exists and takes a value, then a chain of comparisons checks that value and
 * stores it. Files named by options are only recorded here, not opened. The help and version texts
 * are built as strings for the caller to print.
 */
#include "program/command_line.h"

#include <array>
#include <string_view>

#include "build_config.h"
#include "common/printable.h"
#include "common/system.h"

namespace qv {

namespace {

// ParseScale and the message for a bad scale share this bound; the help text spells out its own "1
// to 8", so a change has to be made there too.
constexpr int kLargestScale = 8;

struct DisplayName {
  std::string_view name;
  ViewChoice choice;
};
// The message for an unknown display lists these names by hand, so a new row needs a change there
// as well.
constexpr std::array<DisplayName, 5> kDisplays{{
    {"auto", ViewChoice::Auto},
    {"window", ViewChoice::Window},
    {"terminal", ViewChoice::Terminal},
    {"lines", ViewChoice::Lines},
    {"headless", ViewChoice::Headless},
}};

// Writes `scale` only on success; after a refusal it keeps the value it had.
bool ParseScale(std::string_view text, int& scale) {
  // Two characters keep the sum at 99 or less, so it cannot overflow. A leading zero passes ("08"
  // is 8), but "008" is too long.
  if (text.empty() || text.size() > 2) return false;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > kLargestScale) return false;
  scale = value;
  return true;
}

// The options there are, and whether each takes a value.
struct OptionName {
  std::string_view name;
  bool takesValue;
};
// Each name here needs its own branch at the end of ParseCommandLine; a row without one would be
// accepted and have no effect.
constexpr std::array<OptionName, 10> kOptionNames{{
    {"--display", true},
    {"--keys", true},
    {"--keys-file", true},
    {"--screenshot", true},
    {"--transcript", true},
    {"--scale", true},
    {"--dump-text", false},
    {"--help", false},
    {"-h", false},
    {"--version", false},
}};

}  // namespace

// Expects `args` without the program's own name, which would be refused as an unexpected argument.
// `error` is written only when nothing is returned.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Options options;
  bool endOfOptions = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--" ends the options; the program takes no other arguments.
    if (arg == "--" && !endOfOptions) {
      // A second "--" no longer matches the test above and is refused below like other stray
      // arguments.
      endOfOptions = true;
      continue;
    }
    // The length test comes first so that arg[0] is read only when it exists. It also refuses an
    // empty argument and a lone "-"; as a file name, "-" gets through only as an option's value.
    if (endOfOptions || arg.size() < 2 || arg[0] != '-') {
      error = "unexpected argument '" + Printable(arg) + "' (see quadrivox --help)";
      return std::nullopt;
    }
    std::string name = arg;
    std::optional<std::string> value;
    // Only the long form is split, at its first '=': "--keys=a=b" gives the value "a=b", and
    // "--keys=" gives a value that is present but empty. "-h=1" stays whole and ends up as an
    // unknown option.
    if (arg.rfind("--", 0) == 0) {
      if (std::size_t eq = arg.find('='); eq != std::string::npos) {
        name = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
    }
    const OptionName* option = nullptr;
    for (const OptionName& o : kOptionNames) {
      if (name == o.name) option = &o;
    }
    if (option == nullptr) {
      error = "unknown option '" + Printable(name) + "' (see quadrivox --help)";
      return std::nullopt;
    }
    if (option->takesValue && !value) {
      if (i + 1 >= args.size()) {
        error = "the option " + name + " needs a value";
        return std::nullopt;
      }
      // The next argument is taken whatever it looks like: "--keys --help" types the script
      // "--help". Moving `i` on keeps it from being read again as an option.
      value = args[++i];
    }
    // Presence counts, not content, so "--help=" is refused too.
    if (!option->takesValue && value) {
      error = "the option " + name + " takes no value";
      return std::nullopt;
    }

    // From here on, `value` is set for each option that takes one, so the branches may dereference
    // it unchecked.
    if (name == "--display") {
      bool known = false;
      for (const DisplayName& d : kDisplays) {
        if (*value == d.name) {
          options.display = d.choice;
          known = true;
        }
      }
      if (!known) {
        error = "unknown display '" + Printable(*value) +
                "' (choose auto, window, terminal, lines or headless)";
        return std::nullopt;
      }
    } else if (name == "--keys" || name == "--keys-file") {
      // An empty script still counts as given, so "--keys= --keys=x" is refused. Other options may
      // be repeated, and the last value wins.
      if (options.keys || options.keysFile) {
        error = "give one key script: --keys or --keys-file, once";
        return std::nullopt;
      }
      // An empty --keys is allowed: it is a script without keys.
      if (name == "--keys-file" && value->empty()) {
        error = "the option --keys-file needs a file name";
        return std::nullopt;
      }
      (name == "--keys" ? options.keys : options.keysFile) = *value;
    } else if (name == "--screenshot") {
      if (value->empty()) {
        error = "the option --screenshot needs a file name";
        return std::nullopt;
      }
      options.screenshot = *value;
    } else if (name == "--transcript") {
      if (value->empty()) {
        error = "the option --transcript needs a file name ('-' for standard output)";
        return std::nullopt;
      }
      options.transcript = *value;
    } else if (name == "--scale") {
      if (!ParseScale(*value, options.scale)) {
        error = "the scale '" + Printable(*value) + "' is not a whole number from 1 to " +
                std::to_string(kLargestScale);
        return std::nullopt;
      }
    } else if (name == "--dump-text") {
      options.dumpText = true;
    } else if (name == "--help" || name == "-h") {
      // The scan goes on after this, so a bad argument later in the line still gives an error
      // instead of the help.
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    }
  }
  return options;
}

// The raw strings are printed exactly as laid out, line breaks and columns included. The second
// one starts right after DisplayOptionsHelp(), which therefore has to end its last line itself.
std::string HelpText() {
  return R"(Usage: quadrivox [OPTION]...
A menu-driven calculator for school geometry, arithmetic and unit conversion.

)" + DisplayOptionsHelp() +
         R"(  --display=headless   no display: keys come from the key script only, read from
                       standard input when neither --keys nor --keys-file is given
  --keys=SCRIPT        type the key script SCRIPT; with a window or the terminal view
                       the keyboard takes over once the script is over
  --keys-file=FILE     type the key script in FILE ('-' is standard input)
  --dump-text          when the run ends, print the 30 text rows of the screen
  --screenshot=FILE    when the run ends, write the 640 x 480 screen to FILE as a PNG
  --transcript=FILE    as the run goes, write each text row the program finishes
                       to FILE ('-' is standard output) as plain text: prompts with
                       what was typed, results, "Redo from start", reports; and each
                       prompt as the program begins to wait on it, marked by U+25B7
                       in front; no frame, no trailing blanks; flushed at each wait
                       for a key (with the terminal and line views, '-' once the
                       terminal is given back)
  --scale=N            window scale, 1 to 8 (default: the largest that fits, at most 3;
                       a scale too large for the desktop is lowered to one that fits)
  -h, --help           print this help and exit
  --version            print the version, the arithmetic in use and the licence,
                       and exit

One file, one job: the key script (--keys-file, or standard input when the script
is read from it), the transcript, the screenshot and standard output (when the run
writes to it) must be different files, by any name or link; a run that names one
file for two of them is refused before anything is read or written.

Key scripts: every character types itself (UTF-8, as its code-page-437 character);
a newline is Enter; {Name} is a named key: Enter Esc Tab Backspace Del Ins Home End
Left Right Up Down PgUp PgDn F1 ... F12, with the prefixes Ctrl+ Alt+ Shift+
(e.g. {Ctrl+Left} {Ctrl+T} {Alt+X} {Shift+Tab}); {Break} is Ctrl+Break; {Code N}
types the character with code N (0-255); {{ is a literal {; {Dump} prints the text
of the screen at that point. Keys are handed over one at a time, each when the
program waits for a key.

A script that wants one result reads the transcript's finished rows, e.g. the last
two lines of
  quadrivox --display=headless --keys=$'\n4\n2\n10\n' --transcript=- |
    grep -v '^▷' | tail -n 2
are the question with its answer and the result line.

Exit status: 0 at the program's end, also after a run-time error report, a break or
"Out of memory"; 2 for a bad command line, key script, screenshot or transcript
file, or one file for two jobs (nothing runs), when no display can be used or the
window's display goes away, or when the screenshot, the transcript or standard
output cannot be written (a full disk, a file-size limit: the message says why);
3 when the key script ran out while the program waited for a key; 255 when the
floating-point support cannot be set up; 1 for an internal error (its message on
standard error).
)";
}

// The GNU form: the first line is the name and the version alone, so that the version is what
// follows its last blank.
std::string VersionText() {
  return std::string("quadrivox ") + QV_VERSION +
         "\nExtended arithmetic: " + QV_EXTENDED_BACKEND_NAME + "\n" + QV_SYSTEM_LINE +
         "Copyright (C) 2026 The Quadrivox developers\n"
         "License GPLv2+: GNU GPL version 2 or later "
         "<https://www.gnu.org/licenses/old-licenses/gpl-2.0.html>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

}  // namespace qv
