/*
 * Writes one striped test picture to different kinds of path and checks both what arrives there
 * and what the directory holds afterwards. The fixture gives each test a fresh temporary
 * directory, so a listing of it shows any file left behind. Reading back goes through a separate
 * PNG reader, and the expected pixels are worked out from the coordinates rather than taken from
 * the screen. For refused paths, the advance check and the write itself must give the same error
 * text. Links, devices, FIFOs and sockets are examined with lstat, so that replacing one by a
 * regular file is noticed.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/png_writer.h"
#include "end_to_end.h"
#include "png_read.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The 16 colours as 8-bit values: the 6-bit DAC levels 0, 21, 42 and 63 are 0, 85, 170, 255.
constexpr std::array<std::array<int, 3>, 16> kExpectedColours{{
    {0, 0, 0},
    {0, 0, 170},
    {0, 170, 0},
    {0, 170, 170},
    {170, 0, 0},
    {170, 0, 170},
    {170, 85, 0},
    {170, 170, 170},
    {85, 85, 85},
    {85, 85, 255},
    {85, 255, 85},
    {85, 255, 255},
    {255, 85, 85},
    {255, 85, 255},
    {255, 255, 85},
    {255, 255, 255},
}};

class PngWriterTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-png-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable string; dir_ is set only once
    // the directory exists, because TearDown runs even when this assertion fails and removes
    // whatever dir_ names.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Gives names only and does not follow links, so a dangling link is listed too. Being a set, it
  // compares equal whatever order the directory yields, and one stray temporary file makes it
  // differ.
  std::set<std::string> Entries(const fs::path& dir) const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  // Sixteen vertical stripes, one per colour, and a few single pixels that pin down x and y.
  static Screen StripedScreen() {
    Screen screen;
    // Stripe i covers columns 40i to 40i+39, so stripe 15 ends at 639, the last column. The three
    // single pixels are drawn afterwards, or the stripes would cover them.
    for (int i = 0; i < 16; ++i) screen.FillBox(40 * i, 0, 40 * i + 39, 479, std::uint8_t(i));
    screen.DrawLine(0, 0, 0, 0, 15);
    screen.DrawLine(639, 479, 639, 479, 14);
    screen.DrawLine(3, 470, 3, 470, 9);
    return screen;
  }

  // Writing and checking `path` both refuse it, with the same one line that names it.
  static void ExpectRefusedInOneLine(const std::string& path) {
    std::string error;
    EXPECT_FALSE(WritePng(StripedScreen(), path, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    std::string checkError;
    EXPECT_FALSE(CanWriteFileAt(path, checkError)) << path;
    EXPECT_EQ(checkError, error);
  }

  // Mirrors StripedScreen and must change with it: the single pixels are tested first, then the
  // stripe follows from the column, so x = 85 gives 85 / 40 = 2.
  static int ExpectedIndex(unsigned x, unsigned y) {
    if (x == 0 && y == 0) return 15;
    if (x == 639 && y == 479) return 14;
    if (x == 3 && y == 470) return 9;
    return static_cast<int>(x / 40);
  }

  fs::path dir_;
};

TEST_F(PngWriterTest, RoundTripKeepsEveryPixelsExactColour) {
  const Screen screen = StripedScreen();
  const std::string path = (dir_ / "shot.png").string();
  std::string error;
  ASSERT_TRUE(WritePng(screen, path, error)) << error;

  const test::PngPicture picture = test::ReadPng(path);
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_EQ(picture.width, 640u);
  EXPECT_EQ(picture.height, 480u);
  EXPECT_TRUE(picture.colourMapped);
  EXPECT_EQ(picture.colourMapEntries, 16u);
  int wrong = 0;
  for (unsigned y = 0; y < 480; ++y) {
    for (unsigned x = 0; x < 640; ++x) {
      const auto& want = kExpectedColours[static_cast<std::size_t>(ExpectedIndex(x, y))];
      const std::uint8_t* got = picture.At(x, y);
      if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2]) {
        // Counts every wrong pixel but prints the first five, since a swapped colour could
        // otherwise print thousands of failures out of 307,200 pixels.
        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"shot.png"});
}

TEST_F(PngWriterTest, ReplacesAnExistingFileWhole) {
  const std::string path = (dir_ / "shot.png").string();
  // 1 << 20 is 1,048,576 bytes. Overwriting in place without truncating would leave the file at
  // that size, with old bytes after the picture, which the size check below catches.
  std::ofstream(path) << std::string(1 << 20, 'x');  // larger than the picture
  std::string error;
  ASSERT_TRUE(WritePng(StripedScreen(), path, error)) << error;
  const test::PngPicture picture = test::ReadPng(path);
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_LT(fs::file_size(path), 1u << 20);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"shot.png"});
}

// A new picture never takes the place of what is already there, whatever it is; where nothing
// is, it is written whole, and no temporary file stays either way.
TEST_F(PngWriterTest, ANewPictureNeverReplacesAnything) {
  std::ofstream(dir_ / "file.png") << "kept";
  fs::create_symlink(dir_ / "file.png", dir_ / "link.png");
  fs::create_symlink(dir_ / "nowhere", dir_ / "dangling.png");
  fs::create_directory(dir_ / "dir.png");
  const struct {
    const char* name;
    bool written;
  } cases[] = {
      {"new.png", true},       {"file.png", false}, {"link.png", false},
      {"dangling.png", false}, {"dir.png", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Starts as true so that the new.png case shows the call clearing it, not merely leaving it
    // alone.
    bool exists = true;
    EXPECT_EQ(WriteNewPng(StripedScreen(), (dir_ / c.name).string(), error, exists), c.written)
        << error;
    EXPECT_EQ(exists, !c.written);
  }
  EXPECT_TRUE(test::ReadPng((dir_ / "new.png").string()).ok);
  EXPECT_EQ(test::ReadFile((dir_ / "file.png").string()), "kept");
  // Creating the file through the dangling link would make this target appear.
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));
  EXPECT_TRUE(fs::is_empty(dir_ / "dir.png"));
  EXPECT_EQ(Entries(dir_),
            (std::set<std::string>{"dangling.png", "dir.png", "file.png", "link.png", "new.png"}));
}

TEST_F(PngWriterTest, BadPathsAreOneLineErrorsAndLeaveNothing) {
  std::ofstream(dir_ / "plain-file") << "x";
  fs::create_directory(dir_ / "sub");
  const std::string cases[] = {
      (dir_ / "missing" / "shot.png").string(),     // no such directory
      (dir_ / "plain-file" / "shot.png").string(),  // a file where a directory should be
      (dir_ / "sub").string(),                      // a directory where the file should be
      (dir_ / "sub").string() + "/",
      "/proc/qv-shot.png",  // a place nobody may create files, root included
  };
  for (const std::string& path : cases) {
    ExpectRefusedInOneLine(path);
  }
  // Covers both calls made for each path: neither the write nor the advance check may leave a
  // file, here or in the subdirectory.
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"plain-file", "sub"}));
  EXPECT_TRUE(Entries(dir_ / "sub").empty());
}

TEST_F(PngWriterTest, CheckingAGoodPathLeavesNothing) {
  std::string error;
  EXPECT_TRUE(CanWriteFileAt((dir_ / "later.png").string(), error)) << error;
  EXPECT_TRUE(Entries(dir_).empty());
}

// What `lstat` says the path is: its type bits, and for a device its numbers.
std::pair<mode_t, dev_t> KindOf(const std::string& path) {
  struct stat st {};
  // lstat, not stat, so a link reports itself and not its target. A path that cannot be examined
  // gives {0, 0}, which matches no file type.
  if (lstat(path.c_str(), &st) != 0) return {0, 0};
  return {st.st_mode & S_IFMT, st.st_rdev};
}

TEST_F(PngWriterTest, ACharacterDeviceIsWrittenIntoAndStaysADevice) {
  // The null device, under a name of its own, directly and through a link.
  const std::string node = (dir_ / "null").string();
  // Making a device node normally needs privilege, so the test is skipped without it. A node of
  // its own, with the null device's Linux numbers 1 and 3, means a writer that replaced it would
  // not damage /dev/null.
  if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
  }
  fs::create_symlink("null", dir_ / "link");
  for (const std::string name : {"null", "link"}) {
    const std::string path = (dir_ / name).string();
    std::string error;
    EXPECT_TRUE(CanWriteFileAt(path, error)) << error;
    EXPECT_TRUE(WritePng(StripedScreen(), path, error)) << error;
  }
  EXPECT_EQ(KindOf(node), std::make_pair(mode_t{S_IFCHR}, makedev(1, 3)));
  // The link must survive as a link as well as the device behind it.
  EXPECT_EQ(KindOf((dir_ / "link").string()).first, mode_t{S_IFLNK});
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"link", "null"}));
}

TEST_F(PngWriterTest, AFifoCarriesThePictureAndStaysAFifo) {
  const std::string fifo = (dir_ / "pipe").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0666), 0);
  std::string checkError;
  EXPECT_TRUE(CanWriteFileAt(fifo, checkError)) << checkError;  // without opening it
  std::vector<std::uint8_t> received;
  // Opened at once and read until the writer closes it, or ten seconds have passed (nobody
  // ever writes when the FIFO was replaced).
  const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Drains on another thread because a pipe holds a limited amount: a picture larger than that
  // would block WritePng if nothing read meanwhile.
  std::thread reader([&] {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::uint8_t buffer[4096];
    while (std::chrono::steady_clock::now() < end) {
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        received.insert(received.end(), buffer, buffer + n);
      } else if (n == 0 && !received.empty()) {
        break;  // the writer is done
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    close(fd);
  });
  std::string error;
  const bool written = WritePng(StripedScreen(), fifo, error);
  // Joined before any check, so that received is no longer being changed when it is compared.
  reader.join();
  EXPECT_TRUE(written) << error;
  std::string encodeError;
  EXPECT_EQ(received, EncodePng(StripedScreen(), encodeError));
  EXPECT_EQ(KindOf(fifo).first, mode_t{S_IFIFO});
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"pipe"});
}

TEST_F(PngWriterTest, WhatCannotTakeThePictureIsRefusedAndLeftAsItWas) {
  std::ofstream(dir_ / "target") << "keep";
  fs::create_symlink("target", dir_ / "to-file");
  fs::create_symlink("nowhere", dir_ / "dangling");
  const std::string socketPath = (dir_ / "socket").string();
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds; the zeroed address supplies the terminator.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(s, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::vector<std::string> names{"to-file", "dangling", "socket"};
  // Without the privilege to make a block device this case is left out and the others still run.
  if (mknod((dir_ / "disk").c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0) {
    names.push_back("disk");  // a block device: a picture written there would wreck a disk
  }
  std::map<std::string, std::pair<mode_t, dev_t>> before;
  for (const std::string& name : names) before[name] = KindOf((dir_ / name).string());
  for (const std::string& name : names) {
    const std::string path = (dir_ / name).string();
    ExpectRefusedInOneLine(path);
    EXPECT_EQ(KindOf(path), before[name]) << path;
  }
  close(s);
  EXPECT_EQ(test::ReadFile((dir_ / "target").string()), "keep");
  // Added only now, for the listing: it is the regular file behind to-file, not one of the refused
  // paths.
  names.push_back("target");
  EXPECT_EQ(Entries(dir_), std::set<std::string>(names.begin(), names.end()));
}

TEST_F(PngWriterTest, ANameAtTheLengthLimitIsWrittenAndReplaced) {
  // 251 letters and ".png" make 255 bytes, the usual limit for one name. A temporary name formed
  // by lengthening this one would be too long. The first write creates the file, the second
  // replaces it.
  const std::string name = std::string(255 - 4, 'n') + ".png";
  const std::string path = (dir_ / name).string();
  std::string error;
  EXPECT_TRUE(CanWriteFileAt(path, error)) << error;
  ASSERT_TRUE(WritePng(StripedScreen(), path, error)) << error;
  ASSERT_TRUE(WritePng(StripedScreen(), path, error)) << error;
  EXPECT_TRUE(test::ReadPng(path).ok);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{name});
}

TEST_F(PngWriterTest, EmptyPathIsRefused) {
  std::string error;
  // ExpectRefusedInOneLine would prove little here, as searching any text for an empty path
  // succeeds.
  EXPECT_FALSE(WritePng(StripedScreen(), "", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qv
