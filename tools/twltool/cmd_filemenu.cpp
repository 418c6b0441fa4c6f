/*
 * Builds the context menu for a set of URLs and lets a prepared answer pick from it. The arguments
 * are sorted into files and folders, and the providers then add their items to one
 * CFileObjectMenu. While the menu pops up, ShowAndChoose stands in for the user: it prints the
 * menu and returns the id held in Choice. That callback is set before the popup and removed after
 * it, while the Choice it points to still exists.
 */
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "UserInterfaceCommand.h"
#include "HiddenWindow.h"
#include "PlugInDataStart.h"
#include "StdoutLogFront.h"
#include "driver/Command.h"
#include "driver/Numbers.h"
#include "pluginhost/enumeration/FileObjectEnumerationSystem.h"
#include "pluginhost/enumeration/FileObjectMenu.h"
#include "twlwin/testing_desktop.h"

namespace {

bool IsExistingFolder(const std::string& url) {
  const std::string scheme = "file://";
  if (url.compare(0, scheme.size(), scheme) != 0) return false;
  struct stat status{};
  return ::stat(url.c_str() + scheme.size(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct Choice {
  // 0 dismisses the menu and stays in place unless --choose sets another id.
  UINT id = 0;
};

// Prints the menu as it is shown, its ids numbered, and answers the choice.
int ShowAndChoose(HMENU menu, UINT, int, int, void* context) {
  const DWORD length = TwlTestDescribeMenu(menu, nullptr, 0);
  std::vector<char> text(length + 1);
  TwlTestDescribeMenu(menu, text.data(), static_cast<DWORD>(text.size()));
  std::fputs(text.data(), stdout);
  // Makes sure the "executed" line starts on a line of its own. The length is tested first, so an
  // empty text does not index before the buffer.
  if (length && text[length - 1] != '\n') std::fputc('\n', stdout);
  return static_cast<int>(static_cast<Choice*>(context)->id);
}

}  // namespace

TOOL_WITH_UI(RunFileMenu, "filemenu",
             "[--plugins DIR] [--choose ID] URL...  build the file-object context menu of the URLs as the file "
             "browser does (existing folders as folders, the rest as files; the host's providers, then DIR's "
             "plug-ins', DIR being the host's plug-ins folder with the data system and the stored proxy settings "
             "started as the player starts them), print it as shown, one item a line with its id (numbered from 1, submenus indented by "
             "two blanks under their item), choose ID (default: dismiss) and print \"executed 1\" when an item "
             "ran, else \"executed 0\"; a menu without items is not shown. The log (the plug-ins' lines) goes "
             "to stderr") {
  std::string plugIns;
  Choice choice;
  std::vector<std::string> files, folders;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--plugins" || arg == "--choose") {
      if (i + 1 == args.size()) return tool::Fail(arg + " takes a value");
      const std::string& value = args[++i];
      if (arg == "--plugins") {
        plugIns = value;
        continue;
      }
      uint64_t parsed = 0;
      if (!tool::ParseUnsigned(value, parsed, 0x7FFFFFFFu)) return tool::Fail("not an id: " + value);
      choice.id = static_cast<UINT>(parsed);
    } else {
      (IsExistingFolder(arg) ? folders : files).push_back(arg);
    }
  }
  if (files.empty() && folders.empty()) return tool::Fail("filemenu takes at least one URL");

  twltool::StdoutLogFront front(stderr);
  twltool::PlugInDataStart start(plugIns);
  if (!plugIns.empty()) start.StartProxies();
  CFileObjectEnumerationSystem& system = start.Enumeration();
  system.Init(&start.GetManager(), nullptr, start.Environment(), start.GetData().FileSystem());  // a menu lists nothing
  // These point into the strings of files and folders, so neither vector may change until the
  // popup is over.
  std::vector<const char*> fileUrls, folderUrls;
  for (const auto& url : files) fileUrls.push_back(url.c_str());
  for (const auto& url : folders) folderUrls.push_back(url.c_str());

  TwlTestSetMenuScript(&ShowAndChoose, &choice);
  bool executed = false;
  {
    // The block destroys the menu before system.Exit() shuts down the providers that filled it.
    CFileObjectMenu menu(twltool::MakeHiddenWindow());
    system.PassFilesToProviders(menu, static_cast<INT>(fileUrls.size()), fileUrls.data(),
                                static_cast<INT>(folderUrls.size()), folderUrls.data());
    executed = menu.TrackPopup(0, 0, TPM_RIGHTBUTTON);
  }
  TwlTestSetMenuScript(nullptr, nullptr);
  std::printf("executed %d\n", executed ? 1 : 0);
  std::fflush(stdout);
  system.Exit();
  return 0;
}
