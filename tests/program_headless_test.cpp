// The headless run end to end: the program itself, typed at by key scripts, read back through
// its text dump, its screenshot, its standard error and its exit status.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "calculators/groups.h"
#include "console/console.h"
#include "console/screen/screen_text.h"
#include "end_to_end.h"
#include "fake_view.h"
#include "headless_run.h"
#include "png_read.h"
#include "program/key_script.h"
#include "program/scripted.h"
#include "scratch_dir.h"
#include "shell/shell.h"
#include "test_run.h"
#include "views/views.h"

namespace qv {
namespace {

using test::Describe;
using test::DumpRow;
using test::Lines;
using test::ProgramRun;
using test::RunBinary;
using test::ScratchDir;
using test::TextAt;

// The same keys typed into the program in this process: the script's keys and breaks go to
// the test device, which hands them over as the headless run does.
struct InProcessRun : test::TestRun {
  explicit InProcessRun(const std::string& keys) {
    ScriptError error;
    std::optional<KeyScript> script = KeyScript::Parse(keys, error);
    EXPECT_TRUE(script.has_value()) << error.Message();
    if (!script) return;
    while (std::optional<ScriptEvent> event = script->Next()) {
      if (event->kind == ScriptEvent::Kind::Dump) continue;
      device.script.push_back({event->key, event->kind == ScriptEvent::Kind::Break});
    }
    Run(AllCalculatorGroups());
  }
};

ProgramRun Headless(const std::string& keys, std::vector<std::string> more = {}) {
  std::vector<std::string> args{"--display=headless", "--keys=" + keys};
  args.insert(args.end(), more.begin(), more.end());
  return RunBinary(args);
}

// ---- The title screen, the main menu and the closing screen as the dump shows them ----

TEST(HeadlessDump, TitleScreenAsTheScriptRunsOut) {
  const ProgramRun run = Headless("", {"--dump-text"});
  ASSERT_EQ(run.status, 3) << Describe(run);
  EXPECT_EQ(run.err, "");
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 30u) << run.out;
  // The blank in front of each text shows it starts exactly at its column.
  EXPECT_EQ(TextAt(DumpRow(rows, 6), 27, 10), " Quadrivox");
  EXPECT_EQ(TextAt(DumpRow(rows, 7), 34, 13), " Version 1.02");
  EXPECT_EQ(TextAt(DumpRow(rows, 8), 34, 12), " VGA Version");
  EXPECT_EQ(TextAt(DumpRow(rows, 28), 1, 24), std::string(24, ' '));
  EXPECT_EQ(TextAt(DumpRow(rows, 28), 25, 34), "Press the enter key to continue...");
  // No banner at rows 5 and 6 of the title screen: row 5 is the frame's band row or blank.
  EXPECT_EQ(DumpRow(rows, 5).find("Quadrivox"), std::string::npos);
  // Nothing below the title frame but the prompt.
  for (int row = 17; row <= 30; ++row) {
    if (row != 28) {
      EXPECT_EQ(DumpRow(rows, row), "") << "row " << row;
    }
  }
}

TEST(HeadlessDump, MainMenuAfterTheFirstEnter) {
  const ProgramRun run = Headless("\n", {"--dump-text"});
  ASSERT_EQ(run.status, 3) << Describe(run);
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(TextAt(DumpRow(rows, 5), 27, 10), " Quadrivox");
  EXPECT_EQ(TextAt(DumpRow(rows, 6), 34, 13), " Version 1.02");
  EXPECT_EQ(TextAt(DumpRow(rows, 13), 10, 32), "Please select your option now...");
  EXPECT_EQ(TextAt(DumpRow(rows, 15), 10, 54),
            "1. Calculate the area or volume of a geometric figure.");
  EXPECT_EQ(TextAt(DumpRow(rows, 18), 10, 32), "4. Do miscellaneous conVersions.");
  EXPECT_EQ(TextAt(DumpRow(rows, 21), 10, 22), "Any other key to exit.");
  EXPECT_EQ(TextAt(DumpRow(rows, 26), 10, 23), "Enter your choice now? ");
}

// Every dump the binary prints is the text reading of the screen the same keys give here.
TEST(HeadlessDump, EqualsTheScreenOfTheSameRunInProcess) {
  for (const std::string keys : {"", "\n", "\n2\n", "\n4\n2\n10\n", "\n3\n4\n5\n0\n", "\n\n"}) {
    const ProgramRun run = Headless(keys, {"--dump-text"});
    InProcessRun here(keys);
    EXPECT_EQ(run.status, here.outcome.status) << keys;
    EXPECT_EQ(run.out, ScreenText(here.screen())) << keys;
  }
}

// ---- Main-menu answers ----

struct AnswerCase {
  std::string answer;
  bool closes;  // leads to the closing screen
};

class MainMenuAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(MainMenuAnswer, LeadsWhereItShould) {
  const AnswerCase& c = GetParam();
  // Title Enter, the answer, then one Enter for the closing pause when it closes.
  const ProgramRun run = Headless("\n" + c.answer + "\n" + (c.closes ? "\n" : ""), {"--dump-text"});
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 30u) << Describe(run);
  const std::string thanks = "  Thank you for using this program.";
  if (c.closes) {
    // The program ended by itself, showing the closing screen last.
    EXPECT_EQ(run.status, 0) << Describe(run);
    EXPECT_EQ(TextAt(DumpRow(rows, 13), 10, thanks.size()), thanks);
    EXPECT_EQ(TextAt(DumpRow(rows, 28), 24, 30), "Press the enter key to exit...");
    EXPECT_EQ(run.err, "");
  } else {
    // A calculator group's first menu waits for its answer.
    EXPECT_EQ(run.status, 3) << Describe(run);
    EXPECT_NE(TextAt(DumpRow(rows, 13), 10, thanks.size()), thanks);
    EXPECT_NE(TextAt(DumpRow(rows, 13), 10, 32), "Please select your option now...");
    EXPECT_EQ(TextAt(DumpRow(rows, 5), 28, 9), "Quadrivox");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MainMenuAnswer,
                         testing::Values(AnswerCase{"", true}, AnswerCase{"5", true},
                                         AnswerCase{"0", true}, AnswerCase{"01", true},
                                         AnswerCase{"1.0", true}, AnswerCase{"a", true},
                                         AnswerCase{"1", false}, AnswerCase{"2", false},
                                         AnswerCase{"3", false}, AnswerCase{"4", false}));

TEST(HeadlessRun, ValueAtThePausesChangesNothing) {
  const ProgramRun plain = Headless("\n4\n2\n10\n", {"--dump-text"});
  const ProgramRun typed = Headless("42\n4\n2\n10\n", {"--dump-text"});
  EXPECT_EQ(plain.status, 3);
  EXPECT_EQ(typed.status, 3);
  EXPECT_EQ(typed.out, plain.out);
}

// ---- Reports on standard error, after the display is given back ----

const char kReportPattern[] =
    "in line No line number in module ZORVANT  at address [0-9A-F]{4}:[0-9A-F]{4}";

struct ReportCase {
  const char* name;
  std::string keys;
  int status;
  std::string stderrPattern;  // the whole of standard error
};

class HeadlessReport : public testing::TestWithParam<ReportCase> {};

TEST_P(HeadlessReport, RepeatedOnStandardError) {
  const ReportCase& c = GetParam();
  const ProgramRun run = Headless(c.keys);
  EXPECT_EQ(run.status, c.status) << Describe(run);
  EXPECT_TRUE(std::regex_match(run.err, std::regex(c.stderrPattern))) << run.err;
  EXPECT_EQ(run.out, "");
}

// Simple math "3", division "4": 5 divided by 0. The pause takes one more key.
INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessReport,
    testing::Values(ReportCase{"DivisionPauseAnswered", "\n3\n4\n5\n0\nx", 0,
                               std::string("Division by zero ") + kReportPattern + "\n"},
                    ReportCase{"DivisionScriptOverInPause", "\n3\n4\n5\n0\n", 3,
                               std::string("Division by zero ") + kReportPattern + "\n"},
                    ReportCase{"ZeroByZero", "\n3\n4\n0\n0\n\n", 0,
                               std::string("Overflow ") + kReportPattern + "\n"},
                    ReportCase{"BreakAtTheMenu", "\n12{Break}x", 0, "\\*Break\\*\n"},
                    ReportCase{"BreakAtTheTitle", "{Break}", 3, "\\*Break\\*\n"},
                    ReportCase{"NoReportAtTheNormalEnd", "\n\n\n", 0, ""}),
    [](const testing::TestParamInfo<ReportCase>& p) { return p.param.name; });

TEST(HeadlessReport, DivisionByZeroOnTheScreen) {
  const ProgramRun run = Headless("\n3\n4\n5\n0\n", {"--dump-text"});
  ASSERT_EQ(run.status, 3) << Describe(run);
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 30u);
  // The line on standard error is the one the screen shows at row 16, from column 1.
  ASSERT_FALSE(run.err.empty());
  const std::string line = run.err.substr(0, run.err.size() - 1);
  EXPECT_EQ(TextAt(DumpRow(rows, 16), 1, line.size()), line);
  EXPECT_EQ(TextAt(DumpRow(rows, 18), 1, 31), "Hit any key to return to system");
  // Row 17 has no text: only the frame, as on row 19 below it.
  EXPECT_EQ(DumpRow(rows, 17), DumpRow(rows, 19));
}

// ---- {Dump} ----

TEST(HeadlessDumpKey, PrintsTheScreenWhereItStands) {
  const ProgramRun run = Headless("{Dump}\n{Dump}", {"--dump-text"});
  ASSERT_EQ(run.status, 3) << Describe(run);
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 90u);
  EXPECT_EQ(TextAt(DumpRow(rows, 8), 35, 11), "VGA Version");             // the title
  EXPECT_EQ(TextAt(DumpRow(rows, 30 + 13), 10, 16), "Please select yo");  // the main menu
  EXPECT_EQ(std::vector(rows.begin() + 30, rows.begin() + 60),            // and --dump-text at the
            std::vector(rows.begin() + 60, rows.end()));                  // end shows it again
}

TEST(HeadlessDumpKey, AfterTheProgramsEndShowsTheLastScreen) {
  const ProgramRun run = Headless("\n\n\n{Dump}{Dump}");
  ASSERT_EQ(run.status, 0) << Describe(run);
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 60u);
  EXPECT_EQ(TextAt(DumpRow(rows, 13), 12, 33), "Thank you for using this program.");
  EXPECT_EQ(std::vector(rows.begin(), rows.begin() + 30),
            std::vector(rows.begin() + 30, rows.end()));
}

TEST(HeadlessDumpKey, TypesNothing) {
  // With dumps between the keys the run goes exactly as without them.
  const ProgramRun with = Headless("{Dump}\n{Dump}4{Dump}\n2\n{Dump}10\n", {"--dump-text"});
  const ProgramRun without = Headless("\n4\n2\n10\n", {"--dump-text"});
  ASSERT_EQ(with.status, 3);
  const std::vector<std::string> rows = Lines(with.out);
  ASSERT_EQ(rows.size(), 150u);
  EXPECT_EQ(std::string(with.out, with.out.size() - without.out.size()), without.out);
}

// ---- Where the script comes from ----

TEST(HeadlessScriptSource, StandardInputFileAndOption) {
  ScratchDir dir;
  const std::string file = dir.File("tour.keys");
  std::ofstream(file) << "\n\n\n";
  const ProgramRun fromOption = Headless("\n\n\n");
  const ProgramRun fromFile = RunBinary({"--display=headless", "--keys-file=" + file});
  const ProgramRun fromDash = RunBinary({"--display=headless", "--keys-file=-"}, "\n\n\n");
  const ProgramRun fromStdin = RunBinary({"--display", "headless"}, "\n\n\n");
  for (const ProgramRun* run : {&fromOption, &fromFile, &fromDash, &fromStdin}) {
    EXPECT_EQ(run->status, 0) << Describe(*run);
    EXPECT_EQ(run->err, "");
  }
  // Only two Enters: the closing screen waits, the script is over.
  EXPECT_EQ(RunBinary({"--display=headless"}, "\n\n").status, 3);
}

// Far longer than the window a file is read through: 200000 keys at the main menu (the line
// takes 255, the others are refused with a beep), then Enter at the closing screen.
TEST(HeadlessScriptSource, ALongScriptRunsToItsEnd) {
  ScratchDir dir;
  const std::string file = dir.File("long.keys");
  const std::string keys = "\n" + std::string(200000, '1') + "\n\n";
  std::ofstream(file) << keys;
  const ProgramRun fromFile =
      RunBinary({"--display=headless", "--keys-file=" + file, "--dump-text"});
  const ProgramRun fromPipe = RunBinary({"--display=headless", "--dump-text"}, keys);
  for (const ProgramRun* run : {&fromFile, &fromPipe}) {
    ASSERT_EQ(run->status, 0) << Describe(*run);
    const std::vector<std::string> rows = Lines(run->out);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(TextAt(DumpRow(rows, 13), 12, 33), "Thank you for using this program.");
  }
  // One key fewer: the closing screen waits when the script is over.
  std::ofstream(file) << keys.substr(0, keys.size() - 1);
  EXPECT_EQ(RunBinary({"--display=headless", "--keys-file=" + file}).status, 3);
}

TEST(HeadlessScriptSource, AnErrorAtTheEndOfALongFileStopsItBeforeItRuns) {
  ScratchDir dir;
  const std::string file = dir.File("long.keys");
  std::ofstream(file) << "\n" + std::string(150000, '1') + "\n\n{Bogus}";
  const ProgramRun run = RunBinary({"--display=headless", "--keys-file=" + file, "--dump-text"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "quadrivox: key script (" + file + "), line 4, column 1: unknown key name {Bogus}\n");
}

// Names far longer than any key's, and than the window a file is read through: the same
// verdict from the option, a file and a pipe.
TEST(HeadlessScriptSource, EverySourceGivesTheSameVerdict) {
  ScratchDir dir;
  const std::string file = dir.File("long-name.keys");
  for (const std::string& script : {"{Code" + std::string(70000, ' ') + "65}\n\n\n",
                                    "\n{" + std::string(70000, 'x') + "}\n\n"}) {
    std::ofstream(file) << script;
    const ProgramRun fromOption = RunBinary({"--display=headless", "--keys=" + script});
    const ProgramRun fromFile = RunBinary({"--display=headless", "--keys-file=" + file});
    const ProgramRun fromPipe = RunBinary({"--display=headless"}, script);
    const auto verdict = [](const ProgramRun& run, const std::string& source) {
      std::string err = run.err;
      if (const std::size_t at = err.find(source); at != std::string::npos) {
        err.replace(at, source.size(), "SOURCE");
      }
      return std::to_string(run.status) + " " + err;
    };
    EXPECT_EQ(fromOption.status, 2) << Describe(fromOption);
    EXPECT_EQ(verdict(fromFile, file), verdict(fromOption, "--keys"));
    EXPECT_EQ(verdict(fromPipe, "standard input"), verdict(fromOption, "--keys"));
  }
}

TEST(HeadlessScriptSource, CrLfLineEndsAreEnter) {
  EXPECT_EQ(RunBinary({"--display=headless"}, "\r\n\r\n\r\n").status, 0);
}

// ---- Screenshots ----

struct ShotCase {
  const char* name;
  std::string keys;
};

class HeadlessScreenshot : public testing::TestWithParam<ShotCase> {};

TEST_P(HeadlessScreenshot, IsTheCanvasPixelForPixel) {
  ScratchDir dir;
  const std::string png = dir.File("shot.png");
  const ProgramRun run = Headless(GetParam().keys, {"--screenshot=" + png});
  InProcessRun here(GetParam().keys);
  ASSERT_EQ(run.status, here.outcome.status) << Describe(run);
  const test::PngPicture picture = test::ReadPng(png);
  ASSERT_TRUE(picture.ok) << picture.error;
  ASSERT_EQ(picture.width, 640u);
  ASSERT_EQ(picture.height, 480u);
  EXPECT_TRUE(picture.colourMapped);
  int wrong = 0;
  for (unsigned y = 0; y < 480; ++y) {
    for (unsigned x = 0; x < 640; ++x) {
      const Rgb& want = kPalette[here.screen().Pixel(static_cast<int>(x), static_cast<int>(y))];
      const std::uint8_t* got = picture.At(x, y);
      if (got[0] != want.r || got[1] != want.g || got[2] != want.b) {
        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  // The temporary file is gone: the picture is all that is left.
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.png"});
}

INSTANTIATE_TEST_SUITE_P(Table, HeadlessScreenshot,
                         testing::Values(ShotCase{"Title", ""}, ShotCase{"MainMenu", "\n"},
                                         ShotCase{"Report", "\n3\n4\n5\n0\n"},
                                         ShotCase{"ClosingAtTheEnd", "\n\n\n"},
                                         ShotCase{"Editing", "\n12{Left}{Ins}3"}),
                         [](const testing::TestParamInfo<ShotCase>& p) { return p.param.name; });

TEST(HeadlessScreenshotFile, ReplacesAnOldFile) {
  ScratchDir dir;
  const std::string png = dir.File("shot.png");
  std::ofstream(png) << "not a picture";
  const ProgramRun run = Headless("\n", {"--screenshot=" + png});
  EXPECT_EQ(run.status, 3) << Describe(run);
  EXPECT_TRUE(test::ReadPng(png).ok);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"shot.png"});
}

TEST(HeadlessScreenshotFile, GoesToStandardOutputThroughALink) {
  // A link like /dev/stdout, to standard output, a pipe here; made in a scratch directory so
  // that a program that replaced the link would not replace the system's own.
  ScratchDir dir;
  const std::string link = dir.File("stdout");
  ASSERT_EQ(symlink("/proc/self/fd/1", link.c_str()), 0);
  const ProgramRun run = Headless("\n\n\n", {"--screenshot=" + link});
  ASSERT_EQ(run.status, 0) << Describe(run);
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"stdout"});
  const std::string png = dir.File("out.png");
  std::ofstream(png, std::ios::binary) << run.out;
  EXPECT_TRUE(test::ReadPng(png).ok) << run.out.size() << " bytes";
}

TEST(HeadlessScreenshotFile, TheLastScreenWithAReport) {
  // The dump and the picture show the same screen, the one before the end.
  ScratchDir dir;
  const std::string png = dir.File("r.png");
  const ProgramRun run = Headless("\n3\n4\n5\n0\nx", {"--screenshot=" + png, "--dump-text"});
  ASSERT_EQ(run.status, 0) << Describe(run);
  const std::vector<std::string> rows = Lines(run.out);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(TextAt(DumpRow(rows, 16), 1, 16), "Division by zero");
  EXPECT_TRUE(test::ReadPng(png).ok);
}

// ---- The transcript ----

// The transcript lines of the title screen, before its prompt is answered, and of the main
// menu up to its prompt; the title rows come again with each framed screen, as they are drawn
// again.
const std::string kTitleRows =
    "                           Quadrivox\n"
    "                                  Version 1.02\n";
const std::string kTitleScreenLines =
    kTitleRows + "                                  VGA Version\n";
const std::string kMainMenuLines =
    kTitleRows +
    "         Please select your option now...\n"
    "         1. Calculate the area or volume of a geometric figure.\n"
    "         2. Make a miscellaneous geometric calculation.\n"
    "         3. Do simple math computations.\n"
    "         4. Do miscellaneous conVersions.\n"
    "         Any other key to exit.\n";

// A prompt's line as the transcript writes it, when the program begins to wait on it.
std::string Prompt(const std::string& row) {
  return "\u25B7" + row;
}

// A whole run, title to closing screen: every row the program finished, in order, the frame
// left out, and each prompt when the program begins to wait on it (then the row again once
// answered).
TEST(HeadlessTranscript, AWholeRunRowByRowWithThePrompts) {
  const ProgramRun run = Headless("\n9\n\n", {"--transcript=-"});
  ASSERT_EQ(run.status, 0) << Describe(run);
  const std::string title = "                        Press the enter key to continue...";
  const std::string menu = "         Enter your choice now?";
  const std::string exit = "                       Press the enter key to exit...";
  EXPECT_EQ(run.out, kTitleScreenLines + Prompt(title) + "\n" + title + "\n" + kMainMenuLines +
                         Prompt(menu) + "\n" + menu + " 9\n" + kTitleRows +
                         "           Thank you for using this program.\n" + Prompt(exit) + "\n" +
                         exit + "\n");
}

// {Dump} and the transcript on standard output come in the order they were made: the lines
// finished before a wait for a key, and its prompt, come before a dump at that wait.
TEST(HeadlessTranscript, AndDumpsInTheirOrder) {
  const ProgramRun run = Headless("{Dump}\n{Dump}", {"--transcript=-"});
  ASSERT_EQ(run.status, 3) << Describe(run);
  const std::string title = "                        Press the enter key to continue...";
  EXPECT_EQ(run.out, kTitleScreenLines + Prompt(title) + "\n" + Headless("", {"--dump-text"}).out +
                         title + "\n" + kMainMenuLines + Prompt("         Enter your choice now?") +
                         "\n" + Headless("\n", {"--dump-text"}).out);
}

struct TranscriptCase {
  const char* name;
  std::string keys;
  int status;
  std::vector<std::string> last;  // the last lines of the transcript
};

class HeadlessTranscriptEnd : public testing::TestWithParam<TranscriptCase> {};

TEST_P(HeadlessTranscriptEnd, IsWhatTheScreenShowedLast) {
  const TranscriptCase& c = GetParam();
  ScratchDir dir;
  const ProgramRun run = Headless(c.keys, {"--transcript=-"});
  ASSERT_EQ(run.status, c.status) << Describe(run);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_GE(lines.size(), c.last.size()) << run.out;
  EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(c.last.size()),
                                     lines.end()),
            c.last)
      << run.out;
  for (const std::string& line : lines) {
    // Frame glyphs are U+2580-U+259F (E2 96 80-9F); the prompt's mark is U+25B7 (E2 96 B7).
    EXPECT_EQ(std::regex_search(line, std::regex("\xE2\x96[\x80-\x9F]")), false)
        << "a frame glyph in: " << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << "a trailing blank in: " << line;
  }
  // The same lines in a file, and the run otherwise as without it.
  const std::string file = dir.File("run.txt");
  const ProgramRun toFile = Headless(c.keys, {"--transcript=" + file, "--dump-text"});
  EXPECT_EQ(toFile.status, c.status);
  EXPECT_EQ(test::ReadFile(file), run.out);
  EXPECT_EQ(toFile.out, Headless(c.keys, {"--dump-text"}).out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HeadlessTranscriptEnd,
    testing::Values(
        // The run stops at the return prompt, which is not finished: the result is last.
        TranscriptCase{"CylinderVolume",
                       "\n1\n2\n3\n1\n1\n",
                       3,
                       {Prompt("         What is the height of the cylinder?"),
                        "         What is the height of the cylinder? 1",
                        "         The area of the cylinder is 3.141592741012573",
                        Prompt("         Press the enter key to return to the main menu...")}},
        TranscriptCase{"Hypotenuse",
                       "\n2\n2\n3\n4\n",
                       3,
                       {"         What is the measure of one of the legs of the right triangle? 3",
                        Prompt("         What is the measure of the second leg of the right "
                               "triangle?"),
                        "         What is the measure of the second leg of the right triangle? 4",
                        "         The hypotenuse of the right triangle is 5",
                        Prompt("         Press the enter key to return to the main menu...")}},
        TranscriptCase{
            "Addition",
            "\n3\n1\n2\n3\n",
            3,
            {"         What is the first addend? 2", Prompt("         What is the second addend?"),
             "         What is the second addend? 3", "         2 + 3 = 5",
             Prompt("         Press the enter key to return to the main menu...")}},
        TranscriptCase{"Sine",
                       "\n3\n7\n1\n30\n",
                       3,
                       {"         What is the measure of the angle? 30",
                        "         The sine of a 30 \xC2\xB0 angle is .5000000126183913",
                        Prompt("         Press the enter key to return to the main menu...")}},
        TranscriptCase{"InchesToCentimeters",
                       "\n4\n2\n10\n",
                       3,
                       {"         How many inches do you want to convert into centimeters? 10",
                        "         There are 25.39999961853027 centimeters in 10 inches.",
                        Prompt("         Press the enter key to return to the main menu...")}},
        // The prompt comes again after "Redo from start", at column 1; the result line is
        // printed over the row "Redo from start" stood on, and that row is what is written.
        TranscriptCase{
            "RedoFromStart",
            "\n4\n2\nabc\n10\n",
            3,
            {"         How many inches do you want to convert into centimeters? abc",
             "Redo from start", Prompt("How many inches do you want to convert into centimeters?"),
             "How many inches do you want to convert into centimeters? 10",
             "Redo fromThere are 25.39999961853027 centimeters in 10 inches.",
             Prompt("         Press the enter key to return to the main menu...")}},
        TranscriptCase{"Overflow",
                       "\n4\n2\n1e999\n",
                       3,
                       {"         How many inches do you want to convert into centimeters? 1e999",
                        "Overflow", "Redo from start",
                        Prompt("How many inches do you want to convert into centimeters?")}},
        TranscriptCase{
            "RunTimeErrorReport",
            "\n3\n4\n5\n0\nx",
            0,
            {"         What is the divisor? 5", Prompt("         What is the dividend?"),
             "         What is the dividend? 0",
             "Division by zero in line No line number in module ZORVANT  at address "
             "0044:0017",
             Prompt("Hit any key to return to system"), "Hit any key to return to system"}},
        TranscriptCase{
            "Break",
            "\n12{Break}x",
            0,
            {"         Enter your choice now? 12*Break*", Prompt("Hit any key to return to system"),
             "Hit any key to return to system"}}),
    [](const testing::TestParamInfo<TranscriptCase>& p) { return p.param.name; });

// ---- The devices in this process ----

std::optional<KeyScript> Script(const std::string& text) {
  ScriptError error;
  return KeyScript::Parse(text, error);
}

TEST(HeadlessDevice, TakesAKeyOnlyWhenTheBufferIsEmpty) {
  std::ostringstream out;
  StreamDumpSink sink(out);
  ScriptedView device(MakeHeadlessView(), Script("ab"), sink);
  Screen screen;
  ASSERT_TRUE(device.EnterGraphics(screen));
  KeyBuffer keys;
  keys.Push(CharKey('x'));
  device.WaitForKey(keys);
  EXPECT_EQ(keys.Size(), 1u);
  keys.Pop();
  device.WaitForKey(keys);
  ASSERT_EQ(keys.Size(), 1u);
  EXPECT_EQ(keys.Pop(), CharKey('a'));
  keys.RequestBreak();
  device.WaitForKey(keys);  // a pending break is something to act on: nothing taken
  EXPECT_TRUE(keys.Empty());
  keys.ClearBreak();
  device.WaitForKey(keys);
  EXPECT_EQ(keys.Pop(), CharKey('b'));
  try {
    device.WaitForKey(keys);
    ADD_FAILURE() << "the script is over";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
}

TEST(HeadlessDevice, BreakAndDumpsOnTheWayToTheNextKey) {
  std::ostringstream out;
  StreamDumpSink sink(out);
  ScriptedView device(MakeHeadlessView(), Script("{Dump}{Dump}{Break}{Dump}"), sink);
  Screen screen;
  ASSERT_TRUE(device.EnterGraphics(screen));
  KeyBuffer keys;
  device.WaitForKey(keys);
  EXPECT_TRUE(keys.BreakRequested());
  EXPECT_TRUE(keys.Empty());
  EXPECT_EQ(out.str(), ScreenText(screen) + ScreenText(screen));
  device.DumpsAtEnd(screen);
  EXPECT_EQ(out.str(), ScreenText(screen) + ScreenText(screen) + ScreenText(screen));
}

// A script types into a real display first; then the display's own keyboard carries on.
TEST(ScriptedView, ScriptFirstThenTheKeyboard) {
  auto display = std::make_unique<test::FakeView>();
  test::FakeView* fake = display.get();
  fake->Type("\n\n");  // the person answers the main menu and the closing pause
  std::ostringstream out;
  StreamDumpSink dumps(out, true);
  ScriptedView device(std::move(display), Script("\n{Dump}"), dumps);
  Console console(device);
  const ProgramOutcome outcome = RunProgram(console, AllCalculatorGroups());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_TRUE(fake->script.empty());
  EXPECT_GE(fake->restores, 1);
  // The dump waited for the display to be given back, and shows the main menu.
  EXPECT_EQ(out.str(), "");
  dumps.Release();
  const std::vector<std::string> rows = Lines(out.str());
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(TextAt(DumpRow(rows, 13), 10, 32), "Please select your option now...");
  const std::string once = out.str();
  dumps.Release();
  EXPECT_EQ(out.str(), once);
}

}  // namespace
}  // namespace qv
