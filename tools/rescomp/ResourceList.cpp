/*
 * Reads a resource list of TYPE NAME SOURCE lines into memory, with the data of each entry checked
 * or converted for its type. For each line the type is set first, since the name rules and the
 * data checks depend on it, then the name, then the bytes from a file or a quoted text. A last
 * check refuses repeated entries. Any fault throws with the list's path and line, so no partial
 * list is returned.
 */
#include "ResourceList.h"

#include <fstream>
#include <iterator>
#include <set>
#include <tuple>
#include <sstream>
#include <stdexcept>

#include "platform/resources/DibFormat.h"
#include "platform/resources/IconFormat.h"
#include "platform/resources/VersionFormat.h"
#include "DialogText.h"
#include "Tokens.h"

namespace rescomp {
namespace {

constexpr uint16_t kCursorGroup = 12;
constexpr uint16_t kBitmap = 2;
constexpr uint16_t kString = 6;
constexpr uint16_t kRcData = 10;
constexpr uint16_t kIconGroup = 14;
constexpr uint16_t kVersion = 16;
constexpr uint16_t kDialog = 5;

[[noreturn]] void Fail(const std::string& list, int line, const std::string& reason) {
  throw std::runtime_error(list + ":" + std::to_string(line) + ": " + reason);
}

// Changes ASCII letters only, whatever the locale. Names differing in case thus become equal, and
// the duplicate check finds "Main" after "MAIN".
std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return text;
}

bool ParseNumber(const std::string& text, uint16_t& number) {
  // At most five digits keeps stoul from overflowing. 65536 still has five, so the range is tested
  // afterwards. On failure the number is left as it was.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  unsigned long value = std::stoul(text);
  if (value == 0 || value > 0xFFFF) return false;
  number = static_cast<uint16_t>(value);
  return true;
}

bool IsWord(const std::string& text) {
  // A word cannot start with a digit, so it is never mistaken for a number.
  if (text.empty() || (text[0] >= '0' && text[0] <= '9')) return false;
  for (char c : text) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

void SetType(Resource& resource, const Token& token, const std::string& list, int line) {
  // ICON and CURSOR stand for the group types, 14 and 12, because one file may hold several
  // images.
  static const std::pair<const char*, uint16_t> kKnown[] = {
      {"ICON", kIconGroup}, {"CURSOR", kCursorGroup}, {"BITMAP", kBitmap}, {"STRING", kString}, {"RCDATA", kRcData},
      {"VERSION", kVersion}, {"DIALOG", kDialog}};
  std::string upper = Upper(token.text);
  for (const auto& [word, id] : kKnown) {
    if (upper == word) {
      resource.typeId = id;
      return;
    }
  }
  // A number works like its word: 14 gets the same checks as ICON. An empty typeName is what marks
  // a numeric type for SetName and CheckData.
  if (!token.quoted && ParseNumber(token.text, resource.typeId)) return;
  if (token.quoted || !IsWord(token.text)) Fail(list, line, "bad resource type '" + token.text + "'");
  resource.typeName = upper;
}

void SetName(Resource& resource, const Token& token, const std::string& list, int line) {
  if (!token.quoted && ParseNumber(token.text, resource.nameId)) return;
  if (token.quoted || !IsWord(token.text)) Fail(list, line, "bad resource name '" + token.text + "'");
  // This reads the type, so SetType must have run before. STRING 7 passes, STRING MENU does not.
  if (resource.typeId == kString && resource.typeName.empty()) Fail(list, line, "strings are named by numbers");
  resource.nameText = Upper(token.text);
}

std::vector<uint8_t> ReadFileBytes(const std::string& path, const std::string& list, int line) {
  // Binary mode keeps the bytes exactly as stored.
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(list, line, "cannot read " + path);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Icons and cursors must read as such; bitmaps lose their file header.
void CheckData(Resource& resource, bool fromFile, const std::string& list, int line) {
  // Types with a name of their own have no known format, so their bytes are kept as they are.
  // Numeric types without a branch below, such as RCDATA, pass unchanged too.
  if (!resource.typeName.empty()) return;
  std::string error;
  if (resource.typeId == kIconGroup || resource.typeId == kCursorGroup) {
    twl::resources::IconFile file;
    if (!twl::resources::ReadIconFile(resource.data.data(), resource.data.size(), file, error)) {
      Fail(list, line, "not a usable icon or cursor: " + error);
    }
    // One reader accepts both kinds of file, so the kind must be compared with the listed type.
    if (file.isCursor != (resource.typeId == kCursorGroup)) {
      Fail(list, line, file.isCursor ? "a cursor file listed as an icon" : "an icon file listed as a cursor");
    }
  } else if (resource.typeId == kVersion) {
    if (fromFile) Fail(list, line, "a version is a quoted text such as \"1.75.0.64\"");
    auto version = twl::resources::ParseVersionText(std::string(resource.data.begin(), resource.data.end()));
    if (!version) Fail(list, line, "not a version: up to four numbers 0..65535 with dots between");
    // The text is replaced by the binary block, so the data no longer holds what was listed.
    resource.data = twl::resources::BuildVersionBlock(*version);
  } else if (resource.typeId == kDialog) {
    if (!fromFile) Fail(list, line, "a dialog comes from a dialog text file");
    try {
      resource.data = twl::resources::BuildDialogBlock(ParseDialogText(std::string(resource.data.begin(), resource.data.end())));
    } catch (const std::runtime_error& fault) {
      Fail(list, line, fault.what());
    }
  } else if (resource.typeId == kBitmap) {
    if (!fromFile) Fail(list, line, "a bitmap comes from a .bmp file");
    twl::resources::Dib dib;
    size_t offset = 0;
    if (!twl::resources::ReadBmpFile(resource.data.data(), resource.data.size(), dib, offset, error)) {
      Fail(list, line, "not a usable bitmap: " + error);
    }
    // The offset comes from the reader. With 14, the first 14 bytes go and the bitmap header comes
    // first.
    resource.data.erase(resource.data.begin(), resource.data.begin() + static_cast<std::ptrdiff_t>(offset));
  }
}

// "res/app.lst" gives "res" and "app.lst" gives ".". "/app.lst" gives an empty text, which is
// still right once the caller adds a slash.
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

ResourceList ReadResourceList(const std::string& path, const std::string& generatedFolder) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  ResourceList list;
  // The sources start with the list itself, followed by the path of each file it reads. Quoted
  // texts add nothing.
  list.sources.push_back(path);
  std::set<std::tuple<uint16_t, std::string, uint16_t, std::string>> seen;
  std::string text;
  for (int line = 1; std::getline(in, text); ++line) {
    std::vector<Token> tokens;
    std::string error;
    if (!Tokenize(text, tokens, error)) Fail(path, line, error);
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#')) continue;
    if (tokens.size() != 3) Fail(path, line, "expected TYPE NAME SOURCE");
    Resource resource;
    resource.line = line;
    SetType(resource, tokens[0], path, line);
    SetName(resource, tokens[1], path, line);
    // Quotes decide the meaning of the third word: quoted it is the data itself, unquoted it is a
    // path.
    bool fromFile = !tokens[2].quoted;
    if (fromFile) {
      const std::string& name = tokens[2].text;
      if (name[0] == '@' && generatedFolder.empty()) Fail(path, line, "no folder of generated files for " + name);
      // With the generated folder "gen", "@a.ico" becomes "gen/a.ico". An absolute path is kept,
      // and other paths start at the list's folder, not the working directory.
      const std::string source = name[0] == '@'   ? generatedFolder + "/" + name.substr(1)
                                 : name[0] == '/' ? name
                                                  : FolderOf(path) + "/" + name;
      resource.data = ReadFileBytes(source, path, line);
      list.sources.push_back(source);
    } else {
      resource.data.assign(tokens[2].text.begin(), tokens[2].text.end());
    }
    CheckData(resource, fromFile, path, line);
    // The key holds both numbers and both texts, because types and names may each be given either
    // way.
    if (!seen.emplace(resource.typeId, resource.typeName, resource.nameId, resource.nameText).second) {
      Fail(path, line, "the same type and name are listed before");
    }
    list.resources.push_back(std::move(resource));
  }
  return list;
}

}  // namespace rescomp
