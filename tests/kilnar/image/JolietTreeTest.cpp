// The Joliet tree as readers that search a directory by name rely on it:
// each directory's records in the order of their Joliet names, the Joliet
// path table ordered by level, parent and name, and no name with a
// character Joliet forbids (names of this system may hold any of them).
// Walked by joliet_walk.py; isoinfo and bsdtar list the same names.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "ImageFacts.h"
#include "kilnar/burn/BurnFolder.h"

namespace {

using imagetest::Quoted;

std::set<std::string> Lines(const std::string& text, const std::string& prefix = "") {
  std::set<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(prefix, 0) == 0) lines.insert(line.substr(prefix.size()));
  return lines;
}

// The walker's findings besides the names, and the names three readers
// list.
void ExpectSoundJolietTree(const std::string& image) {
  std::string walk, isoinfo, bsdtar;
  ASSERT_EQ(twltest::RunCommand("python3 " + Quoted(twltest::SourceDir() + "/tests/kilnar/image/joliet_walk.py") +
                                    " " + Quoted(image),
                                &walk),
            0);
  std::string findings;
  for (const std::string& line : Lines(walk))
    if (line.rfind("name ", 0) != 0 && line.rfind("walked ", 0) != 0) findings += line + "\n";
  EXPECT_EQ(findings, "") << walk;
  const std::set<std::string> walked = Lines(walk, "name ");
  EXPECT_GT(walked.size(), 3u);
  twltest::RunCommand("isoinfo -J -f -i " + Quoted(image) + " 2>/dev/null", &isoinfo);
  EXPECT_EQ(Lines(isoinfo), walked);
  twltest::RunCommand("bsdtar -tf " + Quoted(image) + " 2>/dev/null | grep -vx '[.]' | sed 's|/$||; s|^|/|'",
                      &bsdtar);
  EXPECT_EQ(Lines(bsdtar), walked);
}

TEST(JolietTreeTest, AHostileTreesImageIsInJolietOrderWithoutForbiddenCharacters) {
  const std::string folder = twltest::MakeTempDir("joliet");
  imagetest::MakeWithPython(
      folder,
      "names = ['Album 01', 'AUTORUN.INF', 'a*b.txt', 'q?.txt', 'c:d;e.txt', 'back\\\\slash.txt', 'ctl\\x01x',\n"
      "         'emoji\\U0001F600.txt', 'Track 01.mp3', 'Track.mp3', 'b.txt', 'B2.txt', '_under', 'Zeta']\n"
      "for name in names: open(name, 'w').write(name)\n"
      "for sub in ['Sub:1', 'sub2', 'Sub 3']:\n"
      "    os.mkdir(sub)\n"
      "    for name in ['z.txt', 'Z2.txt', 'a b.txt', 'a.b.txt', 'x;1']: open(sub + '/' + name, 'w').write(name)\n");
  const std::string image = twltest::SandboxDir() + "/hostile.iso";
  const auto run = imagetest::RunImage("--mode 5 " + Quoted(image) + " " + Quoted(folder));
  ASSERT_EQ(run.status, 0) << run.err;
  ExpectSoundJolietTree(image);
}

// A name that holds a backslash is listed whole and its file read; the
// image names it with "_" in both trees.
TEST(JolietTreeTest, ABackslashInAListedNameIsPartOfIt) {
  const std::string folder = twltest::MakeTempDir("backslash");
  imagetest::MakeWithPython(folder, "open('back\\\\slash.txt', 'w').write('odd')\nopen('plain.txt', 'w').write('x')\n");
  for (const char* mode : {"4", "5"}) {
    SCOPED_TRACE(std::string("mode ") + mode);
    const std::string image = twltest::SandboxDir() + "/backslash" + mode + ".iso";
    const auto run = imagetest::RunImage(std::string("--mode ") + mode + " " + Quoted(image) + " " + Quoted(folder));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string listing;
    twltest::RunCommand("isoinfo -f -i " + Quoted(image) + (std::string(mode) == "5" ? " -J" : "") + " 2>/dev/null",
                        &listing);
    EXPECT_NE(listing.find("/back_slash.txt"), std::string::npos) << listing;
    const std::string extracted = twltest::SandboxDir() + "/extracted" + mode;
    ASSERT_EQ(twltest::RunCommand("osirrox -indev " + Quoted(image) + " -extract / " + Quoted(extracted) +
                                  " >/dev/null 2>&1"),
              0);
    EXPECT_EQ(twltest::ReadFile(extracted + "/back_slash.txt"), "odd");
  }
}

TEST(JolietTreeTest, AOneAlbumDiscIsInJolietOrder) {
  kilnartest::BurnFolder place;
  const std::string a = place.AddMedia("Track 01.mp3", 1200000, 41), b = place.AddMedia("track 02.mp3", 1100000, 42);
  place.playlist = place.folder + "/list.m3u";
  twltest::WriteFile(place.playlist, "media/Track 01.mp3\nmedia/track 02.mp3\n");
  std::string output, error;
  ASSERT_EQ(place.BurnStarted("--simulation 0 --installer 0 --autorun 1 --scheme 1 -n 'Album 01'", output, error), 0)
      << output << error;
  ExpectSoundJolietTree(place.disc);
}

}  // namespace
