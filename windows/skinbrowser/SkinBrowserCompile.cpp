// Compiling a skin folder of the skin browser into one packed skin file,
// at a place the user chooses (the Skins folder proposed).
#include <string_view>

#include "app/core/System.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "skins/skin/Skin.h"
#include "skins/skin/SkinPaths.h"
#include "windows/filedialogs/FileDialog.h"
#include "windows/skinbrowser/SkinBrowserWindow.h"

namespace {

// The folder's own name: its last part without the final separator.
std::string FolderName(std::string_view folder) {
  if (IsSkinFolderPath(folder)) folder.remove_suffix(1);
  const size_t separator = folder.find_last_of("\\/");
  return std::string(separator == std::string_view::npos ? folder : folder.substr(separator + 1));
}

}  // namespace

std::string CSkinBrowserWindow::AskCompileTarget(const std::string& folder) {
  const CStr title = LocalText("CSkinBrowserWindow.CompileSkin.Caption", "Compile skin");
  FileDialogRequest request;
  request.save = true;
  request.title = title.c_str();
  request.filters = {
      {std::string(LocalText("CSkinBrowserWindow.CompileSkin.Filter.SkinFiles", "Skin files").c_str()) + " (*.s4u)",
       "*.s4u"},
      {std::string(LocalText("CSkinBrowserWindow.CompileSkin.Filter.AllFiles", "All files").c_str()) + " (*.*)",
       "*.*"},
  };
  request.defaultExtension = "s4u";
  request.initialFolder = m_System.GetSkinsFolder().c_str();
  std::string path = FolderName(folder) + ".s4u";
  if (!AskFileName(GetWindowHandle(), request, path)) return "";
  return "file://" + path;
}

// Only folder skins are compiled; a failure is shown and leaves the list
// as it was.
void CSkinBrowserWindow::Compile(int row) {
  const CSkinInfo* info = GetRowInfo(row);
  if (!info || !IsSkinFolderPath(info->m_Path.c_str())) return;
  const std::string folder = info->m_Path.c_str();
  try {
    const std::string target = AskCompileTarget(folder);
    if (target.empty()) return;
    CSkin skin;
    skin.LoadFromFolder(m_Files, folder.c_str());
    skin.SaveCompiled(m_Files, target.c_str(), true);
  } catch (CError* error) {
    AuxMessageBox(GetHost(), GetWindowHandle(), error->GetText().c_str(), error->GetCaption().c_str(), MB_ICONERROR);
    DisposeError(error);
    return;
  }
  Refresh();
}
