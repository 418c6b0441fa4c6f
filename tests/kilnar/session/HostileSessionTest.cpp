// A last session damaged or crafted the way a disc written elsewhere may
// be: reading it fails with its code, a merged burn ends before anything
// is written, and the disc stays as it was.
#include <gtest/gtest.h>

#include "kilnar/session/SessionFolder.h"

namespace kilnartest {
namespace {

struct Damage {
  const char* name;
  const char* why;
  const char* code;
};

const Damage kDamages[] = {
    {"unknown-parent", "a folder's parent number names no earlier folder", "10102"},
    {"identifier-255", "a path table identifier runs past the table", "10102"},
    {"record-past-block", "a directory record runs past its block", "10102"},
    {"path-table-size", "the path table claims 0x7FFFFFF0 bytes", "10102"},
    {"extent-beyond-disc", "a folder's directory lies beyond the disc", "10102"},
    {"parents-directory", "a folder's directory is its parent's", "10102"},
    {"no-primary", "no primary volume descriptor", "10100"},
};

bool SanitizersQuiet(const std::string& error) {
  return error.find("Sanitizer") == std::string::npos && error.find("runtime error") == std::string::npos;
}

TEST(HostileSessionTest, EachDamageFailsTheReadAndTheBurnWithoutTouchingTheDisc) {
  // One album burnt once; each damage is done to the disc as that burn
  // left it, put back before the next.
  SessionFolder place;
  std::string output, error;
  place.WritePlaylist({place.AddMedia("a.mp3", 2200000, 61)});
  ASSERT_EQ(place.Burn("--simulation 0 --installer 0 --multisession 1 -n Rock", output, error), 0) << output;
  const std::string burntDisc = twltest::ReadFile(place.disc), burntLayout = twltest::ReadFile(place.disc + ".layout");
  ASSERT_FALSE(burntDisc.empty());
  ASSERT_FALSE(burntLayout.empty());
  for (const Damage& damage : kDamages) {
    SCOPED_TRACE(std::string(damage.name) + ": " + damage.why);
    twltest::WriteFile(place.disc, burntDisc);
    twltest::WriteFile(place.disc + ".layout", burntLayout);
    ASSERT_EQ(twltest::RunCommand("python3 '" + twltest::SourceDir() + "/tests/kilnar/session/damage_session.py' " +
                                  Quoted(place.disc) + " 0 " + damage.name),
              0);
    const std::string disc = place.Digest(place.disc), layout = place.Digest(place.disc + ".layout");

    for (const char* scheme : {"1", "2"}) {
      EXPECT_NE(place.Session(std::string("--scheme ") + scheme, output, &error), 0) << output;
      EXPECT_EQ(LastLine(output), std::string("session failed ") + damage.code) << output;
      EXPECT_TRUE(SanitizersQuiet(error)) << error;
    }
    EXPECT_NE(place.Burn("--simulation 0 --installer 0 --multisession 1 -n Jazz", output, error), 0);
    EXPECT_EQ(LastLine(output), std::string("burn failed ") + damage.code) << output;
    EXPECT_NE(output.find("status Could not read last session from CD!\n"), std::string::npos) << output;
    EXPECT_TRUE(SanitizersQuiet(error)) << error;
    EXPECT_EQ(place.Digest(place.disc), disc);
    EXPECT_EQ(place.Digest(place.disc + ".layout"), layout);
  }
}

}  // namespace
}  // namespace kilnartest
