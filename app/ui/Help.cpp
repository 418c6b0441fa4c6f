// Help: F1's question which help a main window wants, opening the help
// file of the program folder, and the table of the maker's web pages.
#include <cstdlib>
#include <string>

#include "app/core/System.h"
#include "app/ui/HelpFiles.h"
#include "app/ui/HelpPages.h"
#include "app/ui/UserInterface.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/window/Window.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"

namespace {

constexpr const char* kHelpFileName = "DURoruv";
constexpr const char* kNoHtmlHelpFile = "NoHTMLHelp.txt";
constexpr const char* kWebHost = "http://www.velbrook.example";

constexpr const char* kWebPagePaths[CUserInterface::kWebPageCount] = {
    "/internet/friend/0014.htm",        "/internet/advertising/0014.htm", "/internet/newsletter/0014.htm",
    "/internet/homepage/0014.htm",      "/internet/products/0014.htm",    "/internet/download/0014/skins",
    "/internet/download/0014/plugins",  "/internet/download/0014/add-ons", "/internet/support/0014.htm",
    "/internet/update/0014.htm",
};

}  // namespace

CStr CHelpPages::GetWebHost() {
  const char* host = std::getenv("TWL_WEB_HOST");
  return CStr(host && *host ? host : kWebHost);
}

namespace {

// The page of each help topic (topic 0 opens the help's start): the
// playlist folders, then the main windows' pages in the order of their
// indices, then the viewer's.
constexpr const char* kTopicPages[CHelpPages::kHelpTopicCount] = {
    "",
    "/playlistfolders.htm",
    "/mainwindow.htm",
    "/playlistmanager.htm",
    "/filebrowser.htm",
    "/skinbrowser.htm",
    "/options.htm",
    "/viewer.htm",
};

const char* TopicPage(int topic) {
  return topic >= 0 && topic < CHelpPages::kHelpTopicCount ? kTopicPages[topic] : "";
}

void LogShowHelpFailed() {
  LogText(LOGCODE_ERROR, "CUserInterface.ShowHelpFailed",
          "Error displaying help. If this error persists the program is probably damaged and you'll have to "
          "reinstall it.",
          "\n");
}

bool Opened(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result) > 32; }

// The compiled help without a program for it: the text that says how to
// get one.
void ShowNoHtmlHelpText(HWND owner, const CStr& folder) {
  const std::string path = std::string(folder.c_str()) + kNoHtmlHelpFile;
  if (Opened(ShellExecuteA(owner, nullptr, path.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL))) return;
  LogText(LOGCODE_ERROR, "CUserInterface.NoHTMLHelp.ShowReadMeFailed",
          "Error displaying information file about HTML Help. If this error persists the program is probably damaged "
          "and you'll have to reinstall it.",
          "\n");
}

}  // namespace

bool OpenHelpFile(const CStr& folder, HWND owner, HWND mainOwner, int topic) {
  const std::string base = std::string(folder.c_str()) + kHelpFileName;
  const std::string oldHelp = base + ".hlp";
  if (CSystem::FileExists(oldHelp.c_str())) {
    if (WinHelpA(owner, oldHelp.c_str(), HELP_FINDER, 0)) return true;
    LogShowHelpFailed();
    return false;
  }
  const std::string compiled = base + ".chm";
  if (topic >= 1) {
    const std::string withTopic = compiled + "::" + TopicPage(topic);
    if (HtmlHelpA(GetDesktopWindow(), withTopic.c_str(), HH_DISPLAY_TOPIC, 0)) return true;
    // Nothing opened: said, not taken for success.
    LogShowHelpFailed();
    return false;
  }
  const HINSTANCE result = ShellExecuteA(mainOwner, "open", compiled.c_str(), nullptr, folder.c_str(), SW_SHOWNORMAL);
  if (Opened(result)) return true;
  const INT_PTR code = reinterpret_cast<INT_PTR>(result);
  if (code == SE_ERR_NOASSOC || code == SE_ERR_ASSOCINCOMPLETE) ShowNoHtmlHelpText(mainOwner, folder);
  else LogShowHelpFailed();
  return false;
}

bool CHelpPages::ShowHelp(HWND owner, int topic) {
  if (topic == CHelpPages::kNoHelpTopic) topic = GetHelpTopicOf(owner);
  return OpenHelpFile(m_Systems.system.GetProgramFolder(), owner, m_Systems.system.GetOwnerWindow().GetWindowHandle(),
                      topic);
}

int CHelpPages::GetHelpTopicOf(HWND window) const {
  if (!window) return CHelpPages::kNoHelpTopic;
  for (int index = 0; index < CMainWindowSet::kWindowCount; ++index) {
    const CWindow* main = m_Windows.GetMainWindow(index);
    if (main && main->GetWindowHandle() == window) return CHelpPages::kMainWindowTopic + index;
  }
  return window == m_ViewerWindow && IsWindow(window) ? CHelpPages::kViewerTopic : CHelpPages::kNoHelpTopic;
}

void CHelpPages::ShowContextHelp() {
  // In full screen the help's box or the help itself would open behind the
  // topmost full-screen window, which keeps other windows from activation:
  // the user could neither see nor answer it.
  if (m_Host.IsFullScreenActiveOrLeaving()) return;
  try {
    HWND active = GetActiveWindow();
    CWindow* asked = nullptr;
    for (CWindow* window : m_Windows.GetWindows())
      if (window && active && window->GetWindowHandle() == active) asked = window;
    if (!asked) {
      // The viewer has no quick introduction to offer: its page opens.
      if (active && GetHelpTopicOf(active) == CHelpPages::kViewerTopic) {
        ShowHelp(active, CHelpPages::kViewerTopic);
        return;
      }
      if (CWindow* main = m_Windows.GetMainWindow(0)) ShowHelp(main->GetWindowHandle(), CHelpPages::kNoHelpTopic);
      return;
    }
    const std::vector<std::string> buttons = {
        LocalText("CUserInterface.ShowHelp.ButtonNormalHelp", "Normal help").c_str(),
        LocalText("CUserInterface.ShowHelp.ButtonQuickIntro", "Quick Introduction").c_str(),
        LocalText("CUserInterface.ShowHelp.ButtonCancel", "Cancel").c_str()};
    CAuxMessageBox box(m_Host);
    box.Create(asked->GetWindowHandle(), LocalText("CUserInterface.ShowHelp.Caption", "Help Type?"),
               LocalText("CUserInterface.ShowHelp.Text",
                         "What kind of help would you like to receive?\n\nDo you want to open the normal help "
                         "system or see the Quick Introduction for the current window?"),
               buttons, nullptr, 0, 2, -1, 0);
    const int answer = box.DoModal(false, false, false);
    box.Destroy();
    if (answer == 0) ShowHelp(asked->GetWindowHandle(), CHelpPages::kNoHelpTopic);
    if (answer == 1) asked->ShowIntro(-1);
  } catch (CError* error) {
    LogFormat(LOGCODE_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
}

CStr CHelpPages::GetWebPageUrl(int index) {
  if (index < 0 || index >= CUserInterface::kWebPageCount) return CStr("");
  return GetWebHost() + kWebPagePaths[index];
}
