// The Internet menu (the program's web pages, opened by commands 1111 to
// 1120 for web page 0 to 9) and the "What's this?" menu of a control.
#include "foundation/errors/LocalText.h"
#include "foundation/runtime/Placeholder.h"
#include "windows/main/MainMenus.h"
#include "windows/main/MainWindowIds.h"
#include "windows/main/MenuItems.h"

namespace mainwindow {

namespace {

// One row of the menu. A separator's texts are null, so the id must be tested before they are
// used.
struct WebPageItem {
  UINT id;  // 0: a separator
  const char* key;
  const char* defaultText;
};

// The rows stand in display order, but a page's number comes from its id, not its row: 1113 is
// page 2 although it stands fourth. Rows can be moved freely as long as they keep their ids.
constexpr WebPageItem kWebPageItems[] = {
    {1111, "CMainWindow.Menu.Internet.RecommendToFriend", "Recommend Program to a Friend"},
    {1112, "CMainWindow.Menu.Internet.SpecialOffer", "Today's Special Offers - %DATE%"},
    {0, nullptr, nullptr},
    {1113, "CMainWindow.Menu.Internet.NewsLetter", "Velbrook Free Newsletter"},
    {1114, "CMainWindow.Menu.Internet.Homepage", "Velbrook Homepage"},
    {1115, "CMainWindow.Menu.Internet.Products", "Velbrook Products"},
    {0, nullptr, nullptr},
    {1116, "CMainWindow.Menu.Internet.Skins", "Download Skins"},
    {1117, "CMainWindow.Menu.Internet.Plugins", "Download Plugins"},
    {1118, "CMainWindow.Menu.Internet.AddOns", "Download Add-Ons"},
    {0, nullptr, nullptr},
    {1119, "CMainWindow.Menu.Internet.Support", "Velbrook Support"},
    {1120, "CMainWindow.Menu.Internet.OnlineUpdate", "Online Update"},
};

}  // namespace

void FillInternetMenu(HMENU menu, const CStr& date) {
  for (const WebPageItem& item : kWebPageItems) {
    if (item.id == 0) {
      AppendSeparator(menu);
      continue;
    }
    // The date is put in after the translation is looked up, so a translated text can have %DATE%
    // wherever its language needs it.
    AppendItem(menu, {item.id, ReplacePlaceholder(LocalText(item.key, item.defaultText), {"%DATE%", date})});
  }
}

HMENU BuildInternetMenu(const CStr& date) {
  return BuildPopupMenu("MenuError.CreateMenu", "Error creating menu.",
                        [&](HMENU menu) { FillInternetMenu(menu, date); });
}

// The page travels in the command id: page 3 arrives as kWhatsThisFirst + 3. A -1 from
// FindIntroPage must be sorted out before this call, or the id would fall below the range.
HMENU BuildWhatsThisMenu(int page) {
  return BuildPopupMenu("MenuError.CreateMenu", "Error creating menu.", [&](HMENU menu) {
    AppendItem(menu, {static_cast<UINT>(kWhatsThisFirst + page),
                      LocalText("CMainWindow.PopupMenu.WhatsThis", "What's this?")});
  });
}

int FindIntroPage(int controlId, std::span<const int> pageControls) {
  // The time fields are folded into the first one before the search, so control 123 finds the page
  // listed for 120. A page listed under 121 to 124 would never be found.
  if (controlId >= kTimeFieldFirst && controlId <= kTimeFieldLast) controlId = kTimeFieldFirst;
  for (size_t page = 0; page < pageControls.size(); ++page)
    if (pageControls[page] == controlId) return static_cast<int>(page);
  return -1;
}

}  // namespace mainwindow
