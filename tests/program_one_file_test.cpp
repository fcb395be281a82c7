// One file for two jobs: a run whose inputs and outputs name the same file (by any name) is
// refused before anything is read or written, and the file is left as it was.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "program/same_file.h"
#include "scratch_dir.h"

namespace qv {
namespace {

using test::Describe;
using test::ProgramRun;
using test::ScratchDir;
using test::ThroughShell;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file in `dir` with its contents (a link by where it points).
std::map<std::string, std::string> Contents(const ScratchDir& dir) {
  std::map<std::string, std::string> contents;
  for (const std::string& name : dir.Entries()) {
    char target[256];
    const ssize_t n = readlink(dir.File(name).c_str(), target, sizeof target);
    contents[name] = n >= 0 ? "-> " + std::string(target, static_cast<std::size_t>(n))
                            : ReadFile(dir.File(name));
  }
  return contents;
}

// The key script of the run that found the fault.
constexpr char kKeys[] = "\n4\n2\n10\n";

// A directory with a key script (s.txt), a hard link to it (hard.txt), a symbolic link to it
// (soft.txt), a link to nothing yet (dangling -> later.txt) and a subdirectory.
class OneFile : public testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(dir_.File("s.txt")) << kKeys;
    ASSERT_EQ(link(dir_.File("s.txt").c_str(), dir_.File("hard.txt").c_str()), 0);
    ASSERT_EQ(symlink("s.txt", dir_.File("soft.txt").c_str()), 0);
    ASSERT_EQ(symlink("later.txt", dir_.File("dangling").c_str()), 0);
    ASSERT_EQ(mkdir(dir_.File("sub").c_str(), 0700), 0);
  }
  std::optional<FileIdentity> Of(const std::string& name) const {
    return IdentityOfPath(dir_.File(name));
  }
  ScratchDir dir_;
};

TEST_F(OneFile, ARegularFileIsItsDeviceAndInodeByEveryName) {
  ASSERT_TRUE(Of("s.txt"));
  EXPECT_EQ(Of("s.txt")->name, "");
  EXPECT_EQ(Of("hard.txt"), Of("s.txt"));
  EXPECT_EQ(Of("soft.txt"), Of("s.txt"));
  EXPECT_EQ(Of("sub/../s.txt"), Of("s.txt"));
  EXPECT_EQ(Of("./s.txt"), Of("s.txt"));
  const int fd = open(dir_.File("s.txt").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(IdentityOfDescriptor(fd), Of("s.txt"));
  close(fd);
}

TEST_F(OneFile, ANameWithNothingThereIsItsDirectoryAndName) {
  ASSERT_TRUE(Of("new.txt"));
  EXPECT_EQ(Of("new.txt")->name, "new.txt");
  EXPECT_EQ(Of("sub/../new.txt"), Of("new.txt"));
  EXPECT_NE(Of("sub/new.txt"), Of("new.txt"));
  EXPECT_NE(Of("other.txt"), Of("new.txt"));
  // Writing through a link to nothing makes the file it points to.
  EXPECT_EQ(Of("dangling"), Of("later.txt"));
  EXPECT_NE(Of("new.txt"), Of("s.txt"));
}

TEST_F(OneFile, WhatIsNoFileARunReplacesHasNoIdentity) {
  EXPECT_FALSE(Of("sub"));
  EXPECT_FALSE(Of("sub/"));
  EXPECT_FALSE(Of("new/"));
  EXPECT_FALSE(Of("missing/new.txt"));  // refused later, by what opens it
  EXPECT_FALSE(Of("s.txt/new.txt"));
  EXPECT_FALSE(IdentityOfPath(""));
  EXPECT_FALSE(IdentityOfPath("/dev/null"));  // two outputs may share a device
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(IdentityOfDescriptor(fds[0]));
  close(fds[0]);
  close(fds[1]);
}

TEST_F(OneFile, TheFirstTwoThatAreOneFileAreNamed) {
  const std::vector<RunFile> files = {
      {"--keys-file=s.txt", Of("s.txt")},        {"--transcript=/dev/null", std::nullopt},
      {"--screenshot=x.png", Of("x.png")},       {"standard output", std::nullopt},
      {"--transcript=hard.txt", Of("hard.txt")},
  };
  EXPECT_EQ(SharedFile(files), "--keys-file=s.txt and --transcript=hard.txt are one file");
  EXPECT_EQ(SharedFile({files[1], files[2], files[3]}), std::nullopt);
}

// The program itself: the reproductions, each refused with status 2, one line naming both
// options, nothing written and every file as it was.
struct OneFileRun {
  const char* name;
  std::vector<std::string> args;
  std::string shell;  // a redirection
  std::string line;
};

class OneFileRefused : public OneFile, public testing::WithParamInterface<OneFileRun> {};

TEST_P(OneFileRefused, BeforeAnythingIsWritten) {
  const OneFileRun& c = GetParam();
  const std::map<std::string, std::string> before = Contents(dir_);
  std::vector<std::string> args{"--display=headless"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const ProgramRun run = ThroughShell("cd " + dir_.path() + " &&", args, c.shell);
  EXPECT_EQ(run.status, 2) << Describe(run);
  EXPECT_EQ(run.err, "quadrivox: " + c.line + " are one file; give each its own\n");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(Contents(dir_), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, OneFileRefused,
    testing::Values(OneFileRun{"KeyFileAndTranscript",
                               {"--keys-file=s.txt", "--transcript=s.txt"},
                               "",
                               "--keys-file=s.txt and --transcript=s.txt"},
                    OneFileRun{"StandardInputAndTranscript",
                               {"--transcript=s.txt"},
                               "< s.txt",
                               "standard input and --transcript=s.txt"},
                    OneFileRun{"KeyFileAsStandardInputAndTranscript",
                               {"--keys-file=-", "--transcript=hard.txt"},
                               "< s.txt",
                               "standard input and --transcript=hard.txt"},
                    OneFileRun{
                        "TranscriptAndScreenshotNotThereYet",
                        {std::string("--keys=") + kKeys, "--transcript=x", "--screenshot=./x"},
                        "",
                        "--transcript=x and --screenshot=./x"},
                    OneFileRun{"TranscriptThroughADanglingLinkAndScreenshot",
                               {std::string("--keys=") + kKeys, "--transcript=dangling",
                                "--screenshot=later.txt"},
                               "",
                               "--transcript=dangling and --screenshot=later.txt"},
                    OneFileRun{"KeyFileAndScreenshotByALink",
                               {"--keys-file=s.txt", "--screenshot=soft.txt"},
                               "",
                               "--keys-file=s.txt and --screenshot=soft.txt"},
                    OneFileRun{"KeyFileAndTheDumpsOnStandardOutput",
                               {"--keys-file=hard.txt", "--dump-text"},
                               ">> s.txt",
                               "--keys-file=hard.txt and standard output"},
                    OneFileRun{"TranscriptAndStandardOutput",
                               {std::string("--keys=") + kKeys, "--transcript=s.txt"},
                               ">> soft.txt",
                               "--transcript=s.txt and standard output"},
                    OneFileRun{"KeyFileAsDevStdinAndTranscript",
                               {"--keys-file=/dev/stdin", "--transcript=s.txt"},
                               "< s.txt",
                               "--keys-file=/dev/stdin and --transcript=s.txt"}),
    [](const testing::TestParamInfo<OneFileRun>& p) { return p.param.name; });

// What is no clash runs: two outputs into one device, standard input that is not read, and
// standard output that nothing writes to.
TEST_F(OneFile, SharingWhatIsNotOneFileRuns) {
  const std::string keys = std::string("--keys=") + kKeys + "{Dump}";
  const ProgramRun devices =
      ThroughShell("cd " + dir_.path() + " &&",
                   {"--display=headless", keys, "--transcript=/dev/null", "--screenshot=/dev/null"},
                   "> /dev/null");
  EXPECT_EQ(devices.status, 3) << Describe(devices);
  const ProgramRun unread =
      ThroughShell("cd " + dir_.path() + " && : > t.txt &&",
                   {"--display=headless", keys, "--transcript=t.txt", "--dump-text"}, "< t.txt");
  EXPECT_EQ(unread.status, 3) << Describe(unread);
  EXPECT_NE(ReadFile(dir_.File("t.txt")), "");
}

}  // namespace
}  // namespace qv
