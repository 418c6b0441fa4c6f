// The installed skins as the skin browser lists them: the built-in skin
// first, then the skin folders and compiled skin files of a Skins folder;
// what cannot be read is logged and left out, everything else is ignored.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "foundation/filesystem/FileSystem.h"
#include "skins/info/InstalledSkins.h"
#include "skins/support/SkinTestSupport.h"
#include "support/RecordingLogFront.h"
#include "support/TestPaths.h"

using skintest::Bytes;

namespace {

// A compiled skin whose "INFO" chunk holds the name and version.
std::string CompiledSkinBytes(const std::string& name, const std::string& version) {
  const std::string info = Bytes()
                               .Chunk("IPVR", Bytes().U32(0x1003C).U32(0x1004B))
                               .Chunk("INAM", name)
                               .Chunk("IVER", version)
                               .Chunk("IART", name + "'s painter")
                               .str();
  const std::string body = Bytes().Chunk("INFO", info).Chunk("DATA", "").str();
  return Bytes().Raw("Ostrell skin").U32(static_cast<DWORD>(body.size())).Raw(body).str();
}

void MakeFolderSkin(const std::string& folder, const std::string& ini) {
  std::filesystem::create_directories(folder);
  twltest::WriteFile(folder + "/Skin.ini", ini);
}

std::string LoggedText(const twltest::RecordingLogFront& log) {
  std::string text;
  for (const auto& entry : log.Entries()) text += std::to_string(entry.category) + " " + entry.text + "\n";
  return text;
}

}  // namespace

TEST(InstalledSkins, TheBuiltInSkinFoldersAndCompiledFilesAreListedAndTheRestIgnoredOrLogged) {
  const std::string skins = twltest::MakeTempDir("installed") + "/";
  MakeFolderSkin(skins + "Blue", "Name=Blue\nVersion=2.0\nMinPlayerVersion=1.60\nDevelopedForPlayerVersion=1.75\n");
  MakeFolderSkin(skins + "Broken", "Name=Broken\nVersion=1.0\n");
  std::filesystem::create_directories(skins + "NoIni");
  twltest::WriteFile(skins + "Red.S4U", CompiledSkinBytes("Red", "3.1"));
  twltest::WriteFile(skins + "Green.vs4u", CompiledSkinBytes("Green", "1"));
  twltest::WriteFile(skins + "Damaged.osk", "not a skin");
  twltest::WriteFile(skins + "notes.txt", CompiledSkinBytes("Notes", "1"));
  twltest::WriteFile(skins + "s4u", CompiledSkinBytes("NoExtension", "1"));
  // A pipe named like a skin would never answer a read: it is not opened.
  ASSERT_EQ(mkfifo((skins + "Piped.s4u").c_str(), 0600), 0);
  const std::string builtIn = CompiledSkinBytes("Built-in", "1.0");

  twltest::RecordingLogFront log;
  CFileSystem disk;
  const auto listed = ListInstalledSkins(disk, reinterpret_cast<const BYTE*>(builtIn.data()),
                                         static_cast<DWORD>(builtIn.size()), skins);

  ASSERT_FALSE(listed.empty());
  EXPECT_STREQ(listed[0]->m_Path.c_str(), "<default>");
  EXPECT_STREQ(listed[0]->m_Name.c_str(), "Built-in");
  std::map<std::string, std::string> paths;  // name -> path
  for (const auto& info : listed) paths[info->m_Name.c_str()] = info->m_Path.c_str();
  const std::map<std::string, std::string> expected = {
      {"Built-in", "<default>"}, {"Blue", skins + "Blue/"}, {"Red", skins + "Red.S4U"}, {"Green", skins + "Green.vs4u"}};
  EXPECT_EQ(paths, expected);
  const auto blue = std::find_if(listed.begin(), listed.end(), [](const auto& info) { return info->m_Name == "Blue"; });
  ASSERT_NE(blue, listed.end());
  EXPECT_STREQ((*blue)->m_Version.c_str(), "2.0");

  // Every skin that could not be read is logged as a warning with its
  // path and the reason; the ignored files are not mentioned.
  const std::string logged = LoggedText(log);
  for (const std::string& unlisted : {skins + "Broken/", skins + "NoIni/", skins + "Damaged.osk"})
    EXPECT_NE(logged.find("65536 Error loading skin info of '" + unlisted + "'"), std::string::npos) << logged;
  EXPECT_NE(logged.find("entries are missing in Skin.ini."), std::string::npos) << logged;
  for (const char* ignored : {"notes.txt", "Piped.s4u"}) EXPECT_EQ(logged.find(ignored), std::string::npos) << logged;
  EXPECT_EQ(log.Entries().size(), 3u) << logged;
}

TEST(InstalledSkins, ADamagedBuiltInSkinOrAMissingFolderLeaveTheRestListed) {
  CFileSystem disk;
  twltest::RecordingLogFront log;
  const std::string damaged = "Ostrell skin";
  const auto listed =
      ListInstalledSkins(disk, reinterpret_cast<const BYTE*>(damaged.data()), static_cast<DWORD>(damaged.size()),
                         twltest::MakeTempDir("none") + "/missing/");
  EXPECT_TRUE(listed.empty());
  const std::string logged = LoggedText(log);
  EXPECT_NE(logged.find("65536 Error loading skin info of the default skin"), std::string::npos) << logged;

  const auto withoutBuiltIn = ListInstalledSkins(disk, nullptr, 0, twltest::MakeTempDir("empty") + "/");
  EXPECT_TRUE(withoutBuiltIn.empty());
}
