#include "app/command/CommandPaths.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "foundation/appcore/Directories.h"

namespace {

bool IsPathRecord(DWORD type) {
  return type == COMMAND_ADD || type == COMMAND_ADD_AND_SELECT || type == COMMAND_LOAD_PLAYLIST ||
         type == COMMAND_INSTALL_SKIN || type == COMMAND_INSTALL_AND_ACTIVATE_SKIN;
}

// A closing separator marks a folder already (-ad's rule).
bool EndsWithSeparator(const CStr& path) {
  const size_t length = path.GetLength();
  return length > 0 && (path.c_str()[length - 1] == '/' || path.c_str()[length - 1] == '\\');
}

// The record's text resolved; a record whose text is damaged (no zero in
// it) is copied unchanged, for the executing side to refuse.
CommandRecord ResolvedRecord(const CommandRecordView& view) {
  CStr text;
  if (!IsPathRecord(view.type) || !GetCommandText(view, text))
    return CreateCommandRecord(view.type, view.length, view.data);
  CStr path = MakeCommandPathAbsolute(text);
  const bool add = view.type == COMMAND_ADD || view.type == COMMAND_ADD_AND_SELECT;
  if (add && !std::strstr(path.c_str(), "://") && !EndsWithSeparator(path) && DirectoryExists(path.c_str()))
    path += "/";
  return CreateStringCommandRecord(view.type, path.c_str());
}

}  // namespace

CStr MakeCommandPathAbsolute(const CStr& path) {
  if (std::strstr(path.c_str(), "://")) return path;
  return AbsolutePathOf(path.c_str());
}

std::unique_ptr<CommandBlock> ResolveCommandPaths(const CommandBlock& block) {
  std::vector<CommandRecord> records;
  for (const CommandRecordView& view : ListCommandRecords(block)) records.push_back(ResolvedRecord(view));
  return PackCommandRecords(records);
}
