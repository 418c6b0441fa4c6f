// The path field's text: the items the selection writes and the items a
// text typed or written there reads back as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windows/filebrowser/PathText.h"

namespace {

using Items = std::vector<std::string>;

// An unquoted text is one item up to its end, so only leading blanks are dropped: "  /m/a b.wav "
// gives "/m/a b.wav " with its last blank. Splitting needs quotes, and it stops at the first item
// without them, which then takes the rest, commas included.
TEST(FileBrowserPathText, TextsReadBackAsTheirItems) {
  struct Case {
    const char* name;
    std::string text;
    Items items;
  };
  const Case cases[] = {
      {"a typed path keeps its commas", "file:///m/1,2.wav", {"file:///m/1,2.wav"}},
      {"a typed path runs to the end, blanks inside and after", "  /m/a b.wav ", {"/m/a b.wav "}},
      {"quoted items joined by a comma and a blank", "\"file:///m/a.wav\", \"file:///m/b.wav\"",
       {"file:///m/a.wav", "file:///m/b.wav"}},
      {"blanks and tabs around quotes and commas", "\t\"a\" \t, \t\"b\"\t", {"a", "b"}},
      {"a quoted item may hold a comma", "\"a,b\", \"c\"", {"a,b", "c"}},
      {"items need no comma between them", "\"a\" \"b\"", {"a", "b"}},
      {"after a quoted item the rest is one item", "\"a\", b, c", {"a", "b, c"}},
      {"an open quote runs to the end", "\"a\", \"b, c", {"a", "b, c"}},
      {"a comma at the end adds nothing", "\"a\", ", {"a"}},
      {"an empty pair of quotes is an empty item", "\"\"", {""}},
      {"an empty text has no items", "", {}},
      {"blanks alone have no items", " \t ", {}},
  };
  // An expectation and not an assertion, so one failing row does not hide the rows after it. The
  // comparison also keeps no items apart from one empty item, as in the rows for an empty text and
  // for an empty pair of quotes.
  for (const Case& c : cases) EXPECT_EQ(ReadPathItems(c.text), c.items) << c.name;
}

TEST(FileBrowserPathText, AFolderIsNamedByAnItemEndingInASeparator) {
  EXPECT_TRUE(PathTextNamesFolder("file:///m/"));
  EXPECT_TRUE(PathTextNamesFolder("\"file:///m/a.wav\", \"C:\\music\\\""));
  EXPECT_FALSE(PathTextNamesFolder("file:///m/a.wav"));
  EXPECT_TRUE(PathTextNamesFolder("\"file:///m/\" x")) << "any one item is enough";
  EXPECT_FALSE(PathTextNamesFolder("file:///m/ ")) << "a typed path keeps its blank after the slash";
  // No items means none that could end in a separator.
  EXPECT_FALSE(PathTextNamesFolder(""));
}

TEST(FileBrowserPathText, TheSelectionWritesItsItems) {
  EXPECT_EQ(PathItemOfFolder("file:///m"), "file:///m/");
  EXPECT_EQ(PathItemOfFolder("virtual://desktop/"), "virtual://desktop/") << "never a second slash";
  EXPECT_EQ(PathItemOfFile("file:///m/a.wav"), "file:///m/a.wav");
  // A file the player system would take for a folder or a marked file.
  EXPECT_EQ(PathItemOfFile("file:///m/x<"), "file:///m/x<<");
  // The added "<" keeps the separator from being the last character, which is what would mark the
  // item as a folder.
  EXPECT_EQ(PathItemOfFile("file:///m/back\\"), "file:///m/back\\<");
  EXPECT_EQ(PathItemOfFile("ftp://host/odd/"), "ftp://host/odd/<");

  EXPECT_EQ(FormatPathText({}), "");
  EXPECT_EQ(FormatPathText({"file:///m/1,2.wav"}), "file:///m/1,2.wav") << "one item stands alone";
  const Items two{"file:///m/a.wav", "file:///m/"};
  EXPECT_EQ(FormatPathText(two), "\"file:///m/a.wav\", \"file:///m/\"");
  // Writing and reading must agree, or Add would take other items than the selection put into the
  // field. The lone item below comes back whole without quotes because an unquoted comma does not
  // split.
  EXPECT_EQ(ReadPathItems(FormatPathText(two)), two);
  EXPECT_EQ(ReadPathItems(FormatPathText({"file:///m/1,2.wav"})), Items{"file:///m/1,2.wav"});
}

// A name typed alone lies in the shown folder; a URL, a path from the root
// or a drive stays as typed, and so does every item over a virtual root.
TEST(FileBrowserPathText, ARelativeItemIsJoinedToTheShownFolder) {
  const struct {
    const char* name;
    std::string item;
    std::string folder;
    std::string joined;
  } cases[] = {
      {"a name", "b.wav", "file:///m/sub/", "file:///m/sub/b.wav"},
      {"a folder without its slash", "b.wav", "file:///m/sub", "file:///m/sub/b.wav"},
      {"a path below and one above", "x/../c d.wav", "file:///m/", "file:///m/x/../c d.wav"},
      {"a subfolder", "sub/", "ftp://host/pub/", "ftp://host/pub/sub/"},
      {"a URL", "http://host/a.mp3", "file:///m/", "http://host/a.mp3"},
      {"a path from the root", "/n/a.wav", "file:///m/", "/n/a.wav"},
      {"a backslash root", "\\n\\a.wav", "file:///m/", "\\n\\a.wav"},
      {"a drive", "C:\\a.wav", "file:///m/", "C:\\a.wav"},
      {"the computer", "b.wav", "virtual://desktop", "b.wav"},
      {"no folder URL", "b.wav", "", "b.wav"},
  };
  for (const auto& c : cases) EXPECT_EQ(ItemInFolder(c.item, c.folder), c.joined) << c.name;
}

}  // namespace
