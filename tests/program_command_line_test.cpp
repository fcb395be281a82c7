// The command line: what the parser makes of arguments, what --help promises, and how the
// program refuses what it cannot do (one line on standard error, exit status 2, nothing run,
// nothing written).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "file_size_limit.h"
#include "headless_run.h"
#include "program/command_line.h"
#include "scratch_dir.h"
#include "views/views.h"

namespace qv {
namespace {

using test::Describe;
using test::ProgramRun;
using test::RunBinary;
using test::ScratchDir;
using test::ThroughShell;

// ---- The parser ----

struct ParseCase {
  std::vector<std::string> args;
  // The defaults are what the parser must give for an option that is absent, so a row sets only
  // what its arguments change, and the row without arguments checks these values themselves.
  ViewChoice display = ViewChoice::Auto;
  // No value and an empty string differ: --keys= is a script without keys, no --keys is no script
  // from the command line.
  std::optional<std::string> keys;
  std::optional<std::string> keysFile;
  bool dumpText = false;
  std::optional<std::string> screenshot;
  std::optional<std::string> transcript;
  // 0 means that no scale was asked for; the option itself takes 1 to 8.
  int scale = 0;
  bool help = false;
  bool version = false;
};

class CommandLineValid : public testing::TestWithParam<ParseCase> {};

TEST_P(CommandLineValid, GivesItsOptions) {
  const ParseCase& c = GetParam();
  std::string error;
  const std::optional<Options> o = ParseCommandLine(c.args, error);
  ASSERT_TRUE(o.has_value()) << error;
  EXPECT_EQ(error, "");
  EXPECT_EQ(o->display, c.display);
  EXPECT_EQ(o->keys, c.keys);
  EXPECT_EQ(o->keysFile, c.keysFile);
  EXPECT_EQ(o->dumpText, c.dumpText);
  EXPECT_EQ(o->screenshot, c.screenshot);
  EXPECT_EQ(o->transcript, c.transcript);
  EXPECT_EQ(o->scale, c.scale);
  EXPECT_EQ(o->help, c.help);
  EXPECT_EQ(o->version, c.version);
}

// Starts a row with only its arguments set, leaving the expected options at their defaults.
ParseCase Case(std::vector<std::string> args) {
  ParseCase c;
  c.args = std::move(args);
  return c;
}
ParseCase Shows(ParseCase c, ViewChoice d) {
  c.display = d;
  return c;
}

// A table of command lines and the options they give. Rows that change more than the display are
// built by lambdas called on the spot, since each entry has to be one expression. A repeated
// --display is allowed and the last one counts: headless, then auto, gives auto. Values are tried
// both after '=' and as the next argument.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineValid,
    testing::Values(
        Case({}), Shows(Case({"--display=headless"}), ViewChoice::Headless),
        Shows(Case({"--display", "terminal"}), ViewChoice::Terminal),
        Shows(Case({"--display=window"}), ViewChoice::Window),
        Shows(Case({"--display=lines"}), ViewChoice::Lines),
        Shows(Case({"--display=headless", "--display=auto"}), ViewChoice::Auto),
        [] {
          // The script comes back as typed, with its line breaks and the braces of {Dump} intact.
          ParseCase c = Case({"--keys=\n4\n{Dump}"});
          c.keys = "\n4\n{Dump}";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--keys="});  // an empty script is a script
          c.keys = "";
          return c;
        }(),
        [] {
          // So dumpText keeps its default: the flag was used up as the value of --keys.
          ParseCase c = Case({"--keys", "--dump-text"});  // the next argument is the value
          c.keys = "--dump-text";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--keys-file=-"});
          c.keysFile = "-";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--keys-file", "a=b.keys"});
          c.keysFile = "a=b.keys";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--dump-text", "--screenshot=out/x.png"});
          c.dumpText = true;
          c.screenshot = "out/x.png";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--transcript=-"});
          c.transcript = "-";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--transcript", "run.txt"});
          c.transcript = "run.txt";
          return c;
        }(),
        [] {
          ParseCase c = Case({"--scale=1"});
          c.scale = 1;
          return c;
        }(),
        [] {
          ParseCase c = Case({"--scale", "8"});
          c.scale = 8;
          return c;
        }(),
        [] {
          ParseCase c = Case({"-h"});
          c.help = true;
          return c;
        }(),
        [] {
          // Both flags are recorded, rather than the first one ending the parse.
          ParseCase c = Case({"--help", "--version"});
          c.help = true;
          c.version = true;
          return c;
        }(),
        // "--" ends the options, and nothing has to follow it.
        Case({"--"}), Shows(Case({"--display=headless", "--"}), ViewChoice::Headless),
        [] {
          ParseCase c = Case({"--keys", "--"});  // a value, even when it looks like the end mark
          c.keys = "--";
          return c;
        }()));

// A command line and the whole message it must give. The name of the program is not part of it;
// the runs of the program further down show it put in front.
struct ParseErrorCase {
  std::vector<std::string> args;
  std::string error;
};

class CommandLineInvalid : public testing::TestWithParam<ParseErrorCase> {};

TEST_P(CommandLineInvalid, SaysWhatIsWrong) {
  std::string error;
  EXPECT_FALSE(ParseCommandLine(GetParam().args, error).has_value());
  EXPECT_EQ(error, GetParam().error);
}

// The messages are compared letter for letter. Repeating --keys, or joining it with --keys-file,
// is refused, unlike a repeated --display. The long row of zeros before a 2 is refused although
// its value is in range. A C1 control written in UTF-8 (C2 9B) is spelled out, while the degree
// sign (C2 B0) stays as it is. The literals with 9B are split before 2J because a hexadecimal
// escape takes in the hexadecimal digits that follow, and would swallow the 2.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineInvalid,
    testing::Values(
        ParseErrorCase{{"--bogus"}, "unknown option '--bogus' (see quadrivox --help)"},
        ParseErrorCase{{"-x"}, "unknown option '-x' (see quadrivox --help)"},
        // Misspelt options are unknown, whatever value they carry.
        ParseErrorCase{{"--dispaly=window"}, "unknown option '--dispaly' (see quadrivox --help)"},
        ParseErrorCase{{"--keys-files=a.keys"},
                       "unknown option '--keys-files' (see quadrivox --help)"},
        ParseErrorCase{{"--colour="}, "unknown option '--colour' (see quadrivox --help)"},
        // After "--" every argument is one the program does not take, options and "--" too.
        ParseErrorCase{{"--", "--help"}, "unexpected argument '--help' (see quadrivox --help)"},
        ParseErrorCase{{"--", "--"}, "unexpected argument '--' (see quadrivox --help)"},
        ParseErrorCase{{"--display=headless", "--", "-"},
                       "unexpected argument '-' (see quadrivox --help)"},
        ParseErrorCase{{"run"}, "unexpected argument 'run' (see quadrivox --help)"},
        ParseErrorCase{{"-"}, "unexpected argument '-' (see quadrivox --help)"},
        ParseErrorCase{{"--display=vga"},
                       "unknown display 'vga' (choose auto, window, terminal, lines or headless)"},
        ParseErrorCase{
            {"--display=Headless"},
            "unknown display 'Headless' (choose auto, window, terminal, lines or headless)"},
        ParseErrorCase{{"--display"}, "the option --display needs a value"},
        ParseErrorCase{{"--keys"}, "the option --keys needs a value"},
        ParseErrorCase{{"--scale"}, "the option --scale needs a value"},
        ParseErrorCase{{"--dump-text=yes"}, "the option --dump-text takes no value"},
        ParseErrorCase{{"--help=1"}, "the option --help takes no value"},
        ParseErrorCase{{"--keys=a", "--keys-file=b"},
                       "give one key script: --keys or --keys-file, once"},
        ParseErrorCase{{"--keys=a", "--keys=b"},
                       "give one key script: --keys or --keys-file, once"},
        ParseErrorCase{{"--screenshot="}, "the option --screenshot needs a file name"},
        ParseErrorCase{{"--transcript="},
                       "the option --transcript needs a file name ('-' for standard output)"},
        ParseErrorCase{{"--transcript"}, "the option --transcript needs a value"},
        ParseErrorCase{{"--scale=0"}, "the scale '0' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--scale=9"}, "the scale '9' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--scale=-1"}, "the scale '-1' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--scale=2x"}, "the scale '2x' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--scale="}, "the scale '' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--scale=00000000000000000002"},
                       "the scale '00000000000000000002' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--keys-file="}, "the option --keys-file needs a file name"},
        // What a terminal would act on is spelled out: control characters (C0, DEL, C1) and
        // bytes that are no UTF-8, as \xNN.
        ParseErrorCase{{"--\x1b]0;x\x07"},
                       "unknown option '--\\x1B]0;x\\x07' (see quadrivox --help)"},
        ParseErrorCase{{"a\r\nb\x7f"},
                       "unexpected argument 'a\\x0D\\x0Ab\\x7F' (see quadrivox --help)"},
        ParseErrorCase{{"--display=\xC2\x9B"
                        "2J\xC2\xB0"},
                       "unknown display '\\xC2\\x9B2J\xC2\xB0' (choose auto, window, terminal, "
                       "lines or headless)"},
        ParseErrorCase{{"--scale=\x9b"
                        "2J"},
                       "the scale '\\x9B2J' is not a whole number from 1 to 8"},
        ParseErrorCase{{"--dump-text\x1b=1"},
                       "unknown option '--dump-text\\x1B' (see quadrivox --help)"}));

// ---- --help tells the truth ----

// The options a text names, "--name" spelled out (the man page escapes its hyphens).
std::set<std::string> OptionNames(std::string text) {
  // Each replacement removes a backslash, so the search ends. Without this step a hyphen that the
  // manual page writes behind a backslash would not match the pattern.
  for (std::size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
  std::set<std::string> names;
  // A lower-case letter must follow the two hyphens, which leaves out a bare "--" and -h. The rest
  // is taken greedily, so --keys-file is not cut to --keys, and '=' ends the name: --display=lines
  // counts as --display.
  const std::regex option("--[a-z][a-z-]*");
  for (std::sregex_iterator i(text.begin(), text.end(), option), end; i != end; ++i) {
    names.insert(i->str());
  }
  return names;
}

TEST(CommandLineHelp, EveryOptionItNamesIsAccepted) {
  const std::set<std::string> names = OptionNames(HelpText());
  // An exact set, so adding an option to the help means adding it here, and to sample as well when
  // it takes a value.
  EXPECT_EQ(names, (std::set<std::string>{"--display", "--keys", "--keys-file", "--dump-text",
                                          "--screenshot", "--transcript", "--scale", "--help",
                                          "--version"}));
  const std::map<std::string, std::string> sample{
      {"--display", "headless"}, {"--keys", "1"},           {"--keys-file", "k"},
      {"--screenshot", "s.png"}, {"--transcript", "t.txt"}, {"--scale", "2"}};
  for (const std::string& name : names) {
    std::string error;
    const auto value = sample.find(name);
    // An option with a sample is given as one argument, --scale=2, and one without, such as
    // --help, stands alone; a value option missing from the map would fail for want of its value.
    std::vector<std::string> args{value == sample.end() ? name : name + "=" + value->second};
    EXPECT_TRUE(ParseCommandLine(args, error).has_value()) << name << ": " << error;
  }
}

// Ties the two together: each of these displays must appear in the text in the --display=name form
// and be taken by the parser in that form.
TEST(CommandLineHelp, EveryDisplayItNamesIsAccepted) {
  const std::string help = HelpText();
  for (const char* display : {"auto", "window", "terminal", "headless"}) {
    EXPECT_NE(help.find(std::string("--display=") + display), std::string::npos) << display;
    std::string error;
    EXPECT_TRUE(ParseCommandLine({std::string("--display=") + display}, error)) << error;
  }
}

// Compares names only, in both directions: an option found in one of the two texts and not the
// other fails. The page is found relative to the test data directory.
TEST(CommandLineHelp, NamesTheSameOptionsAsTheManualPage) {
  std::ifstream in(std::string(QV_TEST_DATA_DIR) + "/../../docs/quadrivox.1");
  ASSERT_TRUE(in) << "docs/quadrivox.1";
  std::stringstream page;
  page << in.rdbuf();
  EXPECT_EQ(OptionNames(HelpText()), OptionNames(page.str()));
}

TEST(CommandLineHelp, GivesEveryExitStatus) {
  const std::string help = HelpText();
  // Only the part from the heading on is searched, so a 255 earlier in the help does not count.
  // Without the heading find gives npos, and substr throws, which fails the test too.
  const std::string statuses = help.substr(help.find("Exit status:"));
  for (const char* status :
       {"0 at the program's end", "2 for a bad command line", "3 when the key script ran", "255"}) {
    EXPECT_NE(statuses.find(status), std::string::npos) << status;
  }
}

// Runs the program itself and compares its output with the functions that make the texts, so an
// extra line or a message on standard error shows up.
TEST(CommandLineProgram, HelpAndVersion) {
  for (const char* flag : {"--help", "-h"}) {
    const ProgramRun run = RunBinary({flag});
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(run.out, HelpText());
    EXPECT_EQ(run.err, "");
  }
  const ProgramRun version = RunBinary({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, VersionText());
  // The GNU form: name and version alone on the first line, then the arithmetic, the system
  // where it is Windows, the copyright, the licence and the warranty.
  EXPECT_TRUE(std::regex_match(
      version.out,
      std::regex("quadrivox [0-9]+\\.[0-9]+\\.[0-9]+\n"
                 "Extended arithmetic: (x87|soft)\n"
                 "(System: Windows \\(64-bit\\)\n)?"
                 "Copyright \\(C\\) [0-9]{4} The Quadrivox developers\n"
                 "License GPLv2\\+: GNU GPL version 2 or later <https://[^ >]+>\n"
                 "This is free software: you are free to change and redistribute it\\.\n"
                 "There is NO WARRANTY, to the extent permitted by law\\.\n")))
      << version.out;
  // --help wins over everything else on the line: nothing runs.
  const ProgramRun helpFirst = RunBinary({"--display=headless", "--keys=\n\n\n", "--help"});
  EXPECT_EQ(helpFirst.status, 0);
  EXPECT_EQ(helpFirst.out, HelpText());
}

// ---- Refusals of the program: one line, status 2, nothing run, nothing left behind ----

struct RefusalCase {
  // Becomes part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::vector<std::string> args;  // @ stands for the scratch directory
  std::string input;              // standard input
  std::string line;               // the whole of standard error, @ as above
};

class ProgramRefuses : public testing::TestWithParam<RefusalCase> {};

std::string Expand(std::string text, const std::string& dir) {
  // The search goes on behind the inserted path, so an '@' inside the path itself is not expanded
  // again: with /t/a@b, "@/x" becomes /t/a@b/x and the loop stops.
  for (std::size_t at = 0; (at = text.find('@', at)) != std::string::npos; at += dir.size()) {
    text.replace(at, 1, dir);
  }
  return text;
}

// Runs one row in its own directory, holding the files the table refers to, and demands the exact
// error line, no output and an unchanged directory.
TEST_P(ProgramRefuses, WithOneLineAndRunsNothing) {
  const RefusalCase& c = GetParam();
  ScratchDir dir;
  const std::string& d = dir.path();
  std::ofstream(d + "/plain.txt") << "x";
  std::ofstream(d + "/bad.keys") << "\n4\xFF";
  std::ofstream(d + "/unknown.keys") << "\n\n  {Entr}";
  // The target is relative to the link's own directory, so it leads to the plain.txt made above;
  // the link must be refused although its target exists and is a plain file.
  ASSERT_EQ(symlink("plain.txt", (d + "/link.png").c_str()), 0);
  // Taken after the files above are made, so that only what the program adds or removes makes a
  // difference.
  const std::vector<std::string> before = dir.Entries(d);

  std::vector<std::string> args;
  for (const std::string& a : c.args) args.push_back(Expand(a, d));
  // Asked for a dump: had anything run, standard output would show it.
  args.push_back("--dump-text");
  // The row's input becomes standard input, which the headless display reads as the script when no
  // key option is given or the file is '-'.
  const ProgramRun run = RunBinary(args, c.input);
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_EQ(run.err, Expand(c.line, d));
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(dir.Entries(d), before);
}

// Positions count from 1: the unclosed brace of ab{Enter is at column 3, and a brace on the next
// line does not close it. In C3 followed by '(' the fault is laid at C3, the start of a sequence
// that the bracket cannot continue. A path ending in a slash names a directory even when nothing
// is there. The last row checks that no transcript file is left when the display is refused. The
// lambda at the end turns each row's name into the name of its test.
INSTANTIATE_TEST_SUITE_P(
    Table, ProgramRefuses,
    testing::Values(
        RefusalCase{"UnknownOption",
                    {"--display=headless", "--keys=\n\n\n", "--colour"},
                    "",
                    "quadrivox: unknown option '--colour' (see quadrivox --help)\n"},
        RefusalCase{"BadScale",
                    {"--display=headless", "--keys=\n\n\n", "--scale=12"},
                    "",
                    "quadrivox: the scale '12' is not a whole number from 1 to 8\n"},
        RefusalCase{"UnknownKeyName",
                    {"--display=headless", "--keys=\n\n{Foo}\n"},
                    "",
                    "quadrivox: key script (--keys), line 3, column 1: unknown key name {Foo}\n"},
        RefusalCase{"UnknownKeyNameInAFile",
                    {"--display=headless", "--keys-file=@/unknown.keys"},
                    "",
                    "quadrivox: key script (@/unknown.keys), line 3, column 3: unknown key name "
                    "{Entr}\n"},
        RefusalCase{"NotUtf8InAFile",
                    {"--display=headless", "--keys-file=@/bad.keys"},
                    "",
                    "quadrivox: key script (@/bad.keys), line 2, column 2: not UTF-8 text (byte "
                    "0xFF)\n"},
        RefusalCase{"NotUtf8OnStandardInput",
                    {"--display=headless"},
                    "\n\xC3(",
                    "quadrivox: key script (standard input), line 2, column 1: not UTF-8 text "
                    "(byte 0xC3)\n"},
        RefusalCase{"NoCodePage437Code",
                    {"--display=headless", "--keys-file=-"},
                    "\n\n\xE2\x82\xAC",
                    "quadrivox: key script (standard input), line 3, column 1: the character "
                    "\xE2\x82\xAC (U+20AC) has no code-page-437 code\n"},
        RefusalCase{"UnclosedBrace",
                    {"--display=headless", "--keys=ab{Enter\n}"},
                    "",
                    "quadrivox: key script (--keys), line 1, column 3: '{' without a closing '}' "
                    "on its line (a literal '{' is written {{)\n"},
        RefusalCase{"ScriptFileMissing",
                    {"--display=headless", "--keys-file=@/missing.keys"},
                    "",
                    "quadrivox: cannot read the key script @/missing.keys: No such file or "
                    "directory\n"},
        RefusalCase{"ScriptFileIsADirectory",
                    {"--display=headless", "--keys-file=@"},
                    "",
                    "quadrivox: cannot read the key script @: Is a directory\n"},
        RefusalCase{"ScreenshotDirectoryMissing",
                    {"--display=headless", "--keys=\n\n\n", "--screenshot=@/no/shot.png"},
                    "",
                    "quadrivox: cannot write the screenshot @/no/shot.png: No such file or "
                    "directory\n"},
        RefusalCase{"ScreenshotUnderAPlainFile",
                    {"--display=headless", "--keys=\n\n\n", "--screenshot=@/plain.txt/shot.png"},
                    "",
                    "quadrivox: cannot write the screenshot @/plain.txt/shot.png: Not a "
                    "directory\n"},
        RefusalCase{"ScreenshotIsADirectory",
                    {"--display=headless", "--keys=\n\n\n", "--screenshot=@"},
                    "",
                    "quadrivox: cannot write the screenshot @: Is a directory\n"},
        RefusalCase{"ScreenshotEndsInASlash",
                    {"--display=headless", "--keys=\n\n\n", "--screenshot=@/new/"},
                    "",
                    "quadrivox: cannot write the screenshot @/new/: Is a directory\n"},
        RefusalCase{"ScreenshotIsALinkToAFile",
                    {"--display=headless", "--keys=\n\n\n", "--screenshot=@/link.png"},
                    "",
                    "quadrivox: cannot write the screenshot @/link.png: it is a symbolic link "
                    "(one is followed only to a character device or a FIFO)\n"},
        RefusalCase{"TranscriptDirectoryMissing",
                    {"--display=headless", "--keys=\n\n\n", "--transcript=@/no/run.txt"},
                    "",
                    "quadrivox: cannot write the transcript @/no/run.txt: No such file or "
                    "directory\n"},
        RefusalCase{"TranscriptIsADirectory",
                    {"--display=headless", "--keys=\n\n\n", "--transcript=@"},
                    "",
                    "quadrivox: cannot write the transcript @: Is a directory\n"},
        RefusalCase{"NoTerminal",
                    {"--display=terminal", "--keys=\n\n\n"},
                    "",
                    "quadrivox: no terminal view: standard input and output are not a terminal; "
                    "use --display=headless\n"},
        RefusalCase{"NoTerminalMakesNoTranscript",
                    {"--display=terminal", "--keys=\n\n\n", "--transcript=@/run.txt"},
                    "",
                    "quadrivox: no terminal view: standard input and output are not a terminal; "
                    "use --display=headless\n"}),
    [](const testing::TestParamInfo<RefusalCase>& p) { return p.param.name; });

// Names the program was given come back in its messages with every control character and
// stray byte spelled out: the message is one line that no terminal acts on.
TEST(ProgramRefusesSafely, NamesWithEscapesAreSpelledOut) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // The name with a line break at its end is the one that would otherwise make two lines of the
  // message. The 9B byte is split from 2J so that the escape does not take in the 2.
  const Case cases[] = {
      {{"--\x1b]0;x\x07"}, "quadrivox: unknown option '--\\x1B]0;x\\x07' (see quadrivox --help)\n"},
      {{"--display=headless", "--keys-file=/nonexistent/\x1b[2J\n"},
       "quadrivox: cannot read the key script /nonexistent/\\x1B[2J\\x0A: No such file or "
       "directory\n"},
      {{"--display=headless", "--keys=\n\n\n",
        "--screenshot=/nonexistent/\x9b"
        "2J.png"},
       "quadrivox: cannot write the screenshot /nonexistent/\\x9B2J.png: No such file or "
       "directory\n"},
  };
  for (const Case& c : cases) {
    const ProgramRun run = RunBinary(c.args);
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_EQ(run.err, c.line);
  }
}

// Neither a desktop nor a terminal: the one line says how to choose a display.
TEST(ProgramRefusesDisplay, AutoWithoutDesktopOrTerminal) {
  // With and without a script: asking for keys and a dump does not by itself select the headless
  // display.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--keys=\n\n\n", "--dump-text"}}) {
    // Relies on the program being started with no desktop to reach and with standard input and
    // output that are not a terminal.
    const ProgramRun run = RunBinary(args);
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_EQ(run.out, "");
    // The advice depends on the build: setting DISPLAY is suggested only where the window view was
    // built in.
    EXPECT_EQ(run.err,
              WindowViewBuilt()
                  ? "quadrivox: no display: set DISPLAY or run in a terminal, or use "
                    "--display=headless\n"
                  : "quadrivox: no display: run in a terminal, or use --display=headless (this "
                    "build has no window)\n");
  }
}

// The script is checked before the screenshot path and the display, and the first refusal is
// the only line.
TEST(ProgramRefusesFirst, OneLineForTwoFaults) {
  // Each argument is a fault: no such key name, no such directory, and a terminal view without a
  // terminal. The message about the script must be the only one.
  const ProgramRun run =
      RunBinary({"--display=terminal", "--keys={Nope}", "--screenshot=/nonexistent/x.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "quadrivox: key script (--keys), line 1, column 1: unknown key name {Nope}\n");
}

TEST(ProgramRefusesScreenshot, ADirectoryItCannotWriteTo) {
  // Root may write whatever the mode bits say, so the refusal would not come.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  ScratchDir dir;
  const std::string locked = dir.path() + "/locked";
  // Mode 0500 lets the owner list and enter the directory but not create files in it, so the final
  // look at its entries still works.
  ASSERT_EQ(mkdir(locked.c_str(), 0500), 0);
  const ProgramRun run = RunBinary(
      {"--display=headless", "--keys=\n\n\n", "--dump-text", "--screenshot=" + locked + "/x.png"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err,
            "quadrivox: cannot write the screenshot " + locked + "/x.png: Permission denied\n");
  EXPECT_EQ(run.out, "");
  EXPECT_TRUE(dir.Entries(locked).empty());
}

// ---- Failures at the end of a run ----

TEST(ProgramOutput, ADumpThatCannotBeWrittenIsAnError) {
  // /dev/full can be opened but fails each write with ENOSPC. Output held in a buffer may meet
  // that error only when flushed, so the result has to be checked through to the end of writing.
  const ProgramRun full =
      ThroughShell("", {"--display=headless", "--keys=\n\n\n", "--dump-text"}, "> /dev/full");
  EXPECT_EQ(full.status, 2) << Describe(full);
  EXPECT_EQ(full.err,
            "quadrivox: cannot write the text dump to standard output: No space left on device\n");
  for (const char* flag : {"--help", "--version"}) {
    const ProgramRun info = ThroughShell("", {flag}, "> /dev/full");
    EXPECT_EQ(info.status, 2) << flag;
    EXPECT_EQ(info.err, "quadrivox: cannot write to standard output: No space left on device\n")
        << flag;
  }
  // Without anything to write, a full device is no failure.
  const ProgramRun quiet = ThroughShell("", {"--display=headless", "--keys=\n\n\n"}, "> /dev/full");
  EXPECT_EQ(quiet.status, 0) << Describe(quiet);
}

// The same fault by two ways: a file the program opens by name, and standard output redirected by
// the shell. The messages tell them apart.
TEST(ProgramOutput, ATranscriptThatCannotBeWrittenIsAnError) {
  const std::vector<std::string> run{"--display=headless", "--keys=\n\n\n"};
  std::vector<std::string> toFile = run;
  toFile.push_back("--transcript=/dev/full");
  const ProgramRun file = RunBinary(toFile);
  EXPECT_EQ(file.status, 2) << Describe(file);
  EXPECT_EQ(file.err,
            "quadrivox: cannot write the transcript /dev/full: No space left on device\n");
  std::vector<std::string> toOutput = run;
  toOutput.push_back("--transcript=-");
  const ProgramRun output = ThroughShell("", toOutput, "> /dev/full");
  EXPECT_EQ(output.status, 2) << Describe(output);
  EXPECT_EQ(output.err,
            "quadrivox: cannot write the transcript to standard output: No space left on device\n");
}

// Under a file-size limit a write past it fails (EFBIG) instead of ending the program: the
// output is reported with the reason, status 2, and no temporary file is left.
TEST(ProgramOutput, AFileSizeLimitIsAWriteThatFails) {
  // One kind of output with its redirection, the error line, and in left the files expected in the
  // directory after the run.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string redirect;
    std::string line;  // @ is the directory
    std::vector<std::string> left;
  };
  // Dumps the screen twice after some keys, so that the transcript and the dump run past the 100
  // bytes allowed.
  const std::string keys = "--keys=\n4\n2\n10\n{Dump}{Dump}";
  // A screenshot that fails leaves no file, not even a part. The transcript is written as the run
  // goes, so its beginning stays in t.txt. out.txt is there because the shell creates it for the
  // redirection, before the program writes.
  const Case cases[] = {
      {"screenshot",
       {"--screenshot=@/shot.png"},
       "",
       "quadrivox: cannot write the screenshot @/shot.png: File too large\n",
       {}},
      {"transcript",
       {"--transcript=@/t.txt"},
       "",
       "quadrivox: cannot write the transcript @/t.txt: File too large\n",
       {"t.txt"}},
      {"text dump",
       {"--dump-text"},
       "> @/out.txt",
       "quadrivox: cannot write the text dump to standard output: File too large\n",
       {"out.txt"}},
      {"transcript on standard output",
       {"--transcript=-"},
       "> @/out.txt",
       "quadrivox: cannot write the transcript to standard output: File too large\n",
       {"out.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const auto at = [&](std::string text) {
      for (std::size_t i; (i = text.find('@')) != std::string::npos;)
        text.replace(i, 1, dir.path());
      return text;
    };
    std::vector<std::string> args{"--display=headless", keys};
    for (const std::string& a : c.args) args.push_back(at(a));
    ProgramRun run;
    {
      // The inner block confines the limit object to the run; the program inherits the limit from
      // this process.
      const test::FileSizeLimit limit(100);
      ASSERT_TRUE(limit.Set());
      run = ThroughShell("", args, at(c.redirect));
    }
    EXPECT_EQ(run.status, 2) << Describe(run);
    EXPECT_EQ(run.err, at(c.line));
    EXPECT_EQ(dir.Entries(), c.left);
    for (const std::string& name : c.left) {
      struct stat st;
      ASSERT_EQ(stat(dir.File(name).c_str(), &st), 0);
      // The write that crosses the limit stores the part that fits, and the next one fails, so the
      // file holds exactly 100 bytes.
      EXPECT_EQ(st.st_size, 100) << "written up to the limit";
    }
  }
}

TEST(ProgramOutput, AReaderThatLeavesEarlyIsAnErrorAndTheScreenshotIsStillWritten) {
  // More dumps than the pipe and head's first read hold, so that writing goes on after head
  // has gone, whatever the timing.
  ScratchDir dir;
  std::string keys = "\n";
  for (int i = 0; i < 60; ++i) keys += "{Dump}";
  const std::string shot = dir.File("shot.png");
  // bash puts QV_BINARY in $0 and the remaining arguments in $@. head leaves after one line;
  // PIPESTATUS[0] then gives the status of the program and not that of head. PIPESTATUS is a bash
  // feature, hence /bin/bash.
  const ProgramRun run =
      RunBinary({"-c", "\"$0\" \"$@\" | head -n1 >/dev/null; exit ${PIPESTATUS[0]}", QV_BINARY,
                 "--display=headless", "--keys=" + keys, "--dump-text", "--screenshot=" + shot},
                {}, {}, "/bin/bash");
  // Had the program died by SIGPIPE, bash would report 128 + 13 = 141 here.
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_EQ(run.err, "quadrivox: cannot write the text dump to standard output: Broken pipe\n");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.png"});
}

// The transcript is written as the run goes, line by line: a reader that leaves makes those
// writes fail too, and the run goes on to its end and says so, rather than dying by SIGPIPE.
TEST(ProgramOutput, ATranscriptReaderThatLeavesEarlyIsAnError) {
  std::string keys = "\n";
  // Each round is 8 bytes, so the script is 24001 bytes long and fits in one argument, while the
  // transcript it causes is far larger than a pipe holds by default.
  for (int i = 0; i < 3000; ++i) keys += "3\n1\n1\n1\n";  // 1 + 1, some 900 KB of lines
  const ProgramRun run =
      RunBinary({"-c", "\"$0\" \"$@\" | head -n1 >/dev/null; exit ${PIPESTATUS[0]}", QV_BINARY,
                 "--display=headless", "--keys=" + keys, "--transcript=-"},
                {}, {}, "/bin/bash");
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_EQ(run.err, "quadrivox: cannot write the transcript to standard output: Broken pipe\n");
}

TEST(ProgramMemory, AnEndlessScriptFromADeviceOrPipeIsRefusedInBoundedMemory) {
  if (QV_TEST_EMULATED) {
    GTEST_SKIP() << "under an emulator the address-space limit applies to the emulator too";
  }
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#else
  // Endless scripts (NUL is a character like any other; yes types "y" and Enter for ever),
  // under an address-space limit far below what they would take if held.
  ScratchDir spool;
  // ulimit -v counts in KiB, so 262144 is 256 MiB, enough for the 64 MiB that may be kept. The &&
  // keeps the program from starting without the limit. TMPDIR points to the scratch directory so
  // that temporary files left there can be seen at the end.
  const std::string limit = "export TMPDIR=" + spool.path() + " && ulimit -v 262144 &&";
  // A device has no size to ask for beforehand, so the refusal has to come from counting while
  // reading.
  const ProgramRun device =
      ThroughShell(limit, {"--display=headless", "--keys-file=/dev/zero", "--dump-text"});
  EXPECT_EQ(device.status, 2) << Describe(device);
  EXPECT_EQ(device.err,
            "quadrivox: key script (/dev/zero): longer than the 64 MiB kept of a script from a "
            "pipe or a device (a script in a file may be longer)\n");
  EXPECT_EQ(device.out, "");
  // The pipe binds tighter than &&, so the shell sets the limit first and both yes and the program
  // inherit it. With no key option the script is standard input.
  const ProgramRun pipe = ThroughShell(limit + " yes |", {"--display=headless", "--dump-text"});
  EXPECT_EQ(pipe.status, 2) << Describe(pipe);
  EXPECT_EQ(pipe.err,
            "quadrivox: key script (standard input): longer than the 64 MiB kept of a script "
            "from a pipe or a device (a script in a file may be longer)\n");
  // The refused scripts must leave no spooled copy behind.
  EXPECT_TRUE(spool.Entries().empty());
#endif
}

}  // namespace
}  // namespace qv
