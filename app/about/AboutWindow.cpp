/*
 * Puts the about box's text together from localised and fixed strings, shows it as a modal message
 * box and opens the website if the answer asks for it. Show drives the run: CreateBox fills the
 * box with GetCaption, GetText and the button texts, the modal loop yields an answer, and
 * ActOnAnswer acts on it. The button texts and the button constants of the class have to keep the
 * same order.
 */
#include "app/about/AboutWindow.h"

#include <string>
#include <vector>

#include "app/core/System.h"
#include "app/ui/HelpPages.h"
#include "display/auxwindow/AuxMessageBox.h"
#include "display/controls/DDTextControls.h"
#include "foundation/appcore/LogFront.h"
#include "foundation/appcore/ProductName.h"
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Error.h"
#include "foundation/runtime/Placeholder.h"

TWL_IMPLEMENT_CLASS(CAboutWindow, CTypedObject)

namespace {

// The maker's block, the developer and the licence notice are this
// program's own, fictional texts.
constexpr const char* kMakerBlock = "Velbrook Software Workshop\nMill Yard 4, Eastbrook\nhttps://www.velbrook.example";
constexpr const char* kChiefDeveloper = "Orrin Tamsworth";
constexpr const char* kLicenceNotice =
    "MPEG Layer-3 audio coding technology is used under licence from its patent holders.";

}  // namespace

CStr CAboutWindow::GetText(const CStr& versionText) {
  const CStr version = ReplacePlaceholder(LocalText("AboutBox.Version", "Version %VER%"), {"%VER%", versionText});
  const CStr developer =
      ReplacePlaceholder(LocalText("AboutBox.ChiefDeveloper", "Chief developer: %NAME%"), {"%NAME%", kChiefDeveloper});
  const std::string text = std::string(kProductName) + "\n\n" + version.c_str() + "\n\n" + kMakerBlock + "\n\n" +
                           developer.c_str() + "\n" + "\n" +
                           LocalText("AboutBox.LicenceNotice", kLicenceNotice).c_str();
  return CStr(text.c_str());
}

CStr CAboutWindow::GetCaption() {
  return ReplacePlaceholder(LocalText("AboutBox.Caption", "About %PLAYER%"), {"%PLAYER%", kProductName});
}

void CAboutWindow::CreateBox(CAuxMessageBox& box, HWND parent, const CStr& version) {
  // The position here is the button's index in the answer, so Visit Website has to stay at 0 and
  // Close at 1.
  const std::vector<std::string> buttons = {LocalText("AboutBox.VisitWebsite", "Visit Website").c_str(),
                                            LocalText("AboutBox.Close", "Close").c_str()};
  box.Create(parent, GetCaption().c_str(), GetText(version).c_str(), buttons, nullptr, kCloseButton, -1, -1,
             CDDLabel::kCentre);
}

void CAboutWindow::ActOnAnswer(int answer) {
  // Close (1) and no answer (-1) both end here; 0 goes on to the browser.
  if (answer != kVisitWebsiteButton) return;
  CHelpPages::StartWebBrowser(CHelpPages::GetWebPageUrl(kWebsitePage).c_str());
}

void CAboutWindow::Show(CWindowHost& host, HWND parent, const CStr& version) {
  try {
    CAuxMessageBox box(host);
    CreateBox(box, parent, version);
    const int answer = box.DoModal(false, false, false);
    // The box is destroyed before the answer is acted on, so it no longer covers the parent when
    // the browser starts.
    box.Destroy();
    ActOnAnswer(answer);
  } catch (CError* error) {
    // The texts are read before the error is disposed of; it goes no further, so the caller of
    // Show gets no sign of it.
    LogFormat(LOGCODE_ERROR, "%s\n%s\n", error->GetCaption().c_str(), error->GetText().c_str());
    DisposeError(error);
  }
}
