// The QuickPlay dialog's filters, the filter preselected from the stored
// file type, and how the dialog's answer becomes URLs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/playercommands/QuickPlay.h"
#include "playback/player/FileExtensionEnum.h"

namespace {

// One line per filter, so a single comparison covers the order, type number, description and
// pattern, and a missing or extra filter shows up too.
std::string Describe(const std::vector<QuickPlayFilter>& filters) {
  std::string text;
  for (const QuickPlayFilter& filter : filters)
    text += std::to_string(filter.fileType) + " " + filter.description + " = " + filter.pattern + "\n";
  return text;
}

// Passes the length along, because the result contains zeros between its parts and a plain C
// string would end at the first.
std::vector<std::string> Split(const std::string& result) { return SplitQuickPlayChoice(result.data(), result.size()); }

}  // namespace

// Extensions of one type are joined in the order they were added, as wav and mp3 are. Type 2 has
// none here and gets no filter. The playlist pattern starts with the formats the program reads
// itself; m3u and pls are among them and are not repeated, while asx is appended.
TEST(QuickPlayFilters, EachTypeWithExtensionsGetsAFilterInTheDialogsOrder) {
  CFileExtensionEnum extensions;
  extensions.Add("wav", "Wave", 1);
  extensions.Add("avi", "Movie", 3);
  extensions.Add("mp3", "MPEG audio", 1);
  extensions.Add("mod", "Module", 0);
  extensions.Add("m3u", "Playlist", 4);
  extensions.Add("pls", "Playlist", 4);
  extensions.Add("asx", "Stream list", 4);
  EXPECT_EQ(Describe(MakeQuickPlayFilters(extensions)),
            "-1 All files (*.*) = *.*\n"
            "1 Audio files = *.wav;*.mp3\n"
            "3 Video files = *.avi\n"
            "4 Playlist files = *.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl;*.asx\n"
            "0 Other supported file types = *.mod\n");

  // Without any player the playlist formats the program reads itself stay.
  EXPECT_EQ(Describe(MakeQuickPlayFilters(CFileExtensionEnum())),
            "-1 All files (*.*) = *.*\n"
            "4 Playlist files = *.p4u;*.pp4u;*.vp4u;*.m3u;*.pls;*.wpl\n");
}

// The index counts from 1, and 1 is the filter for all files. With wav and bmp added, audio is 2,
// pictures 3 and playlists 4; the types 3, 0 and 77 have no filter here and fall back to 1.
TEST(QuickPlayFilters, TheStoredFileTypePreselectsItsFilterElseAllFiles) {
  CFileExtensionEnum extensions;
  extensions.Add("wav", "Wave", 1);
  extensions.Add("bmp", "Picture", 2);
  const std::vector<QuickPlayFilter> filters = MakeQuickPlayFilters(extensions);
  struct Case {
    int stored;
    DWORD index;
  };
  // No video type: the playlist filter is the fourth, not the fifth.
  const Case cases[] = {{-1, 1}, {1, 2}, {2, 3}, {4, 4}, {3, 1}, {0, 1}, {77, 1}};
  for (const Case& c : cases) EXPECT_EQ(FindQuickPlayFilter(filters, c.stored), c.index) << c.stored;
}

// A result holds either one full path, or a folder followed by file names, each ended by a zero. A
// folder that already ends in a slash, such as "/" or "/m/", gets no second one.
TEST(QuickPlayChoice, TheAnswerBecomesFileUrlsInItsOrder) {
  struct Case {
    std::string result;
    std::vector<std::string> urls;
  };
  // The lengths are spelled out because a string built from the literal alone would stop at its
  // first zero: "/m", "b.wav" and "a.wav" with their zeros make 3 + 6 + 6 + 1 = 16.
  const Case cases[] = {
      {std::string("/m/list.m3u\0\0", 13), {"file:///m/list.m3u"}},
      {std::string("/m\0b.wav\0a.wav\0\0", 16), {"file:///m/b.wav", "file:///m/a.wav"}},
      {std::string("/\0x.wav\0y.wav\0\0", 15), {"file:///x.wav", "file:///y.wav"}},
      {std::string("/m/\0a b.wav\0c.pls\0\0", 19), {"file:///m/a b.wav", "file:///m/c.pls"}},
      {std::string("\0\0", 2), {}},
      // No final zero within the buffer: what is there still counts.
      {std::string("/m\0a.wav", 8), {"file:///m/a.wav"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.result), c.urls) << c.result;
}

// Only the last extension of the last path part decides, in upper or lower case. A dot in a folder
// name, a longer extension such as m3u8 and a name without a dot do not count.
TEST(QuickPlayChoice, OnlyPlaylistExtensionsReplaceThePlaylist) {
  for (const char* name : {"a.m3u", "A.PLS", "x.p4u", "x.Pp4u", "x.vp4u", "x.wpl", "file:///m.d/a.m3u"})
    EXPECT_TRUE(IsQuickPlayListName(name)) << name;
  for (const char* name : {"a.mp3", "a.m3u8", "m3u", "file:///m.m3u/a", "a.p4u.wav", ""})
    EXPECT_FALSE(IsQuickPlayListName(name)) << name;
}
