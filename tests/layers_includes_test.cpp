// The layers of src/ as the includes draw them: every #include of every source file is held
// against the rules below, and each one that runs against them is named with its file, line
// and rule.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
namespace {

namespace fs = std::filesystem;

// One rule: a file whose path (from src/) starts with `where` includes no file whose path
// starts with one of `forbidden`.
struct Rule {
  // A plain prefix, not always a folder: "program/program" takes in both program/program.h and
  // program/program.cpp. The closing slash of a folder matters, since "views/window" without it
  // would also match views/windows/.
  std::string_view where;
  // Held against the included file's resolved path from src/, so an entry is either a folder with
  // its slash or one header with its extension.
  std::vector<std::string_view> forbidden;
  std::string_view text;  // the rule as a failure states it
};

// Rules add up: a file is held to each rule whose `where` it starts with, so
// views/window/window_view.cpp answers to both "views/" and "views/window/". The narrower rules
// therefore list just what the wider one leaves open; a target forbidden by both would be reported
// twice.
const std::vector<Rule>& Rules() {
  // Built on the first call and kept until the program ends. The string_views point into string
  // literals, so they stay valid as long.
  static const std::vector<Rule> rules = {
      {"console/",
       {"shell/", "calculators/", "views/", "program/", "common/"},
       "console/ is the bottom layer: it includes nothing from shell/, calculators/, views/, "
       "program/ or common/"},
      {"shell/",
       {"calculators/", "views/", "program/", "common/"},
       "shell/ builds on console/ alone: it includes nothing from calculators/, views/, program/ "
       "or common/"},
      {"calculators/",
       {"views/", "program/", "common/"},
       "calculators/ build on shell/ and console/ alone: they include nothing from views/, "
       "program/ or common/"},
      {"common/",
       {"shell/", "calculators/", "views/", "program/"},
       "common/ holds small helpers of views and program: it includes nothing from shell/, "
       "calculators/, views/ or program/"},
      {"views/",
       {"shell/", "calculators/", "program/"},
       "a view shows the console and delivers its keys: it includes nothing from shell/, "
       "calculators/ or program/ (the program includes the views, never the other way)"},
      {"program/program",
       {"views/", "common/", "program/command_line.h", "program/key_script.h", "program/scripted.h",
        "program/transcript.h", "program/native_host.h"},
       "the run that the page shares with the native program includes no view, nothing of "
       "common/ and nothing of the native program (the page builds it alone)"},
      {"views/headless/",
       {"views/window/", "views/terminal/", "views/browser/", "views/windows/", "views/lines/"},
       "one view includes nothing of another view"},
      {"views/window/",
       {"views/headless/", "views/terminal/", "views/browser/", "views/windows/", "views/lines/"},
       "one view includes nothing of another view"},
      {"views/terminal/",
       {"views/headless/", "views/window/", "views/browser/", "views/windows/", "views/lines/"},
       "one view includes nothing of another view"},
      {"views/browser/",
       {"views/headless/", "views/window/", "views/terminal/", "views/windows/", "views/lines/"},
       "one view includes nothing of another view"},
      {"views/windows/",
       {"views/headless/", "views/terminal/", "views/browser/", "views/lines/"},
       "Windows' console and window share the window's layout rules (views/window/) and nothing "
       "of another view"},
      {"views/lines/",
       {"views/headless/", "views/window/", "views/browser/", "views/windows/console/",
        "views/windows/window/"},
       "the line view reads keys and gives the terminal back as the terminal view does "
       "(views/terminal/), reads a Windows console as Windows' views do (views/windows/ "
       "console_input.h), and includes nothing else of another view"},
      {"console/run_error",
       {"console/numbers/", "console/screen/", "console/input/", "console/console.h",
        "console/report.h", "console/view.h"},
       "the run-time errors are the base of every console library: they include nothing else "
       "of the console"},
      {"console/numbers/",
       {"console/screen/", "console/input/", "console/console.h", "console/report.h",
        "console/view.h"},
       "console/numbers/ includes nothing from console/screen/, console/input/ or the console "
       "top (console.h, report.h, view.h)"},
      {"console/screen/",
       {"console/numbers/", "console/input/", "console/console.h", "console/report.h",
        "console/view.h"},
       "console/screen/ includes nothing from console/numbers/, console/input/ or the console "
       "top (console.h, report.h, view.h)"},
  };
  return rules;
}

// The display and image libraries, by the names their headers are included with; only the
// views, the common helpers (PNG) and the two entry points may include them.
constexpr std::array<std::string_view, 13> kPlatformHeaderPrefixes = {
    "SDL.h",  "SDL_",   "SDL2/",      "curses.h",  "ncurses",  "term.h",     "png.h",
    "libpng", "zlib.h", "emscripten", "windows.h", "shlobj.h", "shellapi.h",
};
constexpr std::string_view kPlatformHeaderRule =
    "no SDL, curses, PNG, zlib, emscripten or Win32 header outside views/, common/, the entry "
    "points and the program's Windows and browser sources";

// A text shorter than the prefix is no match: substr cuts the count to what is there, and the
// shorter piece then compares unequal.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// `file` is the path from src/ with forward slashes. The entry points are compared whole, so a
// main.cpp inside a folder gains nothing. In program/ the ending decides, and it includes ".cpp":
// a header there named _windows.h is still held to the rule.
bool MayIncludePlatformHeaders(std::string_view file) {
  return StartsWith(file, "views/") || StartsWith(file, "common/") || file == "main.cpp" ||
         file == "main_browser.cpp" ||
         (StartsWith(file, "program/") &&
          (file.ends_with("_windows.cpp") || file.ends_with("_browser.cpp")));
}

// One #include line: the name between the quotes or angle brackets.
struct Include {
  // Kept as spelled, without its delimiters, in a string of its own, so it outlives the line it
  // was read from.
  std::string name;
  // Quoted names go on to the layer rules; names in angle brackets are held against the platform
  // headers alone.
  bool quoted = false;
};

// Looks at one line by itself and gives nullopt for anything but a complete #include. A line that
// starts with // fails at once, because its first character after the blanks is not '#'. What
// follows the closing delimiter is ignored.
std::optional<Include> ParseInclude(std::string_view line) {
  // Blanks are allowed before '#', after it and before the name. For `  #  include
  // "../input/keyboard.h"` i moves from 2 ('#') to 5 ("include") to 13 (the quote), and the 19
  // characters from 14 on are the name.
  std::size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '#') return std::nullopt;
  i = line.find_first_not_of(" \t", i + 1);
  // The npos test has to come first: substr throws when its start lies past the end of the line.
  if (i == std::string_view::npos || line.substr(i, 7) != "include") return std::nullopt;
  i = line.find_first_not_of(" \t", i + 7);
  // Also turns away a bare #include, one that names a macro, and longer words such as
  // include_next, where '_' follows the seven letters.
  if (i == std::string_view::npos || (line[i] != '"' && line[i] != '<')) return std::nullopt;
  const char close = line[i] == '"' ? '"' : '>';
  const std::size_t end = line.find(close, i + 1);
  if (end == std::string_view::npos) return std::nullopt;
  return Include{std::string(line.substr(i + 1, end - i - 1)), close == '"'};
}

// The path from src/ of a quoted include: beside the including file when it is there (the
// compiler looks there first) or when it is spelled relative to it, otherwise from src/.
std::string Resolve(const fs::path& srcRoot, std::string_view file, std::string_view name) {
  // The path is normalized as text, without asking the disk: "../../console.h" in
  // console/numbers/soft/mul.cpp becomes console/console.h.
  const fs::path beside = (fs::path(file).parent_path() / name).lexically_normal();
  // A name spelled with ./ or ../ is taken as relative even if no such file exists, so a mistyped
  // path is still judged by where it points. Other names need the disk: "console/input/keyboard.h"
  // in console/screen/screen.cpp would be console/screen/console/input/keyboard.h, and with no
  // file there it counts from src/.
  if (StartsWith(name, "./") || StartsWith(name, "../") || fs::exists(srcRoot / beside)) {
    return beside.generic_string();
  }
  // Normalized too, so that a detour such as console/../shell/shell.h is seen as shell/shell.h.
  // generic_string gives forward slashes on Windows as well, which the rules' prefixes rely on.
  return fs::path(name).lexically_normal().generic_string();
}

// The rules the include on `line` of `file` (both from src/) breaks, as failure messages.
std::vector<std::string> Violations(const fs::path& srcRoot, std::string_view file, int line,
                                    std::string_view text) {
  std::vector<std::string> found;
  const std::optional<Include> include = ParseInclude(text);
  if (!include) return found;
  // Reads `include` through the reference, so it may be called only after the nullopt return
  // above.
  const auto report = [&](std::string_view rule) {
    found.push_back("src/" + std::string(file) + ":" + std::to_string(line) + ": #include " +
                    (include->quoted ? '"' + include->name + '"' : '<' + include->name + '>') +
                    " breaks the rule: " + std::string(rule));
  };
  // Comes before the return for angle brackets because these headers count in either spelling. The
  // name is compared as written, not resolved: <ncursesw/curses.h> is caught by "ncurses".
  if (!MayIncludePlatformHeaders(file)) {
    for (std::string_view prefix : kPlatformHeaderPrefixes) {
      if (StartsWith(include->name, prefix)) {
        report(kPlatformHeaderRule);
        break;
      }
    }
  }
  if (!include->quoted) return found;
  const std::string target = Resolve(srcRoot, file, include->name);
  for (const Rule& rule : Rules()) {
    if (!StartsWith(file, rule.where)) continue;
    for (std::string_view forbidden : rule.forbidden) {
      if (StartsWith(target, forbidden)) {
        report(rule.text);
        // One message per rule, even if several of its prefixes fit the target.
        break;
      }
    }
  }
  return found;
}

// Has to be src/ itself, not the folder above it: the paths taken relative to it are compared with
// prefixes such as "console/".
const fs::path kSrc = QV_SOURCE_DIR;

TEST(Layers, NoIncludeInSrcRunsAgainstThem) {
  int files = 0;
  int includes = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSrc)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    // extension() gives the last part alone, so a template named like config.h.in arrives here as
    // ".in".
    if (ext != ".h" && ext != ".cpp" && ext != ".in") continue;
    const std::string file = entry.path().lexically_relative(kSrc).generic_string();
    ++files;
    std::ifstream in(entry.path());
    // A file that cannot be opened would read as one without includes, so the test stops here
    // instead of passing over it.
    ASSERT_TRUE(in) << "cannot read " << entry.path();
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
      if (ParseInclude(text)) ++includes;
      // ADD_FAILURE lets the loop go on, so one run lists all the includes that break a rule.
      for (const std::string& v : Violations(kSrc, file, line, text)) ADD_FAILURE() << v;
    }
  }
  // A wrong source folder would find nothing and pass.
  EXPECT_GT(files, 30) << kSrc;
  // Guards the parser as well: if ParseInclude recognized nothing, the files would still be
  // counted but no include would be checked.
  EXPECT_GT(includes, 100) << kSrc;
}

// A prefix that matches no path breaks nothing and reports nothing, so a renamed folder or header
// would silently switch its rule off. This test makes the rename fail until the rule follows.
TEST(Layers, EveryRuleNamesFoldersThatExist) {
  for (const Rule& rule : Rules()) {
    const fs::path where = kSrc / rule.where;
    // A `where` without a closing slash is the stem of a file, and its header stands for it:
    // "console/run_error" is looked up as console/run_error.h.
    const bool exists = rule.where.back() == '/' ? fs::is_directory(where)
                                                 : fs::exists(fs::path(where.string() + ".h"));
    EXPECT_TRUE(exists) << rule.where;
    for (std::string_view forbidden : rule.forbidden) {
      EXPECT_TRUE(fs::exists(kSrc / forbidden)) << rule.where << " forbids " << forbidden;
    }
  }
}

// The check itself, on lines that are not in the tree: what it must catch and what it must
// let pass.
TEST(Layers, TheCheckCatchesIncludesAgainstTheLayersHoweverSpelled) {
  // `file` need not exist, since only its path is used. The disk is asked solely whether a plainly
  // spelled name lies beside it.
  struct Case {
    const char* file;
    const char* line;
    const char* rule;  // a piece of the rule broken, or nullptr
  } cases[] = {
      {"console/screen/screen.cpp", "#include \"console/input/keyboard.h\"", "console/screen/"},
      {"console/screen/screen.cpp", "  #  include \"../input/keyboard.h\"", "console/screen/"},
      {"console/numbers/soft/mul.cpp", "#include \"../../console.h\"", "console/numbers/"},
      {"console/console.cpp", "#include \"shell/shell.h\"", "bottom layer"},
      {"console/input/line_input.cpp", "#include \"../../common/utf8.h\"", "bottom layer"},
      {"console/console.cpp", "#include \"views/views.h\"", "bottom layer"},
      {"shell/screens.cpp", "#include \"calculators/groups.h\"", "shell/ builds"},
      {"calculators/volumes.cpp", "#include \"views/views.h\"", "calculators/"},
      {"views/headless/headless_view.cpp", "#include \"shell/shell.h\"", "a view shows"},
      {"views/window/window_view.cpp", "#include \"program/scripted.h\"", "a view shows"},
      {"views/terminal/terminal_view.cpp", "#include \"../../program/key_script.h\"",
       "a view shows"},
      {"views/window/window_view.cpp", "#include \"views/terminal/terminal_codes.h\"",
       "another view"},
      {"common/png_writer.cpp", "#include \"program/command_line.h\"", "common/ holds"},
      {"program/program.cpp", "#include \"program/key_script.h\"", "the page shares"},
      {"program/program.h", "#include \"views/views.h\"", "the page shares"},
      {"console/run_error.cpp", "#include \"console/screen/screen.h\"", "base"},
      {"shell/frames.cpp", "#include <SDL.h>", "no SDL"},
      {"console/screen/screen.cpp", "#include <SDL2/SDL_events.h>", "no SDL"},
      {"calculators/areas.cpp", "#include <ncursesw/curses.h>", "no SDL"},
      {"console/report.cpp", "#include <png.h>", "no SDL"},
      {"console/console.cpp", "#include <emscripten/html5.h>", "no SDL"},
      {"shell/screens.cpp", "#include <windows.h>", "no SDL"},
      {"program/native_host.cpp", "#include <windows.h>", "no SDL"},
      {"program/same_file_windows.cpp", "#include <windows.h>", nullptr},
      {"views/windows/console/console_view.cpp", "#include \"views/terminal/terminal_codes.h\"",
       "Windows' console and window"},
      {"views/terminal/terminal_view.cpp", "#include \"views/windows/windows_keys.h\"",
       "another view"},
      {"views/lines/lines_view_windows.cpp", "#include \"views/windows/console/console_view.h\"",
       "the line view"},
      {"views/lines/lines_view_windows.cpp", "#include \"../windows/window/gdi.h\"",
       "the line view"},
      {"views/lines/lines_view_windows.cpp", "#include \"views/windows/console_input.h\"", nullptr},
      {"console/screen/screen.cpp", "#include \"console/screen/font.h\"", nullptr},
      {"console/screen/screen.cpp", "#include \"console/run_error.h\"", nullptr},
      {"console/input/line_input.cpp", "#include \"console/console.h\"", nullptr},
      {"shell/screens.cpp", "#include \"console/report.h\"", nullptr},
      {"views/window/window_view.cpp", "#include <SDL.h>", nullptr},
      {"views/window/window_view.cpp", "#include \"views/pc_keyboard.h\"", nullptr},
      {"views/windows/window/gdi_window_view.cpp", "#include \"views/window/window_layout.h\"",
       nullptr},
      {"views/windows/console/console_view.cpp", "#include <windows.h>", nullptr},
      {"common/png_zlib.cpp", "#include <zlib.h>", nullptr},
      {"program/scripted.cpp", "#include \"views/views.h\"", nullptr},
      {"main.cpp", "#include \"calculators/groups.h\"", nullptr},
      {"main_browser.cpp", "#include <emscripten.h>", nullptr},
      {"console/console.cpp", "// #include \"shell/shell.h\"", nullptr},
      {"console/console.cpp", "#include <string>", nullptr},
  };
  for (const Case& c : cases) {
    // The 7 is an arbitrary line number; the message is expected to carry it below.
    const std::vector<std::string> found = Violations(kSrc, c.file, 7, c.line);
    if (c.rule == nullptr) {
      // front() is evaluated only when the expectation fails, which means that `found` has an
      // element; on an empty vector it would be undefined.
      EXPECT_TRUE(found.empty()) << c.file << ": " << c.line << " -> " << found.front();
      continue;
    }
    // ASSERT, because found[0] is read next. Exactly one message is wanted, which also shows that
    // no second rule reports the same include.
    ASSERT_EQ(found.size(), 1u) << c.file << ": " << c.line;
    // rfind from position 0 can match only at the start, so this checks how the message begins,
    // for example "src/console/console.cpp:7: #include ".
    EXPECT_EQ(found[0].rfind("src/" + std::string(c.file) + ":7: #include ", 0), 0u) << found[0];
    EXPECT_NE(found[0].find(c.rule), std::string::npos) << found[0];
  }
}

}  // namespace
}  // namespace qv
