// The line view on Windows with keys piped in (lines ended by line feeds, or by carriage returns
// and line feeds): the lines of the headless run's transcript (each prompt as the program waits
// on it, unmarked, and each finished row), written as UTF-8 with no escape sequence, and the
// run's end with status 3 once the keys run out at a wait.

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/printable.h"
#include "common/windows/win32.h"
#include "scratch_dir.h"

namespace qv {
namespace {

struct ProgramRun {
  DWORD status = 1000;
  std::string out;
  std::string err;
};

// Everything a pipe's read end gives until its writer has gone.
std::string ReadAll(HANDLE from) {
  std::string text;
  char buffer[4096];
  DWORD n = 0;
  while (ReadFile(from, buffer, sizeof buffer, &n, nullptr) != 0 && n > 0) text.append(buffer, n);
  return text;
}

// Runs the built program with `args`, its standard input a pipe that holds all of `input`
// (written before it starts, then closed), its standard output and error pipes.
ProgramRun RunProgram(const std::string& args, const std::string& input) {
  ProgramRun run;
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE inRead, inWrite, outRead, outWrite, errRead, errWrite;
  const DWORD size = static_cast<DWORD>(input.size() + 4096);
  if (CreatePipe(&inRead, &inWrite, &inherited, size) == 0 ||
      CreatePipe(&outRead, &outWrite, &inherited, 0) == 0 ||
      CreatePipe(&errRead, &errWrite, &inherited, 0) == 0) {
    run.err = "CreatePipe failed";
    return run;
  }
  // This side's ends stay here.
  SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
  DWORD written = 0;
  const bool fed =
      input.empty() ||
      (WriteFile(inWrite, input.data(), static_cast<DWORD>(input.size()), &written, nullptr) != 0 &&
       written == input.size());
  CloseHandle(inWrite);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inRead;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  std::wstring commandLine = L"\"" + win32::Utf16(QV_BINARY) + L"\" " + win32::Utf16(args);
  const bool started = fed && CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                             nullptr, nullptr, &startup, &process) != 0;
  CloseHandle(inRead);
  CloseHandle(outWrite);
  CloseHandle(errWrite);
  if (!started) {
    CloseHandle(outRead);
    CloseHandle(errRead);
    run.err = fed ? "CreateProcessW failed" : "the input could not be written";
    return run;
  }
  std::thread errors([&] { run.err = ReadAll(errRead); });
  run.out = ReadAll(outRead);
  errors.join();
  WaitForSingleObject(process.hProcess, INFINITE);
  GetExitCodeProcess(process.hProcess, &run.status);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  CloseHandle(outRead);
  CloseHandle(errRead);
  return run;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The volume of a cylinder, its radius first typed with a degree sign (refused: "Redo from
// start"), then the program's end, whose last wait finds no key.
const std::string kCylinder = "\n1\n2\n3\n2\xC2\xB0\n1\n1\n\n9\n";

TEST(WindowsLinesView, KeysFromAPipeWriteTheTranscriptsLines) {
  test::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string transcript = dir.File("transcript.txt");
  const ProgramRun headless =
      RunProgram("--display=headless --transcript=\"" + transcript + "\" --keys-file=-", kCylinder);
  ASSERT_EQ(headless.status, 3u) << headless.err;
  // The prompts unmarked: with every key there before it is read, nothing is echoed, and each
  // prompt's row is written again once its answer has ended it.
  const std::string mark = "\u25B7";
  std::string expected;
  std::istringstream lines(ReadFileText(transcript));
  for (std::string line; std::getline(lines, line);) {
    expected += (line.starts_with(mark) ? line.substr(mark.size()) : line) + "\n";
  }
  ASSERT_NE(expected.find("? 2\xC2\xB0\nRedo from start\n"), std::string::npos) << expected;
  ASSERT_NE(expected.find("The area of the cylinder is 3.141592741012573\n"), std::string::npos)
      << expected;

  // The same with each line ended as Windows ends it, a carriage return before the line feed.
  std::string crlf;
  for (char c : kCylinder) crlf += c == '\n' ? "\r\n" : std::string(1, c);
  for (const std::string& keys : {kCylinder, crlf}) {
    const ProgramRun run = RunProgram("--display=lines", keys);
    EXPECT_EQ(run.status, 3u) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << Printable(run.out);
    EXPECT_EQ(run.out, expected) << Printable(keys);
  }
}

// Without a key at all, the first wait ends the run. Ctrl+C is a break, whose report is
// written (what was typed after it is dropped, as type-ahead is at a break).
TEST(WindowsLinesView, TheEndOfTheKeysAndABreak) {
  const ProgramRun none = RunProgram("--display=lines", "");
  EXPECT_EQ(none.status, 3u) << none.err;
  EXPECT_NE(none.out.find("Press the enter key to continue..."), std::string::npos) << none.out;

  const ProgramRun broken = RunProgram("--display=lines", "\n\x03x");
  EXPECT_EQ(broken.status, 3u) << broken.err;
  EXPECT_NE(broken.out.find("Enter your choice now? *Break*\nHit any key to return to system"),
            std::string::npos)
      << broken.out;
}

}  // namespace
}  // namespace qv
