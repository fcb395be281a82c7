/*
 * Checks the picture writer by reading its files back with libpng: the exact colours, the
 * replacement of an older file and the errors for paths that cannot be written. The fixture makes
 * a fresh temporary directory for each test and removes it afterwards, so a listing of that
 * directory shows a file left beside the picture. One helper draws the picture and another
 * computes the colour index each pixel should have, so the two must be changed together.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/png_writer.h"
#include "platform_png_read.h"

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
    // mkdtemp writes the chosen name over the six X's in place, so the string must be writable and
    // dir_ can only be taken from it after the call.
    std::string pattern = (fs::temp_directory_path() / "qv-png-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A set, because directory_iterator gives its entries in no particular order.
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
    // Both corners belong to the box: the last stripe runs from 600 to 639 and ends at the right
    // edge.
    for (int i = 0; i < 16; ++i) screen.FillBox(40 * i, 0, 40 * i + 39, 479, std::uint8_t(i));
    // Drawn after the stripes, which would otherwise cover them. A mirrored or transposed picture
    // puts these pixels elsewhere.
    screen.DrawLine(0, 0, 0, 0, 15);
    screen.DrawLine(639, 479, 639, 479, 14);
    screen.DrawLine(3, 470, 3, 470, 9);
    return screen;
  }

  // The marked pixels come first, as they override the stripe: (3, 470) would otherwise be 3 / 40
  // = 0.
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
        // Counts on past five but reports only those, so a wholly wrong picture does not print
        // 307200 failures.
        if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"shot.png"});
}

TEST_F(PngWriterTest, ReplacesAnExistingFileWhole) {
  const std::string path = (dir_ / "shot.png").string();
  // The stream is a temporary, closed at the end of this statement, so the old megabyte is written
  // out before WritePng starts.
  std::ofstream(path) << std::string(1 << 20, 'x');  // larger than the picture
  std::string error;
  ASSERT_TRUE(WritePng(StripedScreen(), path, error)) << error;
  const test::PngPicture picture = test::ReadPng(path);
  ASSERT_TRUE(picture.ok) << picture.error;
  EXPECT_LT(fs::file_size(path), 1u << 20);
  EXPECT_EQ(Entries(dir_), std::set<std::string>{"shot.png"});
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
    std::string error;
    EXPECT_FALSE(WritePng(StripedScreen(), path, error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    std::string checkError;
    EXPECT_FALSE(CanWriteFileAt(path, checkError)) << path;
    // The check made beforehand and the write itself must refuse a path with the same words.
    EXPECT_EQ(checkError, error);
  }
  EXPECT_EQ(Entries(dir_), (std::set<std::string>{"plain-file", "sub"}));
  EXPECT_TRUE(Entries(dir_ / "sub").empty());
}

TEST_F(PngWriterTest, CheckingAGoodPathLeavesNothing) {
  std::string error;
  EXPECT_TRUE(CanWriteFileAt((dir_ / "later.png").string(), error)) << error;
  EXPECT_TRUE(Entries(dir_).empty());
}

TEST_F(PngWriterTest, EmptyPathIsRefused) {
  std::string error;
  EXPECT_FALSE(WritePng(StripedScreen(), "", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace qv
