// The terminal view end to end: the program runs in a detached tmux pane, keys are typed into
// the pane, and what the pane shows must be what a headless run of the same keys dumps. The
// terminal modes (stty -a) must come back exactly, at the normal end and after signals.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "end_to_end.h"
#include "scratch_dir.h"

namespace {

using namespace std::chrono_literals;
using qv::test::OnPath;
using qv::test::ReadFile;

std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

// Runs a shell command; its standard output, and its exit status in `status`.
std::string Shell(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int rc = pclose(pipe);
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
  return qv::test::WaitUntil(done, limit);
}

// What a headless run of the same key script shows when the script runs out.
std::string HeadlessDump(const std::string& keys) {
  return Shell(Quote(QV_BINARY) + " --display=headless --dump-text --keys=" + Quote(keys));
}

// A tmux server of its own (its own socket, no configuration file) with one pane running the
// program under views_terminal_pane.sh, with the environment assignments `environment`.
class Pane {
 public:
  Pane(int width, int height, const std::string& environment = "TERM=tmux-256color",
       const std::string& arguments = "") {
    char pattern[] = "/tmp/qv-tmux-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) dir_ = made;
    tmux_ = "LC_ALL=C.UTF-8 tmux -S " + Quote(dir_ + "/socket") + " -f /dev/null ";
    const std::string script = std::string(QV_TEST_DATA_DIR) + "/../views_terminal_pane.sh";
    const std::string command = "sh " + Quote(script) + " " + Quote(dir_) + " " + Quote(QV_BINARY) +
                                " --display=terminal " + arguments;
    Shell(tmux_ + "new-session -d -s qv -x " + std::to_string(width) + " -y " +
          std::to_string(height) + " " + Quote(environment + " exec " + command) +
          " \\; set-option -g status off \\; set-option -g default-terminal tmux-256color" +
          " \\; pipe-pane -o -t qv " + Quote("cat >>" + Quote(dir_ + "/output")));
  }
  ~Pane() {
    Shell(tmux_ + "kill-server 2>/dev/null");
    Shell("rm -rf " + Quote(dir_));
  }

  std::string Capture() const { return Shell(tmux_ + "capture-pane -p -t qv"); }
  std::string Format(const std::string& format) const {
    std::string out = Shell(tmux_ + "display-message -p -t qv " + Quote(format));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  void Type(const std::string& text) const { Shell(tmux_ + "send-keys -t qv -l " + Quote(text)); }
  void Press(const std::string& key) const { Shell(tmux_ + "send-keys -t qv " + key); }
  void Resize(int width, int height) const {
    Shell(tmux_ + "resize-window -t qv -x " + std::to_string(width) + " -y " +
          std::to_string(height));
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string File(const std::string& name) const { return ReadFile(Path(name)); }
  bool Has(const std::string& name) const { return Exists(dir_ + "/" + name); }
  pid_t ProgramPid() const { return static_cast<pid_t>(std::atol(File("pid").c_str())); }
  bool WaitForExit() const {
    return WaitUntil([this] { return Has("status"); });
  }
  int ExitStatus() const { return std::atoi(File("status").c_str()); }

 private:
  std::string dir_;
  std::string tmux_;
};

class TerminalView : public testing::Test {
 protected:
  void SetUp() override {
    // CI installs tmux (tools/install-deps); only a machine without it skips, and says why.
    if (!OnPath("tmux")) GTEST_SKIP() << "tmux is not installed: the terminal view is not tested";
  }

  // Waits until the pane shows what a headless run of `keys` dumps, then compares.
  static void ExpectShows(const Pane& pane, const std::string& keys) {
    const std::string expected = HeadlessDump(keys);
    ASSERT_FALSE(expected.empty()) << "the headless run printed nothing for " << keys;
    std::string shown;
    WaitUntil([&] { return (shown = pane.Capture()) == expected; });
    EXPECT_EQ(shown, expected) << "after the keys " << testing::PrintToString(keys);
  }

  // The terminal's cursor stands at the editor's mark: text row and column, counted from 1.
  static void ExpectCursorAt(const Pane& pane, int row, int column) {
    EXPECT_EQ(pane.Format("#{cursor_flag} #{cursor_y} #{cursor_x}"),
              "1 " + std::to_string(row - 1) + " " + std::to_string(column - 1));
  }

  // After a resize, the sizes stty shows are the pane's new ones; the modes are the same.
  static void ExpectTerminalGivenBack(const Pane& pane, bool resized = false) {
    const auto modes = [resized](std::string stty) {
      return resized ? std::regex_replace(stty, std::regex("rows [0-9]+; columns [0-9]+;"), "")
                     : stty;
    };
    EXPECT_EQ(modes(pane.File("after")), modes(pane.File("before")));
    EXPECT_EQ(pane.Format("#{alternate_on}"), "0");
    EXPECT_EQ(pane.Format("#{cursor_flag}"), "1");
    // The last cursor style written is the style's default form: the terminal's own shape
    // (the entry's reset, CSI 2 SP q, would be a steady block).
    std::string last;
    WaitUntil([&] { return (last = LastCursorStyle(pane.File("output"))) == "\x1b[0 q"; }, 2s);
    EXPECT_EQ(last, "\x1b[0 q");
  }

  // The last DECSCUSR sequence (CSI n SP q) in `bytes`.
  static std::string LastCursorStyle(const std::string& bytes) {
    std::string last;
    const std::regex style("\x1b\\[[0-9]* q");
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), style);
         it != std::sregex_iterator(); ++it) {
      last = it->str();
    }
    return last;
  }
};

TEST_F(TerminalView, ShowsWhatTheHeadlessDumpShowsFromTitleToClosingScreen) {
  Pane pane(80, 30);
  // Title: the pause prompt at row 28, column 25, the cursor after its 34 characters.
  ExpectShows(pane, "");
  ExpectCursorAt(pane, 28, 59);

  pane.Press("Enter");
  ExpectShows(pane, "\n");
  ExpectCursorAt(pane, 26, 33);  // after "Enter your choice now? "

  pane.Type("4");
  ExpectShows(pane, "\n4");
  ExpectCursorAt(pane, 26, 34);
  pane.Press("Enter");
  ExpectShows(pane, "\n4\n");
  pane.Type("2");
  pane.Press("Enter");
  pane.Type("10");
  pane.Press("Enter");
  ExpectShows(pane, "\n4\n2\n10\n");  // the result line, and the return prompt

  // Editing keys through terminfo: Home, Ins, then a digit inserted in front.
  pane.Press("Enter");
  ExpectShows(pane, "\n4\n2\n10\n\n");
  pane.Type("98");
  pane.Press("Home");
  pane.Press("IC");
  pane.Type("7");
  pane.Press("C-Right");  // Ctrl+Right: to the end of the one word
  ExpectShows(pane, "\n4\n2\n10\n\n98{Home}{Ins}7{Ctrl+Right}");
  ExpectCursorAt(pane, 26, 36);
  pane.Press("Enter");
  // "798" is no key of the main menu: the closing screen, its prompt at row 28, column 24.
  ExpectShows(pane, "\n4\n2\n10\n\n98{Home}{Ins}7{Ctrl+Right}\n");
  ExpectCursorAt(pane, 28, 54);

  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
}

TEST_F(TerminalView, CtrlCAtAPromptIsTheEditorsBreak) {
  Pane pane(80, 30);
  ExpectShows(pane, "");
  pane.Press("Enter");
  ExpectShows(pane, "\n");
  pane.Type("12");
  pane.Press("Left");
  pane.Press("Left");
  pane.Press("C-c");  // the cursor goes to the end of "12" before "*Break*"
  ExpectShows(pane, "\n12{Left}{Left}{Ctrl+C}");
  // Any key ends the exit pause; keys during its short wait do not count, so keep pressing.
  ASSERT_TRUE(WaitUntil([&] {
    pane.Type("x");
    return pane.Has("status");
  })) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
}

TEST_F(TerminalView, InterruptSignalIsABreakRequest) {
  Pane pane(80, 30);
  ExpectShows(pane, "");
  ASSERT_EQ(kill(pane.ProgramPid(), SIGINT), 0);
  ExpectShows(pane, "{Break}");
  ASSERT_TRUE(WaitUntil([&] {
    pane.Press("Enter");
    return pane.Has("status");
  })) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
}

TEST_F(TerminalView, EverySignalThatEndsTheProgramGivesTheTerminalBack) {
  // Crashes too: the program dies by the signal it was sent, after giving the terminal back.
  const std::pair<int, const char*> signals[] = {
      {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"},   {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"},
      {SIGUSR2, "SIGUSR2"}, {SIGALRM, "SIGALRM"}, {SIGPIPE, "SIGPIPE"}, {SIGSEGV, "SIGSEGV"},
      {SIGBUS, "SIGBUS"},   {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},   {SIGABRT, "SIGABRT"},
  };
  for (const auto& [signal, name] : signals) {
    SCOPED_TRACE(name);
    Pane pane(80, 30);
    ExpectShows(pane, "");
    pane.Press("Enter");
    ExpectShows(pane, "\n");
    pane.Type("3");  // at a prompt, in the middle of a line
    ExpectShows(pane, "\n3");
    ASSERT_EQ(kill(pane.ProgramPid(), signal), 0);
    ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
    EXPECT_EQ(pane.ExitStatus(), 128 + signal);
    ExpectTerminalGivenBack(pane);
  }
}

TEST_F(TerminalView, ALongRestoreTextIsWrittenWhole) {
  // The terminal's own type, with an attribute reset of more than a thousand bytes before the
  // strings that leave the alternate screen and show the cursor again.
  qv::test::ScratchDir terminfo;
  std::string reset = "\\E(B";
  for (int i = 0; i < 400; ++i) reset += "\\E[m";
  ASSERT_TRUE(qv::test::CompileTerminfo(
      terminfo.path(),
      "qv-long-reset|long attribute reset,\n  sgr0=" + reset + ", use=tmux-256color,\n"));
  Pane pane(80, 30, "TERMINFO=" + Quote(terminfo.path()) + " TERM=qv-long-reset");
  ExpectShows(pane, "");
  pane.Press("Enter");
  ExpectShows(pane, "\n");
  ASSERT_EQ(kill(pane.ProgramPid(), SIGTERM), 0);
  ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 128 + SIGTERM);
  ExpectTerminalGivenBack(pane);
}

// Whether `bytes` hold an SGR sequence that sets or resets a colour (30-49, 90-107, 38 and 48
// with their forms).
bool HasColourSequence(const std::string& bytes) {
  const std::regex sgr("\x1b\\[([0-9;:]*)m");
  for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr);
       it != std::sregex_iterator(); ++it) {
    std::istringstream parameters((*it)[1].str());
    for (std::string p; std::getline(parameters, p, ';');) {
      const int n = std::atoi(p.c_str());
      if ((n >= 30 && n <= 49) || (n >= 90 && n <= 107)) return true;
    }
  }
  return false;
}

TEST_F(TerminalView, NoColourSetAndNotEmptyMeansNoColourSequences) {
  const struct {
    const char* environment;
    bool colours;
  } cases[] = {
      {"NO_COLOR=1", false},
      {"NO_COLOR=", true},  // empty: as if not set
      {"", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment);
    Pane pane(80, 30, std::string("TERM=tmux-256color ") + c.environment);
    // The frame as block characters, the text as it is: the same cells either way.
    ExpectShows(pane, "");
    pane.Press("Enter");
    pane.Type("4");
    pane.Press("Enter");
    pane.Type("2");
    pane.Press("Enter");
    pane.Type("10");
    pane.Press("Enter");
    ExpectShows(pane, "\n4\n2\n10\n");
    pane.Press("Enter");
    pane.Type("9");
    pane.Press("Enter");
    pane.Press("Enter");
    ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
    EXPECT_EQ(pane.ExitStatus(), 0);
    ExpectTerminalGivenBack(pane);
    EXPECT_EQ(HasColourSequence(pane.File("output")), c.colours);
  }
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// In 24 lines: the 23 rows up to the text cursor's (from the first row on, when it is higher
// up), and in the one line left, a mark that says which rows are hidden; it stands above the
// rows when rows above are hidden, else below them.
TEST_F(TerminalView, TwentyFourLinesShowWhatWasJustWrittenFromTitleToReturnPrompt) {
  Pane pane(80, 24);
  struct Step {
    std::function<void()> type;
    std::string keys;  // the same keys for a headless run
    int cursorRow;     // where the text cursor stands afterwards
    int cursorColumn;
    int firstRow;         // the first row in view
    std::string mark;     // what the mark says
    std::string written;  // the question, answer or result that must be in view
  };
  const std::vector<Step> steps = {
      {[] {}, "", 28, 59, 6, "rows 1-5 above, rows 29-30 below hidden",
       "Press the enter key to continue..."},
      {[&] { pane.Press("Enter"); }, "\n", 26, 33, 4, "rows 1-3 above, rows 27-30 below hidden",
       "Enter your choice now?"},
      {[&] {
         pane.Type("4");
         pane.Press("Enter");
       },
       "\n4\n", 26, 35, 4, "rows 1-3 above, rows 27-30 below hidden", "Which one do you choose?"},
      {[&] {
         pane.Type("2");
         pane.Press("Enter");
       },
       "\n4\n2\n", 13, 67, 1, "rows 24-30 below hidden",
       "How many inches do you want to convert into centimeters?"},
      {[&] { pane.Type("10"); }, "\n4\n2\n10", 13, 69, 1, "rows 24-30 below hidden",
       "How many inches do you want to convert into centimeters? 10"},
      {[&] { pane.Press("Enter"); }, "\n4\n2\n10\n", 26, 59, 4,
       "rows 1-3 above, rows 27-30 below hidden",
       "There are 25.39999961853027 centimeters in 10 inches."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::PrintToString(step.keys));
    step.type();
    const std::vector<std::string> dump = LinesOf(HeadlessDump(step.keys));
    ASSERT_EQ(dump.size(), 30u);
    const int markLine = step.firstRow > 1 ? 0 : 23;
    std::vector<std::string> expected;
    for (int row = step.firstRow; row < step.firstRow + 23; ++row)
      expected.push_back(dump[row - 1]);
    expected.insert(expected.begin() + markLine, "");
    std::vector<std::string> shown;
    const auto matches = [&] {
      shown = LinesOf(pane.Capture());
      if (shown.size() != 24 || shown[markLine].find(step.mark) == std::string::npos) return false;
      shown[markLine].clear();
      return shown == expected;
    };
    EXPECT_TRUE(WaitUntil(matches)) << pane.Capture();
    EXPECT_NE(pane.Capture().find(step.written), std::string::npos) << pane.Capture();
    ExpectCursorAt(pane, step.cursorRow - step.firstRow + 1 + (markLine == 0 ? 1 : 0),
                   step.cursorColumn);
  }
  // The question and its answer are still in view with the result.
  EXPECT_NE(pane.Capture().find("How many inches do you want to convert into centimeters? 10"),
            std::string::npos);
  pane.Press("Enter");
  pane.Type("9");
  pane.Press("Enter");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
}

// Below 80 x 24 the notice is all there is, and typed keys wait: these would end the program
// (title, main menu, closing screen), and do so only once the pane is enlarged. The transcript
// shows how far the program got.
TEST_F(TerminalView, KeysTypedIntoATooSmallPaneWaitUntilItIsEnlarged) {
  qv::test::ScratchDir dir;
  const std::string transcript = dir.File("transcript.txt");
  Pane pane(70, 20, "TERM=tmux-256color", "--transcript=" + Quote(transcript));
  EXPECT_TRUE(WaitUntil([&] { return pane.Capture().find("keys wait") != std::string::npos; }))
      << pane.Capture();
  // The title's rows and its prompt are written at its first wait for a key.
  const std::string title =
      "                           Quadrivox\n"
      "                                  Version 1.02\n"
      "                                  VGA Version\n"
      "\u25B7                        Press the enter key to continue...\n";
  EXPECT_TRUE(WaitUntil([&] { return ReadFile(transcript) == title; })) << ReadFile(transcript);
  pane.Press("Enter");
  pane.Type("9");
  pane.Press("Enter");
  pane.Press("Enter");
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(pane.Has("status")) << "the keys acted unseen";
  EXPECT_EQ(ReadFile(transcript), title);
  EXPECT_NE(pane.Capture().find("keys wait"), std::string::npos) << pane.Capture();

  pane.Resize(80, 24);
  ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane, true);
  EXPECT_NE(ReadFile(transcript).find("         Enter your choice now? 9\n"), std::string::npos)
      << ReadFile(transcript);
}

// A break breaks at any size: Ctrl+C drops the keys held before it and ends the program with
// its report; the signal ends the exit pause.
TEST_F(TerminalView, ABreakBreaksInATooSmallPane) {
  qv::test::ScratchDir dir;
  const std::string transcript = dir.File("transcript.txt");
  Pane pane(70, 20, "TERM=tmux-256color", "--transcript=" + Quote(transcript));
  EXPECT_TRUE(WaitUntil([&] { return pane.Capture().find("keys wait") != std::string::npos; }))
      << pane.Capture();
  pane.Type("12");
  pane.Press("C-c");
  ASSERT_TRUE(WaitUntil([&] {
    if (pane.Has("status")) return true;
    kill(pane.ProgramPid(), SIGINT);
    return false;
  })) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 0);
  ExpectTerminalGivenBack(pane);
  const std::string lines = ReadFile(transcript);
  EXPECT_NE(lines.find("                        Press the enter key to continue...*Break*\n"
                       "\u25B7Hit any key to return to system\n"
                       "Hit any key to return to system\n"),
            std::string::npos)
      << lines;
}

// A transcript into a pipe whose reader has left: the run goes on, and ends with the one line
// and status 2 once the terminal is given back, not by SIGPIPE.
TEST_F(TerminalView, ATranscriptWhoseReaderLeftIsAnErrorAtTheEnd) {
  qv::test::ScratchDir dir;
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Shell("head -n1 " + Quote(fifo) + " >" + Quote(dir.File("first")) + " &");
  Pane pane(80, 30, "TERM=tmux-256color", "--transcript=" + Quote(fifo));
  ExpectShows(pane, "");
  // The title's rows went at its first wait; head took the first and left.
  ASSERT_TRUE(WaitUntil([&] { return !ReadFile(dir.File("first")).empty(); }));
  EXPECT_EQ(ReadFile(dir.File("first")), "                           Quadrivox\n");
  pane.Press("Enter");
  ExpectShows(pane, "\n");
  pane.Type("9");
  pane.Press("Enter");
  pane.Press("Enter");
  ASSERT_TRUE(pane.WaitForExit()) << pane.Capture();
  EXPECT_EQ(pane.ExitStatus(), 2);
  ExpectTerminalGivenBack(pane);
  EXPECT_NE(pane.Capture().find("quadrivox: cannot write the transcript " + fifo),
            std::string::npos)
      << pane.Capture();
}

TEST_F(TerminalView, TooSmallTerminalShowsOneCentredLineUntilResized) {
  Pane pane(60, 20);
  std::vector<std::string> rows;
  WaitUntil([&] {
    rows.clear();
    std::istringstream in(pane.Capture());
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    return rows.size() == 20 && rows[10].find("80 x 24") != std::string::npos;
  });
  ASSERT_EQ(rows.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    if (i == 10) continue;
    EXPECT_EQ(rows[i], "") << "row " << i;
  }
  const std::string& line = rows[10];
  const std::size_t indent = line.find_first_not_of(' ');
  ASSERT_NE(indent, std::string::npos);
  const std::size_t length = line.size() - indent;
  EXPECT_LE(length, 60u);
  EXPECT_EQ(indent, (60 - length) / 2) << line;
  EXPECT_NE(line.find("60 x 20"), std::string::npos) << line;

  pane.Resize(80, 30);
  ExpectShows(pane, "");
  pane.Press("Enter");
  ExpectShows(pane, "\n");
}

// The headless dump placed in a larger terminal: the grid is centred, so every text row is
// shifted down and right (trailing blanks are trimmed by the capture, as in the dump).
std::string Centred(const std::string& dump, int width, int height) {
  std::vector<std::string> rows;
  std::istringstream in(dump);
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  const int top = (height - static_cast<int>(rows.size())) / 2;
  const std::string indent(static_cast<std::size_t>((width - 80) / 2), ' ');
  std::string out;
  for (int i = 0; i < height; ++i) {
    const int row = i - top;
    if (row >= 0 && row < static_cast<int>(rows.size()) && !rows[row].empty()) {
      out += indent + rows[row];
    }
    out += '\n';
  }
  return out;
}

TEST_F(TerminalView, ResizingWhileTypingRedrawsTheWholeGridAndKeepsTheLine) {
  Pane pane(80, 30);
  ExpectShows(pane, "");
  pane.Press("Enter");
  ExpectShows(pane, "\n");
  pane.Type("12");
  ExpectShows(pane, "\n12");

  // Larger: the same grid, centred, the cursor still at the end of the line.
  pane.Resize(100, 40);
  const std::string expected = Centred(HeadlessDump("\n12"), 100, 40);
  std::string shown;
  WaitUntil([&] { return (shown = pane.Capture()) == expected; });
  EXPECT_EQ(shown, expected);
  ExpectCursorAt(pane, 26 + 5, 35 + 10);

  // Typing goes on in the larger terminal.
  pane.Type("3");
  const std::string typed = Centred(HeadlessDump("\n123"), 100, 40);
  WaitUntil([&] { return (shown = pane.Capture()) == typed; });
  EXPECT_EQ(shown, typed);
  ExpectCursorAt(pane, 26 + 5, 36 + 10);

  // Too small: only the message; keys typed meanwhile reach the editor once it is enlarged.
  pane.Resize(60, 20);
  EXPECT_TRUE(WaitUntil([&] { return pane.Capture().find("60 x 20") != std::string::npos; }))
      << pane.Capture();
  pane.Type("4");
  pane.Press("Left");

  // Back to 80 x 30: everything drawn again, nothing left of the message.
  pane.Resize(80, 30);
  ExpectShows(pane, "\n1234{Left}");
  ExpectCursorAt(pane, 26, 36);
  pane.Press("Enter");
  ExpectShows(pane, "\n1234{Left}\n");
}

}  // namespace
