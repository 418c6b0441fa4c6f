// The process's clipboard: opened by one thread at a time, owning the
// blocks set on it, and carrying its text to a presenter's desktop.
#include <gtest/gtest.h>
#include <twlwin/presenter.h>
#include <windows.h>

#include <cstring>
#include <future>
#include <string>
#include <thread>

namespace {

HGLOBAL Block(const std::string& text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  return block;
}

std::string TextOf(HANDLE block) { return block ? static_cast<const char*>(GlobalLock(block)) : "(none)"; }

TEST(Clipboard, OneThreadHoldsItOpenAndItOwnsTheBlocksSetOnIt) {
  HWND window = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // Closed: nothing set or read.
  HGLOBAL stray = Block("stray");
  EXPECT_EQ(SetClipboardData(CF_TEXT, stray), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLIPBOARD_NOT_OPEN));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  EXPECT_FALSE(CloseClipboard());
  GlobalFree(stray);

  ASSERT_TRUE(OpenClipboard(window));
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), window);
  HGLOBAL first = Block("first");
  EXPECT_EQ(SetClipboardData(CF_TEXT, first), first);
  EXPECT_EQ(SetClipboardData(CF_TEXT, nullptr), nullptr);  // no rendering on request
  // Another thread waits its turn.
  auto elsewhere = [] { return std::async(std::launch::async, [] { return OpenClipboard(nullptr) != FALSE; }).get(); };
  EXPECT_FALSE(elsewhere());
  HGLOBAL second = Block("second");
  SetClipboardData(CF_TEXT, second);
  EXPECT_EQ(GlobalSize(first), 0u) << "the replaced block is freed";
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "second");
  ASSERT_TRUE(CloseClipboard());
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));

  // Its turn now; emptying frees the blocks.
  std::async(std::launch::async, [] {
    EXPECT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "second");
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_TRUE(CloseClipboard());
  }).get();
  EXPECT_EQ(GlobalSize(second), 0u);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  DestroyWindow(window);
}

// What a presenter's desktop holds and is offered.
struct FakeDesktop {
  std::string held;
  bool holdsText = true;
  int fetches = 0;
  static void CALLBACK Offer(LPCSTR text, void* context) { static_cast<FakeDesktop*>(context)->held = text; }
  static HGLOBAL CALLBACK Fetch(void* context) {
    auto* desktop = static_cast<FakeDesktop*>(context);
    ++desktop->fetches;
    return desktop->holdsText ? Block(desktop->held) : nullptr;
  }
};

TEST(Clipboard, APresentersDesktopHoldsTheText) {
  FakeDesktop desktop{"from another program"};
  TwlSetClipboardPresenter(&FakeDesktop::Offer, &FakeDesktop::Fetch, &desktop);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE block = GetClipboardData(CF_TEXT);
  EXPECT_EQ(TextOf(block), "from another program");
  // Asked once an opening: the block handed out stays valid.
  EXPECT_EQ(GetClipboardData(CF_TEXT), block);
  EXPECT_EQ(desktop.fetches, 1);
  EmptyClipboard();
  SetClipboardData(CF_TEXT, Block("copied here"));
  EXPECT_EQ(desktop.held, "from another program") << "offered when closed";
  CloseClipboard();
  EXPECT_EQ(desktop.held, "copied here");
  // Another program copied something else than text: none is left here.
  desktop.holdsText = false;
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);
  CloseClipboard();
  TwlSetClipboardPresenter(nullptr, nullptr, nullptr);
}

}  // namespace
