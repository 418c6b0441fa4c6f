/*
 * Checks when two skin paths mean the same skin, and how a name is recognised as a compiled skin
 * file or a skin folder. The cases are plain strings in tables, and no file is created for them.
 */
#include <gtest/gtest.h>

#include "skins/skin/SkinPaths.h"

namespace {

TEST(SkinPaths, SamePathAgreesOnSeparatorsAndOneFinalSeparatorOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
    const char* why;
  };
  // The rule is not plain string equality: separators of either kind match and one final separator
  // may be absent, yet two empty names are not the same.
  const Case cases[] = {
      {"/s/Blue", "/s/BlueSky/", false, "a longer name is another skin"},
      {"/s/Blue", "/s/Blue/", true, "a folder named without its final separator"},
      {"/s/Blue/", "/s/Blue", true, "either order"},
      {"\\s\\Blue\\", "/s/Blue/", true, "either separator"},
      {"/s/Blue/", "/s/Blue//", false, "one separator more is no final separator"},
      {"/s/Blue", "/s/Blue/x", false, "a path inside the folder"},
      {"/s/blue/", "/s/Blue/", false, "case matters"},
      {"", "/s/Blue/", false, "an empty name matches nothing"},
      {"/s/Blue/", "", false, "an empty name matches nothing"},
      {"", "", false, "not even itself"},
      {"<default>", "<default>", true, "the built-in skin"},
      {"Red.S4U", "Red.S4U", true, "a file"},
  };
  for (const Case& c : cases) EXPECT_EQ(SameSkinPath(c.a, c.b), c.same) << c.a << " | " << c.b << ": " << c.why;
}

TEST(SkinPaths, CompiledSkinFilesAreKnownByTheirLastExtensionInAnyCase) {
  struct Case {
    const char* name;
    bool compiled;
  };
  // What counts is the part after the last dot, so "a.s4u.bak" fails, as does "s4u" without a dot,
  // while ".s4u" with nothing before it passes.
  const Case cases[] = {{"Red.S4U", true},     {"red.s4u", true},    {"a.osk", true},   {"a.PS4U", true},
                        {"a.vs4u", true},      {"notes.txt", false}, {"s4u", false},    {"a.s4u.bak", false},
                        {"a.s4", false},       {".s4u", true},       {"a.s4uu", false}, {"", false}};
  for (const Case& c : cases) EXPECT_EQ(IsCompiledSkinFileName(c.name), c.compiled) << c.name;
  // A final separator of either kind is what marks a folder.
  EXPECT_TRUE(IsSkinFolderPath("Blue/"));
  EXPECT_TRUE(IsSkinFolderPath("C:\\Skins\\Blue\\"));
  EXPECT_FALSE(IsSkinFolderPath("Red.S4U"));
  EXPECT_FALSE(IsSkinFolderPath(""));
}

}  // namespace
