// SHChangeNotify(SHCNE_ASSOCCHANGED) hands the classes root to the
// desktop: a file type with a command becomes a desktop file whose icon is
// the type's DefaultIcon written as a PNG picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/TestPaths.h"

namespace {

void SetClassText(const std::string& key, const std::string& text) {
  HKEY created = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("Software\\Classes\\" + key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &created, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExA(created, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1)),
            ERROR_SUCCESS);
  RegCloseKey(created);
}

// A type with one verb and the icon location given.
void RegisterType(const std::string& type, const std::string& icon) {
  SetClassText(type, "Test " + type);
  SetClassText(type + "\\shell\\open\\command", "\"/opt/prog\" \"%1\"");
  if (!icon.empty()) SetClassText(type + "\\DefaultIcon", icon);
}

std::string DataHome() { return std::getenv("XDG_DATA_HOME"); }

std::string DesktopFile(const std::string& type) {
  return twltest::ReadFile(DataHome() + "/applications/" + type + ".desktop");
}

// ImageMagick's view of a picture: "WIDTHxHEIGHT alpha:TOP-LEFT,BOTTOM-LEFT".
std::string Picture(const std::string& path) {
  std::string output;
  twltest::RunCommand("convert '" + path + "' -format '%wx%h %[fx:p{1,1}.a],%[fx:p{1,30}.a] %[pixel:p{1,1}]' info:",
                      &output);
  return output;
}

}  // namespace

TEST(AssociationExport, ATypesDefaultIconBecomesThePngItsDesktopFileNames) {
  // Top half opaque red, bottom half transparent.
  const std::string icon = twltest::MakeTempDir("icons") + "/type.ico";
  ASSERT_EQ(twltest::RunCommand("convert -size 32x32 xc:none -fill red -draw 'rectangle 0,0 31,15' '" + icon + "'"), 0);
  RegisterType("Test.Iconic", "\"" + icon + "\",0");
  RegisterType("Test.Unreadable", "/no/such/file,1");
  RegisterType("Test.Counted", icon + ",-1");
  RegisterType("Test.Plain", "");

  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);

  const std::string png = DataHome() + "/icons/Test.Iconic.png";
  const std::string desktop = DesktopFile("Test.Iconic");
  EXPECT_NE(desktop.find("Exec=/opt/prog %f\n"), std::string::npos) << desktop;
  EXPECT_NE(desktop.find("\nIcon=" + png + "\n"), std::string::npos) << desktop;
  EXPECT_EQ(Picture(png), "32x32 1,0 srgba(255,0,0,1)");

  // No icon to read: the type is still exported, without an icon line.
  for (const char* type : {"Test.Unreadable", "Test.Counted", "Test.Plain"}) {
    const std::string text = DesktopFile(type);
    EXPECT_NE(text.find("Exec="), std::string::npos) << type << "\n" << text;
    EXPECT_EQ(text.find("Icon="), std::string::npos) << type << "\n" << text;
    EXPECT_FALSE(std::filesystem::exists(DataHome() + "/icons/" + type + ".png")) << type;
  }
}

// The program stands unquoted when it can, since readers of the default
// applications take Exec's first word as it is; a path that needs quotes
// keeps them.
TEST(AssociationExport, TheProgramIsQuotedOnlyWhenItMustBe) {
  const struct {
    const char* type;
    const char* command;
    const char* exec;
  } cases[] = {
      {"Test.Bare", "\"/opt/prog\" -ag \"%1\" -p", "Exec=/opt/prog -ag %f -p\n"},
      {"Test.Blank", "\"/opt/my prog\" \"%1\"", "Exec=\"/opt/my prog\" %f\n"},
      {"Test.Dollar", "\"/opt/$prog\" \"%1\"", "Exec=\"/opt/$prog\" %f\n"},
      {"Test.Percent", "\"/opt/100%\" \"%1\"", "Exec=\"/opt/100%%\" %f\n"},
      {"Test.Unquoted", "/opt/prog \"%1\"", "Exec=/opt/prog %f\n"},
  };
  for (const auto& c : cases) {
    SetClassText(c.type, c.type);
    SetClassText(std::string(c.type) + "\\shell\\open\\command", c.command);
  }
  SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
  for (const auto& c : cases)
    EXPECT_NE(DesktopFile(c.type).find(c.exec), std::string::npos) << c.type << "\n" << DesktopFile(c.type);
}
