// `twltool play` with Pictolan alone: a playlist of pictures is a slide
// show; files no type reads are refused with Pictolan's reason (a broken
// PNG with the PNG reader's own) and the next file plays. There is no
// viewer-window provider.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "PictolanHost.h"
#include "support/BuildFolders.h"
#include "support/TestPaths.h"

namespace {

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

TEST(TwltoolSlideShow, PicturesPlayInOrderAndUnreadableOnesAreRefusedWithTheReason) {
  const std::string folder = twltest::MakeTempDir("pictolan play");
  const std::string plugIns = folder + "/plugins";
  ASSERT_EQ(twltest::RunCommand("mkdir " + Quoted(plugIns) + " && cp " + Quoted(TWL_PICTOLAN_PATH) + " " +
                                Quoted(plugIns) + " && cd " + Quoted(folder) +
                                " && convert -size 40x30 xc:red a.jpg && convert -size 40x30 xc:blue b.png"
                                " && cp b.png d.gif && python3 -c \"import sys; d = bytearray(open('b.png', 'rb')"
                                ".read()); i = d.index(b'IDAT'); n = int.from_bytes(d[i - 4:i], 'big'); "
                                "d[i + 4 + n] ^= 1; open('crc.png', 'wb').write(d)\""),
            0);
  twltest::WriteFile(folder + "/x.jpg", "not a picture\n");
  const std::string missing = folder + "/missing.png";
  // A short display time, as a user may choose it: the slide that plays
  // ends after it, and the test looks at the order, not at the length.
  const DWORD displayTime = 200;
  pictolantest::StoreDisplayTime(&displayTime, sizeof displayTime, REG_DWORD);
  std::string output;
  const int status = twltest::RunCommand("cd " + Quoted(folder) + " && TWL_SOUND_SINK=null " +
                                             Quoted(twltest::ProgramPath("twltool")) + " play --plugins " +
                                             Quoted(plugIns) + " d.gif x.jpg " + Quoted(missing) +
                                             " crc.png b.png 2>&1",
                                         &output);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  const std::string refused = "Reported errors:\nVelbrook Pictolan Add-On - unsupported file format\n";
  // The names given relative to the folder are played as its files.
  const std::string at = "file://" + folder + "/";
  const size_t gif = output.find("playing '" + at + "d.gif'Unable to play '" + at + "d.gif'.\n" + refused);
  const size_t text = output.find("playing '" + at + "x.jpg'Unable to play '" + at + "x.jpg'.\n" + refused);
  const size_t gone = output.find("playing 'file://" + missing + "'Unable to play 'file://" + missing +
                                  "'.\nReported errors:\nVelbrook Pictolan Add-On - The file was not found.");
  // A PNG whose image data's checksum is wrong is refused with the PNG
  // reader's reason.
  const size_t crc = output.find("playing '" + at + "crc.png'Unable to play '" + at + "crc.png'.\nReported errors:\n"
                                 "Velbrook Pictolan Add-On - Image error: Error decoding PNG image: IDAT: CRC error\n");
  // Without a viewer-window provider the picture plays unseen: the view
  // it asks for is refused once, and the slide ends all the same.
  const size_t png = output.find("playing '" + at + "b.png'");
  const size_t refusedView = output.find("Unable to create viewer window - no viewer window provider.", png);
  const size_t finished = output.find("FINISHED\n", png);
  ASSERT_NE(gif, std::string::npos) << output;
  ASSERT_NE(text, std::string::npos) << output;
  ASSERT_NE(gone, std::string::npos) << output;
  ASSERT_NE(crc, std::string::npos) << output;
  ASSERT_NE(png, std::string::npos) << output;
  EXPECT_NE(refusedView, std::string::npos) << output;
  EXPECT_NE(finished, std::string::npos) << output;
  EXPECT_TRUE(gif < text && text < gone && gone < crc && crc < png) << output;
}

}  // namespace
