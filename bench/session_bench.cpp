// Whole runs of the program through the headless display: from the start to the first drawn
// title screen (in this process, and as a fresh process of the built program), a tour of all 45
// calculations in one run (with the time per calculation screen as a counter), and each
// calculation reached on its own from the title screen.
//
// Every run is checked before it is timed: the tour must show each calculation's result with
// the return prompt under it, and every run must end with the status it should.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculators/groups.h"
#include "console/console.h"
#include "console/numbers/extended.h"
#include "console/screen/screen_text.h"
#include "program/key_script.h"
#include "program/scripted.h"
#include "shell/shell.h"
#include "views/views.h"

extern char** environ;

namespace {

// The menu answers that lead from the main menu to a calculation, and how many numbers it asks.
struct Calculation {
  const char* name;
  const char* answers;  // one answer per line
  int inputs;
};

constexpr Calculation kCalculations[] = {
    {"CubeVolume", "1\n2\n1\n", 1},
    {"RectangularSolidVolume", "1\n2\n2\n", 3},
    {"CylinderVolume", "1\n2\n3\n", 2},
    {"PyramidVolume", "1\n2\n4\n", 2},
    {"ConeVolume", "1\n2\n5\n", 2},
    {"SphereVolume", "1\n2\n6\n", 1},
    {"CircleArea", "1\n1\n1\n", 1},
    {"CubeSurfaceArea", "1\n1\n2\n", 1},
    {"CylinderSurfaceArea", "1\n1\n3\n", 2},
    {"ParallelogramArea", "1\n1\n4\n", 2},
    {"RectangleArea", "1\n1\n5\n", 2},
    {"RhombusArea", "1\n1\n6\n", 2},
    {"SquareArea", "1\n1\n7\n", 1},
    {"TrapezoidArea", "1\n1\n8\n", 3},
    {"TriangleArea", "1\n1\n9\n", 2},
    {"SphereSurfaceArea", "1\n1\n10\n", 1},
    {"MissingAngle", "2\n1\n", 2},
    {"Hypotenuse", "2\n2\n", 2},
    {"PythagoreanTripleTest", "2\n3\n", 3},
    {"SquareDiagonal", "2\n4\n", 1},
    {"EquilateralTriangleAltitude", "2\n5\n", 1},
    {"CircleCircumference", "2\n6\n", 1},
    {"AdditionCalc", "3\n1\n", 2},
    {"SubtractionCalc", "3\n2\n", 2},
    {"MultiplicationCalc", "3\n3\n", 2},
    {"DivisionCalc", "3\n4\n", 2},
    {"SquareRootCalc", "3\n5\n", 1},
    {"PercentageCalc", "3\n6\n", 2},
    {"SineCalc", "3\n7\n1\n", 1},
    {"CosineCalc", "3\n7\n2\n", 1},
    {"TangentCalc", "3\n7\n3\n", 1},
    {"FahrenheitToCelsius", "4\n1\n", 1},
    {"InchesToCentimeters", "4\n2\n", 1},
    {"InchesToFeet", "4\n3\n", 1},
    {"FeetToMeters", "4\n4\n", 1},
    {"FeetToMiles", "4\n5\n", 1},
    {"YardsToMiles", "4\n6\n", 1},
    {"MetersToMiles", "4\n7\n", 1},
    {"CelsiusToFahrenheit", "4\n8\n", 1},
    {"CentimetersToInches", "4\n9\n", 1},
    {"FeetToInches", "4\n10\n", 1},
    {"MetersToFeet", "4\n11\n", 1},
    {"MilesToFeet", "4\n12\n", 1},
    {"MilesToYards", "4\n13\n", 1},
    {"MilesToMeters", "4\n14\n", 1},
};
constexpr int kCalculationCount = sizeof kCalculations / sizeof kCalculations[0];
static_assert(kCalculationCount == 45);

// Numbers that every calculation takes without a run-time error.
constexpr std::string_view kInputs[] = {"3\n", "4\n", "5\n"};

// The keys from the main menu to a calculation's result, with `mark` where the result shows.
std::string CalculationKeys(const Calculation& c, std::string_view mark = {}) {
  std::string keys = c.answers;
  for (int i = 0; i < c.inputs; ++i) keys += kInputs[i];
  keys += mark;
  return keys;
}

// Title, every calculation with Enter at its return prompt, then the closing screen and Enter.
std::string TourScript(std::string_view mark = {}) {
  std::string keys = "\n";
  for (const Calculation& c : kCalculations) keys += CalculationKeys(c, mark) + "\n";
  return keys + "9\n\n";
}

// `count` keys: the tour's calculations again and again while a whole round fits, visits of the
// cube volume, blanks typed into the main menu's answer, and the closing screen.
std::string KeysScript(std::size_t count) {
  const std::string end = "9\n\n";
  std::string round;
  for (const Calculation& c : kCalculations) round += CalculationKeys(c) + "\n";
  const std::string cube = CalculationKeys(kCalculations[0]) + "\n";
  std::string keys = "\n";
  while (keys.size() + round.size() + end.size() <= count) keys += round;
  while (keys.size() + cube.size() + end.size() <= count) keys += cube;
  keys.append(count - end.size() - keys.size(), ' ');
  return keys + end;
}

// 10^6 keys of the above.
std::string MillionKeyScript() {
  return KeysScript(1000000);
}

class CountingDumps : public qv::DumpSink {
 public:
  int dumps = 0;
  int results = 0;  // dumps with the return prompt on row 26
  void Dump(const qv::Screen& screen) override {
    ++dumps;
    const std::string text = qv::ScreenText(screen);
    std::size_t start = 0;
    for (int row = 1; row < 26; ++row) start = text.find('\n', start) + 1;
    const std::string row26 = text.substr(start, text.find('\n', start) - start);
    if (row26.find("Press the enter key to return to the main menu...") != std::string::npos) {
      ++results;
    }
  }
};

class NoDumps : public qv::DumpSink {
 public:
  void Dump(const qv::Screen&) override {}
};

qv::ProgramOutcome Run(const std::string& script, qv::DumpSink& dumps) {
  qv::ScriptError error;
  std::optional<qv::KeyScript> keys = qv::KeyScript::Parse(script, error);
  if (!keys) {
    std::fprintf(stderr, "session bench: bad script: %s\n", error.Message().c_str());
    std::abort();
  }
  qv::ScriptedView device(qv::MakeHeadlessView(), std::move(*keys), dumps);
  qv::Console console(device);
  return qv::RunProgram(console, qv::AllCalculatorGroups());
}

bool Ready(benchmark::State& state) {
  static const bool ready = qv::fp::Initialise();
  if (!ready) state.SkipWithError("the arithmetic unit cannot be set up");
  return ready;
}

// From nothing to the title screen drawn and waiting for its key: the script is empty, so the
// run ends there (status 3).
void BM_StartToTitle(benchmark::State& state) {
  if (!Ready(state)) return;
  NoDumps dumps;
  for (auto _ : state) {
    qv::ProgramOutcome outcome = Run("", dumps);
    if (outcome.status != 3) {
      state.SkipWithError("the run did not stop at the title screen");
      break;
    }
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_StartToTitle)->Unit(benchmark::kMicrosecond);

// The same with the built program as a fresh process: exec, loading, set-up, title screen.
void BM_ProcessStartToTitle(benchmark::State& state) {
  char program[] = QV_BINARY;
  char display[] = "--display=headless";
  char keys[] = "--keys=";
  char* argv[] = {program, display, keys, nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &files, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start " QV_BINARY);
      break;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 3) {
      state.SkipWithError("the program did not stop at the title screen with status 3");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&files);
}
BENCHMARK(BM_ProcessStartToTitle)->Unit(benchmark::kMillisecond)->UseRealTime();

// All 45 calculations in one run, each from the main menu to its result and back; the counter
// gives the time per calculation screen (menus included).
void BM_TourOfAllCalculations(benchmark::State& state) {
  if (!Ready(state)) return;
  {
    CountingDumps check;
    qv::ProgramOutcome outcome = Run(TourScript("{Dump}"), check);
    if (outcome.status != 0 || check.dumps != kCalculationCount ||
        check.results != kCalculationCount) {
      std::fprintf(stderr, "tour: status %d, %d dumps, %d results\n", outcome.status, check.dumps,
                   check.results);
      state.SkipWithError("the tour does not reach every calculation's result");
      return;
    }
  }
  const std::string script = TourScript();
  NoDumps dumps;
  for (auto _ : state) {
    qv::ProgramOutcome outcome = Run(script, dumps);
    if (outcome.status != 0) {
      state.SkipWithError("the tour did not end at the closing screen");
      break;
    }
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["per_screen"] =
      benchmark::Counter(kCalculationCount, benchmark::Counter::kIsIterationInvariantRate |
                                                benchmark::Counter::kInvert);
}
BENCHMARK(BM_TourOfAllCalculations)->Unit(benchmark::kMillisecond);

// Scripts of the argument's number of keys (see KeysScript), each run to its closing screen; the
// counter gives the time per key, which should not depend on the script's length.
void BM_ScriptedKeys(benchmark::State& state) {
  if (!Ready(state)) return;
  const std::string script = KeysScript(static_cast<std::size_t>(state.range(0)));
  NoDumps dumps;
  for (auto _ : state) {
    qv::ProgramOutcome outcome = Run(script, dumps);
    if (outcome.status != 0) {
      state.SkipWithError("the script did not end at the closing screen");
      break;
    }
    benchmark::DoNotOptimize(outcome);
  }
  state.counters["per_key"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ScriptedKeys)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// One calculation from the start: title, main menu, its menus, its numbers and its result,
// the run ending at the return prompt (status 3).
void BM_Calculation(benchmark::State& state) {
  if (!Ready(state)) return;
  const Calculation& c = kCalculations[state.range(0)];
  state.SetLabel(c.name);
  std::string script = "\n";  // past the title screen
  script += CalculationKeys(c);
  {
    CountingDumps check;
    qv::ProgramOutcome outcome = Run(script + "{Dump}", check);
    if (outcome.status != 3 || check.results != 1) {
      state.SkipWithError("the script does not reach the calculation's result");
      return;
    }
  }
  NoDumps dumps;
  for (auto _ : state) {
    qv::ProgramOutcome outcome = Run(script, dumps);
    benchmark::DoNotOptimize(outcome);
  }
}
BENCHMARK(BM_Calculation)->DenseRange(0, kCalculationCount - 1)->Unit(benchmark::kMicrosecond);

bool WriteFile(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

// --write-scripts=DIR writes the tour and the 10^6-key script as DIR/tour.keys and
// DIR/million.keys, for measuring the built program (bench/README.md), and exits.
int main(int argc, char** argv) {
  constexpr std::string_view kWrite = "--write-scripts=";
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.substr(0, kWrite.size()) != kWrite) continue;
    const std::string dir(arg.substr(kWrite.size()));
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"tour.keys", TourScript()},
                                     {"million.keys", MillionKeyScript()}}) {
      if (!WriteFile(dir + "/" + name, text)) {
        std::fprintf(stderr, "session_bench: cannot write %s/%s\n", dir.c_str(), name.c_str());
        return 1;
      }
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
