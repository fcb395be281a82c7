// Device names on Windows name the device in every folder: they are refused as screenshot and
// transcript files, whatever the folder, case or extension; names that only look alike are not.
#include <gtest/gtest.h>

#include <string>

#include "common/png_writer.h"
#include "common/system.h"
#include "common/windows/win32.h"
#include "scratch_dir.h"

namespace qv {
namespace {

TEST(WindowsDevices, AreKnownByTheirLastName) {
  for (const char* path :
       {"CON", "nul", "NUL.png", "C:\\work\\aux.txt", "dir/Com1", "LPT9.x.y", "prn  ", "nul. ",
        "\\\\.\\pipe\\x", "//./COM3", "COM\xC2\xB9", "CONOUT$", "c:nul"}) {
    EXPECT_TRUE(win32::NamesDevice(path)) << path;
  }
  for (const char* path : {"CONS", "nul1", "COM0", "COM10", "LPT", "console.png", "x/null",
                           "auxiliary", "a.con", "", "C:\\COM1x\\shot.png"}) {
    EXPECT_FALSE(win32::NamesDevice(path)) << path;
  }
}

TEST(WindowsDevices, AreNoScreenshotOrTranscriptFile) {
  test::ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  for (const std::string& path : {std::string("NUL"), dir.File("con.png"), dir.File("COM1")}) {
    std::string error;
    EXPECT_FALSE(CanWriteFileAt(path, error)) << path;
    EXPECT_NE(error.find("it names a device"), std::string::npos) << error;
    EXPECT_FALSE(WritePng(Screen(), path, error)) << path;
    EXPECT_EQ(WhyNotAFile(path), "it names a device") << path;
  }
  std::string error;
  EXPECT_TRUE(WritePng(Screen(), dir.File("console.png"), error)) << error;
  EXPECT_EQ(WhyNotAFile(dir.File("console.png")), "");
  EXPECT_EQ(dir.Entries(), std::vector<std::string>{"console.png"});
}

}  // namespace
}  // namespace qv
