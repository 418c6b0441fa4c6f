// A window's quick introduction: opening, moving and closing its tour, and
// the first-use question.
#include <string>
#include <vector>

#include "display/auxwindow/AuxMessageBox.h"
#include "display/intro/IntroWindow.h"
#include "display/window/Window.h"
#include "display/window/WindowHost.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/RegistryValues.h"
#include "foundation/appcore/SettingsKey.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "twlwin/drawnbox.h"

namespace {

// For a window named "Main" the value is "Main_ShowIntro".
std::string IntroFlagName(const std::string& windowName) { return windowName + "_ShowIntro"; }

// Missing or unreadable counts as 1: the question has not been asked.
DWORD ReadIntroFlag(const std::string& windowName) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_QUERY_VALUE, &key)) return 1;
  DWORD flag = 1;
  if (!GetRegistryDWord(key, IntroFlagName(windowName).c_str(), &flag)) flag = 1;
  RegCloseKey(key);
  return flag;
}

// Stores 0, which makes later calls of AskForIntro return before asking. When the key cannot be
// opened nothing is stored, and the question can come again.
void ClearIntroFlag(const std::string& windowName) {
  HKEY key = nullptr;
  if (!OpenSettingsKey(KEY_SET_VALUE, &key)) return;
  SetRegistryDWord(key, IntroFlagName(windowName).c_str(), 0);
  RegCloseKey(key);
}

}  // namespace


// Page -1 asks for no particular page: a tour already open is then left as it stands. False comes
// back only for a page that exists but is not available; a tour that fails to open is logged and
// still answers true.
bool CWindow::ShowIntro(int page) {
  if (page != -1) {
    const CIntroPage* asked = m_Intro.GetPage(page);
    if (asked && !asked->IsAvailable()) return false;
  }
  if (m_IntroWindow) {
    if (page == -1) return true;
    m_IntroWindow->SetPage(page);
    m_IntroWindow->PlaceBesideTarget();
    m_IntroWindow->InvalidateRect(nullptr);
    // The call above only marks the tour dirty; the posted message has it painted later, from the
    // message loop.
    PostMessageA(m_IntroWindow->GetWindowHandle(), kWindowPaintDirtyMessage, 0, 0);
    return true;
  }
  auto* tour = new CIntroWindow(m_Host);
  try {
    tour->Create(m_Window, this, &m_Intro);
    if (page != -1) tour->SetPage(page);
    tour->Show(true);
    // Kept only once Create, SetPage and Show have all succeeded, so the handler below can delete
    // the tour without leaving a dangling pointer here.
    m_IntroWindow = tour;
  } catch (CError* error) {
    tour->Destroy();
    delete tour;
    LogFormat(LOG_CATEGORY_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
  return true;
}

void CWindow::CloseIntro() {
  if (!m_IntroWindow) return;
  // The tour destroys and deletes itself when it takes the message.
  PostMessageA(m_IntroWindow->GetWindowHandle(), kWindowCloseMessage, 0, 0);
  // Forgotten at once: a ShowIntro that comes before the message is handled opens a new tour
  // instead of turning to the one about to go.
  m_IntroWindow = nullptr;
}

void CWindow::AskForIntro() {
  // A question nobody can see is not asked: answered at once, it would
  // open a tour in every run without a user.
  if (!TwlCanUserAnswer()) return;
  const std::string name = m_Name.c_str();
  if (ReadIntroFlag(name) == 0) return;
  // Positions in the button list below; 1, a plain No, needs no action of its own.
  constexpr int kYes = 0, kNoForAll = 2;
  const std::vector<std::string> buttons = {
      LocalText("CWindow.FirstUseAskIntro.ButtonYes", "Yes").c_str(),
      LocalText("CWindow.FirstUseAskIntro.ButtonNo", "No").c_str(),
      LocalText("CWindow.FirstUseAskIntro.ButtonNoForAll", "No for all windows").c_str()};
  // Stays -1 when the box throws, which matches no button: no tour opens, but the flag is still
  // cleared.
  int answer = -1;
  try {
    CAuxMessageBox box(m_Host);
    box.Create(m_Window, LocalText("CWindow.FirstUseAskIntro.Caption", "Quick introduction?"),
               LocalText("CWindow.FirstUseAskIntro.Text",
                         "It seems to be the first time that you are using this window.\n\nWould you like to get a "
                         "quick introduction on the window's elements and how to use them?\n\n(You can also bring up "
                         "the introduction later by clicking on the window and pressing F1)\n"),
               buttons, LoadIconA(nullptr, IDI_QUESTION), kYes, 1, -1, 0);
    answer = box.DoModal(false, false, false);
    box.Destroy();
  } catch (CError* error) {
    LogFormat(LOG_CATEGORY_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
  // Cleared whatever the answer was, and before the tour opens. "No for all windows" clears the
  // flags of the host's main windows as well.
  ClearIntroFlag(name);
  if (answer == kYes) ShowIntro(-1);
  if (answer == kNoForAll)
    for (const std::string& other : m_Host.GetMainWindowNames()) ClearIntroFlag(other);
}
