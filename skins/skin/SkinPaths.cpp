/*
 * Tests on the text of skin paths alone: nothing here touches the disk, so a path need not exist.
 */
#include "skins/skin/SkinPaths.h"

#include <strings.h>

#include <string>

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace

bool IsSkinFolderPath(std::string_view path) { return !path.empty() && IsSeparator(path.back()); }

bool IsCompiledSkinFileName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return false;
  const std::string extension(name.substr(dot));
  for (const char* known : {".osk", ".s4u", ".ps4u", ".vs4u"})
    if (strcasecmp(extension.c_str(), known) == 0) return true;
  return false;
}

bool SameSkinPath(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return false;
  // With the shorter path in a, the loop stays inside both and what is left over lies at the end
  // of b.
  if (a.size() > b.size()) std::swap(a, b);
  for (size_t index = 0; index < a.size(); ++index)
    if (a[index] != b[index] && !(IsSeparator(a[index]) && IsSeparator(b[index]))) return false;
  const size_t rest = b.size() - a.size();
  // "/s" and "/s/" agree, since rest is 1; "/s/" and "/s//" do not, because the shorter one
  // already has its separator.
  return rest == 0 || (rest == 1 && IsSeparator(b.back()) && !IsSeparator(a.back()));
}
