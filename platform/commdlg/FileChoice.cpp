// Handing the choice back in the program's buffer: one path, or the folder
// and each name of a multiple choice, as the dialog's callers split them.
#include <unistd.h>

#include <cstring>

#include "FileDialog.h"

namespace twl::commdlg {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

size_t NameStart(const std::string& path) {
  const size_t last = path.find_last_of("/\\");
  return last == std::string::npos ? 0 : last + 1;
}

std::string CurrentFolder() {
  char folder[4096];
  return getcwd(folder, sizeof folder) ? folder : ".";
}

// The folder of a path, without its final separator unless it is the root.
std::string FolderOf(const std::string& path) {
  const size_t start = NameStart(path);
  if (start <= 1) return path.substr(0, start);
  return path.substr(0, start - 1);
}

// 0 when the name has no extension, else where the extension begins.
WORD ExtensionOffset(const std::string& path, size_t nameStart) {
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || dot < nameStart || dot + 1 >= path.size() || dot + 1 > 0xFFFF) return 0;
  return static_cast<WORD>(dot + 1);
}

WORD Offset(size_t at) { return at > 0xFFFF ? 0 : static_cast<WORD>(at); }

// The layout of the answer: one path, or the folder and the names.
std::string Layout(const FileDialogQuestion& question, const std::vector<std::string>& paths, size_t* nameStart) {
  const bool multiple = (question.flags & OFN_ALLOWMULTISELECT) != 0;
  std::string text;
  if (paths.size() == 1) {
    *nameStart = NameStart(paths[0]);
    text = paths[0];
    text += '\0';
    if (multiple) text += '\0';
    return text;
  }
  const std::string folder = FolderOf(paths[0]);
  text = folder;
  text += '\0';
  *nameStart = text.size();
  for (const std::string& path : paths) {
    text.append(path, NameStart(path));
    text += '\0';
  }
  text += '\0';
  return text;
}

bool IsUsablePath(const std::string& path) {
  return !path.empty() && !IsSeparator(path.back()) && path.find('\0') == std::string::npos;
}

}  // namespace

std::string CompletePath(const FileDialogQuestion& question, const std::string& chosen) {
  std::string path = chosen;
  if (!path.empty() && !IsSeparator(path[0])) {
    std::string folder = question.folder.empty() ? CurrentFolder() : question.folder;
    if (!folder.empty() && !IsSeparator(folder.back())) folder += '/';
    path = folder + path;
  }
  if (question.save && !question.defaultExtension.empty() && IsUsablePath(path) &&
      path.find('.', NameStart(path)) == std::string::npos)
    path += "." + question.defaultExtension;
  return path;
}

DWORD WriteChoice(const FileDialogQuestion& question, const TWLFILEANSWER& answer, OPENFILENAMEA& request) {
  std::vector<std::string> paths;
  for (const std::string& chosen : answer.paths) paths.push_back(CompletePath(question, chosen));
  const bool multiple = (question.flags & OFN_ALLOWMULTISELECT) != 0;
  if (paths.empty() || (paths.size() > 1 && (question.save || !multiple))) return FNERR_INVALIDFILENAME;
  for (const std::string& path : paths)
    if (!IsUsablePath(path) || FolderOf(path) != FolderOf(paths[0])) return FNERR_INVALIDFILENAME;

  size_t nameStart = 0;
  const std::string text = Layout(question, paths, &nameStart);
  if (text.size() > request.nMaxFile) {
    // The size needed goes into the first two bytes, for a second try.
    if (request.nMaxFile >= 2) {
      const WORD needed = text.size() > 0xFFFF ? 0xFFFF : static_cast<WORD>(text.size());
      request.lpstrFile[0] = static_cast<char>(needed & 0xFF);
      request.lpstrFile[1] = static_cast<char>(needed >> 8);
    }
    return FNERR_BUFFERTOOSMALL;
  }
  std::memcpy(request.lpstrFile, text.data(), text.size());
  request.nFileOffset = Offset(nameStart);
  request.nFileExtension = paths.size() == 1 ? ExtensionOffset(paths[0], nameStart) : 0;
  const bool filterKnown = answer.filterIndex >= 1 && answer.filterIndex <= static_cast<DWORD>(question.filterCount);
  request.nFilterIndex = filterKnown ? answer.filterIndex : question.filterIndex;
  return 0;
}

}  // namespace twl::commdlg
