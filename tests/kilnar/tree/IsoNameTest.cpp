// ISO names by name mode, from the long name alone (in process and through
// kilnartool isoname), the Joliet name's cut, and the 8.3 test.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "kilnar/KilnarTestTool.h"
#include "kilnar/app/FileNode.h"
#include "kilnar/app/NameCharMap.h"
#include "kilnar/app/NodeName.h"

namespace {

using kilnartest::Quoted;
using kilnartest::RunKilnartool;

struct NameRow {
  const char* why;
  int mode;
  bool folder;
  std::string longName;
  std::string expected;
};

// Maps a name without any folder around it, so no sibling can cause a number to be added and an
// empty result stays empty. The long name has to be set first, as the mapping starts from it.
std::string MappedName(int mode, bool folder, const std::string& longName) {
  NodeName names;
  names.SetLongName(longName);
  names.MapIsoName(mode, folder, NameCharMap());
  return names.GetIsoName();
}

// In mode 1 the first name becomes UBERTANZE_MIX and is cut to its first eight letters, UBERTANZ.
// Mode 2 judges the two parts apart: AUDIO fits and keeps its vowels, while wave is longer than
// three and becomes WV. In mode 3 the extension counts towards the 32 bytes, which leaves 28 for
// the name.
TEST(IsoNameTest, NamesOfEachModeInProcessAndThroughTheTool) {
  const std::string forty = std::string(40, 'a') + ".MP3";
  // Literals are split after an escape where a letter such as b follows, since b and e are
  // hexadecimal digits and would be read as part of it.
  const NameRow rows[] = {
      {"mode 1 folds accents and '-', drops blanks", 1, false, "\xC3\x9C" "ber T\xC3\xA4nze-Mix.mp3", "UBERTANZ.MP3"},
      {"mode 5 maps the Joliet name alike", 5, false, "\xC3\x9C" "ber T\xC3\xA4nze-Mix.mp3", "UBERTANZ.MP3"},
      {"a byte that is not UTF-8 reads as Windows-1252", 1, false, "\xC4pfel.txt", "APFEL.TXT"},
      {"mode 1: a folder loses its extension", 1, true, "Best.Of", "BEST"},
      {"mode 2 drops vowels from a long name", 2, false, "Verylongname.txt", "VRYLNGNM.TXT"},
      {"mode 2 keeps a short name's vowels", 2, false, "Audio.wave", "AUDIO.WV"},
      {"mode 3 keeps 28 bytes beside .MP3", 3, false, forty, std::string(28, 'A') + ".MP3"},
      {"mode 3: a folder keeps 32 bytes", 3, true, std::string(40, 'b') + ".x", std::string(32, 'B')},
      {"mode 4 keeps the long name", 4, false, "Ab c.Mp3", "Ab c.Mp3"},
      {"mode 1: characters outside Windows-1252 drop out", 1, true, "\xE6\x97\xA5\xE6\x9C\xAC!", ""},
      {"mode 1: only the last dot starts the extension", 1, false, "a.b.c.txt", "ABC.TXT"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(MappedName(row.mode, row.folder, row.longName), row.expected) << row.why;
    std::string output;
    // The folder option stands between the mode and the name, and quoting keeps a name with blanks
    // one argument.
    const std::string arguments = "isoname " + std::to_string(row.mode) + (row.folder ? " --folder " : " ") +
                                  Quoted(row.longName);
    ASSERT_EQ(RunKilnartool(arguments, &output), 0) << row.why;
    EXPECT_EQ(output, row.expected + "\n") << row.why;
  }
}

TEST(IsoNameTest, ToolTakesManyNamesAndRefusesBadModes) {
  std::string output, error;
  ASSERT_EQ(RunKilnartool("isoname 1 Verylongname.txt Best.Of", &output), 0);
  // One line per name, in the order given. Without the folder option Best.Of is a file and keeps
  // its extension, unlike the folder of that name in the test above.
  EXPECT_EQ(output, "VERYLONG.TXT\nBEST.OF\n");
  // The numbers just outside the modes 1 to 5, a call without a name, and a mode that is no
  // number.
  for (const char* bad : {"isoname 0 a", "isoname 6 a", "isoname 1", "isoname x a"}) {
    EXPECT_NE(RunKilnartool(bad, &output, "", &error), 0) << bad;
    // Searching backwards from position 0 can match only there, so this tests how the message
    // begins.
    EXPECT_EQ(error.rfind("kilnartool: ", 0), 0u) << bad;
  }
}

TEST(IsoNameTest, LongNamesKeepTheirFirst64JolietUnitsAnd63IsoBytes) {
  NodeName plain;
  plain.SetLongName(std::string(70, 'x'));
  EXPECT_EQ(plain.GetJolietLength(), 64u);
  EXPECT_EQ(plain.GetIsoName().size(), 63u);

  NodeName pairAtTheCut;
  // The character after the 63 letters would take two UTF-16 units, the 64th and the 65th, and the
  // cut would fall between them. Replaced first, it takes only the 64th, and the y letters drop
  // out.
  pairAtTheCut.SetLongName(std::string(63, 'x') + "\xF0\x9F\x8E\xB5" + std::string(6, 'y'));
  EXPECT_EQ(pairAtTheCut.GetJolietText(), std::string(63, 'x') + "_")
      << "a character outside UCS-2 is one \"_\", never half a surrogate pair";
  EXPECT_EQ(pairAtTheCut.GetIsoName(), std::string(63, 'x'));

  NodeName umlauts;
  // The Joliet name has exactly 64 units and stays whole. In bytes it is 62 + 2 + 2 = 66, and the
  // limit of 63 falls inside the first umlaut, so that one goes entirely.
  umlauts.SetLongName(std::string(62, 'x') + "\xC3\xA4\xC3\xA4");
  EXPECT_EQ(umlauts.GetIsoName(), std::string(62, 'x')) << "mode 4 names are cut at a character boundary";
  EXPECT_EQ(umlauts.GetJolietText(), std::string(62, 'x') + "\xC3\xA4\xC3\xA4");

  NodeName mode5;
  // The first 64 units are all q, so the dot is gone before the mapping looks for an extension.
  mode5.SetLongName(std::string(70, 'q') + ".mp3");
  mode5.MapIsoName(5, false, NameCharMap());
  EXPECT_EQ(mode5.GetIsoName(), "QQQQQQQQ") << "mode 5 maps the 64 units the Joliet name kept, the extension cut away";
}

TEST(IsoNameTest, JolietNamesReplaceWhatJolietForbidsWithAnUnderscore) {
  struct Row {
    const char* name;
    std::u16string units;
    std::u16string joliet;
  };
  // The zero character is appended on its own because a string made from a literal would end at
  // it.
  const Row rows[] = {
      {"plain", u"Track 01.mp3", u"Track 01.mp3"},
      {"each forbidden sign", u"a*b/c:d;e?f\\g", u"a_b_c_d_e_f_g"},
      {"signs Joliet takes", u" !\"#<>|@[]^`{}~", u" !\"#<>|@[]^`{}~"},
      {"control characters", std::u16string(u"a\x01" u"b\x1F") + u'\0', u"a_b__"},
      {"a surrogate pair is one character", u"a\xD83C\xDFB5" u"b", u"a_b"},
      {"a lone high surrogate", u"a\xD83C" u"b", u"a_b"},
      {"a lone low surrogate", u"a\xDFB5" u"b", u"a_b"},
      {"a pair at the end", u"ab\xD83C\xDFB5", u"ab_"},
      {"a high surrogate at the end", u"ab\xD83C", u"ab_"},
      {"letters beyond ASCII", u"\x00E4\x65E5\xFFFD", u"\x00E4\x65E5\xFFFD"},
  };
  for (const Row& row : rows) {
    NodeName names;
    names.SetJolietNameOnly(row.units);
    EXPECT_TRUE(names.GetJolietName() == row.joliet) << row.name;
  }
  NodeName fromPath;
  fromPath.SetLongName("x*y?.mp3");
  EXPECT_TRUE(fromPath.GetJolietName() == u"x_y_.mp3") << "a name of this system is made safe alike";
  NodeName longPairs;
  std::u16string pairs;
  // 140 units become 70 underscores and then 64. Cutting first would leave 32 pairs and so only 32
  // underscores.
  for (int i = 0; i < 70; ++i) pairs += u"\xD83C\xDFB5";
  longPairs.SetJolietNameOnly(pairs);
  EXPECT_TRUE(longPairs.GetJolietName() == std::u16string(64, u'_')) << "pairs count as one before the cut";
}

// A node's Joliet name is renamed in place when the new one is no longer:
// every later name, a copy and a moved name must hold exactly its units.
TEST(IsoNameTest, AJolietNameKeepsItsUnitsThroughRenamesCopiesAndMoves) {
  // All the steps run on one object, so each name is written over what the one before left. The
  // lengths go 12, 5, 0, 12, 23, 1 and 64, which covers shrinking, emptying, growing within the
  // block and growing beyond it.
  const std::u16string steps[] = {
      u"track 12.mp3",          // first name
      u"t.mp3",                 // shorter: the same block
      u"",                      // empty
      u"track 12.mp3",          // longer than the last, no longer than the block
      u"a much longer name.flac",  // longer than the block
      u"b",
      std::u16string(64, u'z'),  // the longest
  };
  NodeName names;
  for (const std::u16string& step : steps) {
    SCOPED_TRACE(std::string(step.begin(), step.end()));
    names.SetJolietNameOnly(step);
    EXPECT_TRUE(names.GetJolietName() == step);
    EXPECT_EQ(names.GetJolietLength(), step.size());
    NodeName copy = names;
    EXPECT_TRUE(copy.GetJolietName() == step);
    // Renaming the copy to a short name would write into the original's units if the two shared a
    // block.
    copy.SetJolietNameOnly(u"x");
    EXPECT_TRUE(names.GetJolietName() == step) << "a copy renamed leaves the original";
    NodeName assigned;
    // The target already holds 30 units, more than any step but the last, so the assignment must
    // replace the old name and leave no tail of it behind.
    assigned.SetJolietNameOnly(u"an earlier and longer name.mp3");
    assigned = names;
    EXPECT_TRUE(assigned.GetJolietName() == step);
    NodeName moved = std::move(assigned);
    EXPECT_TRUE(moved.GetJolietName() == step);
    EXPECT_TRUE(assigned.GetJolietName().empty()) << "a moved-from name is empty";  // NOLINT(bugprone-use-after-move)
    // A moved-from name must also accept a new one, not just read as empty.
    assigned.SetJolietNameOnly(u"reused");
    EXPECT_TRUE(assigned.GetJolietName() == u"reused");
  }
}

TEST(IsoNameTest, EightThreeNames) {
  struct Row {
    const char* name;
    bool valid;
  };
  // At most eight characters, one dot and at most three more, from capitals, digits and the
  // underscore. An extension may be empty, and so may the whole name. Lower case fails because the
  // long name is tested as it stands, before any mapping.
  const Row rows[] = {{"LONGNAME.MP3", true}, {"A", true},          {"A_1.X", true},        {"LONGNAME9.MP3", false},
                      {"NAME.MPEG", false},   {"name.mp3", false},  {"A.B.C", false},       {"A B.MP3", false},
                      {"ABC.", true},         {"", true}};
  for (const auto& row : rows) {
    NodeName names;
    names.SetLongName(row.name);
    EXPECT_EQ(names.IsValid83(), row.valid) << row.name;
  }
}

TEST(IsoNameTest, NameThatMapsToNothingBecomesAnUnderscore) {
  FileNode folder("/nowhere/\xE6\x97\xA5\xE6\x9C\xAC!", true, 0);
  // Mapping alone gives an empty name here, as the mode 1 row above shows; the underscore comes
  // from renaming the folder.
  folder.RenameFolder(1, NameCharMap());
  EXPECT_EQ(folder.GetIsoName(), "_");
  EXPECT_EQ(folder.GetNames().GetJolietText(), "\xE6\x97\xA5\xE6\x9C\xAC!") << "the Joliet name stays";
}

TEST(IsoNameTest, ModeFourNumbersWithinTheIsoNameField) {
  FileNode folder("/src/long", true, 0);
  for (char last : {'1', '2', '3'}) {
    // Each name is 60 + 4 = 64 bytes, one over the field, so the last digit is cut off and all
    // three end alike in .mp.
    std::unique_ptr<Node> node = std::make_unique<FileNode>("/src/long/" + std::string(60, 'x') + ".mp" + last, false, 0);
    // Inserted this way because the shortened names are equal and a sorted folder would refuse the
    // second.
    folder.InsertKeepingEqual(std::move(node));
  }
  ASSERT_EQ(folder.GetCount(), 3u);
  folder.RenameFolder(4, NameCharMap());
  std::set<std::string> names;
  for (size_t i = 0; i < folder.GetCount(); ++i) {
    const std::string& name = static_cast<FileNode*>(folder.GetChild(i))->GetIsoName();
    EXPECT_LE(name.size(), NodeName::kIsoNameMost) << name;
    names.insert(name);
  }
  // A number takes one byte from the x run: 59 + 1 + 3 = 63, just the field's size. Being a set,
  // it would have fewer than three names if two were still equal.
  EXPECT_EQ(names, (std::set<std::string>{std::string(60, 'x') + ".mp", std::string(59, 'x') + "1.mp",
                                          std::string(59, 'x') + "2.mp"}))
      << "a number that would overflow the field shortens the name instead of being cut off";
}

TEST(IsoNameTest, SourcePathsAreKeptWhole) {
  std::string path(1, '/');
  // The path is 506 bytes long. Only the name taken from it is cut to 64 units; the path must stay
  // whole, or the source could not be opened later.
  path.append(300, 'p').append(1, '/').append(200, 'n').append(".mp3");
  FileNode node(path, false, 1);
  EXPECT_EQ(node.GetSourcePath(), path);
  EXPECT_EQ(node.GetNames().GetJolietLength(), 64u);
}

TEST(IsoNameTest, CharacterTableFoldsBothCodePages) {
  const NameCharMap table;
  struct Row {
    uint8_t byte;
    char letter;
  };
  // The table leaves the exclamation mark as it is although mode 1 drops it, so the dropping is
  // done by the mapping and not here.
  const Row rows[] = {{'a', 'A'}, {'z', 'Z'}, {'-', '_'}, {0xE4, 'A'}, {0xD6, 'I'}, {0xE0, 'O'},
                      {0xE9, 'U'}, {0x82, 'E'}, {0x99, 'O'}, {'0', '0'}, {'!', '!'}, {0xFF, '\xFF'}};
  // A char may be signed, which would make the last row's letter -1, so it is cast back to 255
  // before comparing. The byte is printed as a number because many of them are not printable.
  for (const auto& row : rows) EXPECT_EQ(table.Map(row.byte), static_cast<uint8_t>(row.letter)) << int(row.byte);
}

}  // namespace
